/*
 * Drives a date line edit whose behaviour hangs on two members: mark_ remembers that the text was
 * already refused once, and reselected_ protects the selection made by a refusal. On leaving,
 * CheckOnLeave passes the shown text through Normalized and then DateOf, and its result tells the
 * caller what happened. While typing, keyPressEvent lets the window and then
 * Funciones::Tecla_Fecha decide before the line edit is changed.
 */
#include "common/controls/masked_date_box.h"

#include <QDate>
#include <QKeyEvent>
#include <QPointer>

#include "common/controls/control_support.h"
#include "common/controls/focus_check.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_values.h"
#include "common/util/key_filters.h"

namespace controls {
namespace {

const QString kEmpty = QStringLiteral("__/__/__");
constexpr short kBackspace = 8;

}  // namespace

MaskedDateBox::MaskedDateBox(QWidget* parent) : QLineEdit(parent) {
  setInputMask(QStringLiteral("99/99/99;_"));
}

bool MaskedDateBox::IsEmpty() const { return Text() == kEmpty; }

void MaskedDateBox::Clear() { setText(kEmpty); }

int MaskedDateBox::DigitCount() const {
  int n = 0;
  for (QChar c : Text())
    if (c.isDigit()) ++n;
  return n;
}

void MaskedDateBox::PutCaretAfterDigits() {
  if (mark_ == QLatin1String("1") || reselected_) return;
  const int d = DigitCount();
  // The added 1 or 2 steps over the slashes: two digits give 3, past the first slash, and four
  // give 6, past the second.
  setCursorPosition(d <= 1 ? d : (d <= 3 ? d + 1 : d + 2));
}

QString MaskedDateBox::Normalized(const QString& text) {
  // Padding and cutting to exactly 8 characters makes the offsets 0, 3 and 6 valid for short or
  // long input.
  QString t = text.leftJustified(8, QLatin1Char(' '), true);
  t.replace(QLatin1Char('_'), QLatin1Char(' '));
  QStringList parts;
  for (int start : {0, 3, 6}) {
    const qint64 value = static_cast<qint64>(vb::Val(t.mid(start, 2)));
    parts << QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
  }
  return parts.join(QLatin1Char('/'));
}

std::optional<vb::Date> MaskedDateBox::DateOf(const QString& text) {
  if (text.size() != 8 || text[2] != QLatin1Char('/') || text[5] != QLatin1Char('/')) return std::nullopt;
  int values[3];
  for (int i = 0; i < 3; ++i) {
    const QString part = text.mid(i * 3, 2);
    if (!part[0].isDigit() || !part[1].isDigit()) return std::nullopt;
    values[i] = part.toInt();
  }
  // QDate takes year, month, day, so the parts go in reversed; it also rejects impossible days
  // such as 31/02.
  const QDate d(vb::ExpandYear(values[2]), values[1], values[0]);
  if (!d.isValid()) return std::nullopt;
  return vb::Date::FromQDate(d);
}

MaskedDateBox::Leave MaskedDateBox::CheckOnLeave() {
  const QString normal = Normalized(Text());
  setText(normal);
  if (DateOf(normal)) {
    mark_.clear();
    return Leave::Valid;
  }
  if (normal == QStringLiteral("00/00/00")) {
    Clear();
    mark_.clear();
    return Leave::Empty;
  }
  if (mark_ != QStringLiteral("1")) {
    // The box may be destroyed while the warning is open, so mark_ is written only if the guard
    // still holds.
    QPointer<MaskedDateBox> alive(this);
    Refuse(QStringLiteral("No ingresó una fecha válida"));
    if (alive) mark_ = QStringLiteral("1");
    return Leave::Warned;
  }
  Clear();
  mark_.clear();
  // Typed over, the empty mask takes the first digit in its first place.
  Reselect();
  return Leave::Emptied;
}

void MaskedDateBox::Refuse(const QString& message) {
  QPointer<MaskedDateBox> alive(this);
  vb::MsgBox(message, vb::vbOKOnly | vb::vbExclamation);
  if (alive) Reselect();
}

void MaskedDateBox::Reselect() {
  selectAll();
  reselected_ = true;
}

void MaskedDateBox::focusOutEvent(QFocusEvent* event) {
  if (FocusMoved(event)) reselected_ = false;
  QLineEdit::focusOutEvent(event);
}

void MaskedDateBox::keyPressEvent(QKeyEvent* event) {
  reselected_ = false;
  // These keys skip KeyPress, the date filter and Typed, though they have already ended the
  // protection of the selection.
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab ||
      (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  short ascii = KeyAscii(*event);
  if (ascii == 0) {  // moves of the caret, Delete
    QLineEdit::keyPressEvent(event);
    return;
  }
  QPointer<MaskedDateBox> alive(this);
  // The code goes by reference, so a slot can change it or set it to 0 to drop the key.
  emit KeyPress(ascii);
  if (!alive || ascii == 0) return;
  if (hasSelectedText()) {
    // Start and length are read first because setText drops the selection and moves the caret.
    const int start = selectionStart();
    const int length = selectedText().size();
    QString t = Text();
    t.replace(start, length, Funciones::Mascara_Fecha(start, length));
    setText(t);
    setCursorPosition(start);
    mark_.clear();
  }
  const Funciones::Resultado_Tecla_Fecha r = Funciones::Tecla_Fecha(ascii, static_cast<qint16>(cursorPosition()), Text());
  if (r.Texto != Text()) setText(r.Texto);
  setCursorPosition(r.Posicion);
  if (r.Tecla != 0) {
    if (r.Tecla == kBackspace) {
      backspace();
    } else {
      // Positions 2 and 5 hold the slashes, so a digit typed at 2 lands at 3; at 8 the mask is
      // full and nothing goes in.
      if (cursorPosition() == 2 || cursorPosition() == 5) setCursorPosition(cursorPosition() + 1);
      if (cursorPosition() < 8) insert(QString(QChar(static_cast<char16_t>(r.Tecla))));
    }
  }
  emit Typed();
}

}  // namespace controls
