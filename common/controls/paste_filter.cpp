/*
 * Routes pastes into a line edit through a character rule. FilterPasteEvent recognises the three
 * ways of pasting and hands the clipboard text to InsertFiltered, which filters, cuts and inserts
 * it. A true result means the event must not reach the box as well.
 */
#include "common/controls/paste_filter.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>

namespace controls {

void InsertFiltered(QLineEdit* box, const QString& text, const PasteRule& rule) {
  if (box->isReadOnly()) return;
  QString kept;
  for (const QChar c : text) {
    const int code = c.unicode();
    // A rule without an admits function lets nothing through.
    if (code > 255 || code < 32 || !(rule.admits && rule.admits(code))) continue;
    // Capitals can lengthen the text ("ß" becomes "SS"), so the cut to length comes afterwards.
    kept += rule.upper ? QString(c).toUpper() : QString(c);
  }
  const int limit = rule.limit > 0 ? rule.limit : box->maxLength();
  // Selected text counts as free: limit 8 with 6 characters, 2 of them selected, leaves room for
  // 4.
  const qsizetype room = limit - (box->text().size() - box->selectedText().size());
  kept = kept.left(std::max<qsizetype>(0, room));
  // With nothing left to insert, the selection stays instead of being deleted.
  if (!kept.isEmpty()) box->insert(kept);
}

bool FilterPasteEvent(QLineEdit* box, QEvent* event, const PasteRule& rule) {
  if (!box || !box->inputMask().isEmpty()) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
      if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) return false;
      InsertFiltered(box, QGuiApplication::clipboard()->text(QClipboard::Clipboard), rule);
      return true;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton) return false;
      InsertFiltered(box, QGuiApplication::clipboard()->text(QClipboard::Selection), rule);
      return true;
    case QEvent::ContextMenu: {
      QMenu* menu = box->createStandardContextMenu();
      for (QAction* action : menu->actions())
        if (action->objectName() == QLatin1String("edit-paste")) {
          // Without this the menu's built-in paste would also run, unfiltered.
          QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
          QObject::connect(action, &QAction::triggered, box, [box, rule] {
            InsertFiltered(box, QGuiApplication::clipboard()->text(QClipboard::Clipboard), rule);
          });
        }
      menu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
      delete menu;
      return true;
    }
    default: return false;
  }
}

}  // namespace controls
