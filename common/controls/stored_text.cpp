#include "common/controls/stored_text.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVariant>
#include <algorithm>

namespace controls {
namespace {

// The box's own limit, and the limit SetStoredText last gave it.
constexpr char kOwnLimit[] = "corvanel_own_max_length";
constexpr char kGivenLimit[] = "corvanel_given_max_length";

// Narrows the limit of `box` to the longer of its own and its text, so that
// typing never lengthens a stored value nor goes past the box's own limit.
// A limit the window set itself since is left alone. QLineEdit puts the
// caret at the end when its limit changes: caret and selection are kept.
void Narrow(QLineEdit* box) {
  if (box->property(kGivenLimit).toInt() != box->maxLength()) return;
  const int wanted = std::max(box->property(kOwnLimit).toInt(), static_cast<int>(box->text().size()));
  if (wanted >= box->maxLength()) return;
  const int cursor = box->cursorPosition();
  const int start = box->selectionStart();
  const int length = static_cast<int>(box->selectedText().size());
  box->setProperty(kGivenLimit, wanted);
  box->setMaxLength(wanted);
  if (start >= 0 && length > 0)
    box->setSelection(start == cursor ? start + length : start, start == cursor ? -length : length);
  else
    box->setCursorPosition(cursor);
}

// Widens `box` where `text` would not fit its room, so that a value longer
// than the box was drawn for is seen whole, not scrolled.
void Widen(QLineEdit* box, const QString& text) {
  QStyleOptionFrame option;
  option.initFrom(box);
  const int frame = box->hasFrame() ? 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
  const QMargins margins = box->textMargins();
  // The text, QLineEdit's own side margins and the caret.
  const int needed = QFontMetrics(box->font()).horizontalAdvance(text) + 4 + 1 + frame + margins.left() + margins.right();
  if (needed > box->width()) box->resize(needed, box->height());
}

}  // namespace

void SetStoredText(QLineEdit* box, const QString& text) {
  const QVariant own = box->property(kOwnLimit);
  if (!own.isValid()) QObject::connect(box, &QLineEdit::textChanged, box, [box] { Narrow(box); });
  // Widened by an earlier value, the box still has its own limit underneath.
  const bool widened = own.isValid() && box->property(kGivenLimit).toInt() == box->maxLength();
  const int limit = widened ? own.toInt() : box->maxLength();
  const int given = std::max(limit, static_cast<int>(text.size()));
  box->setProperty(kOwnLimit, limit);
  box->setProperty(kGivenLimit, given);
  box->setMaxLength(given);
  box->setText(text);
  if (given > limit) Widen(box, text);
}

}  // namespace controls
