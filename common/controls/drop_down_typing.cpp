#include "common/controls/drop_down_typing.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace controls {
namespace {

// Keys that leave the list for the box: it closes, and they act as with the
// list up.
bool ClosesTheList(const QKeyEvent& key) {
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return true;
    case Qt::Key_F4: return false;
    default: return key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F35;
  }
}

// Keys of the typing field: a character, or an edit or caret key.
bool GoesToTheField(const QKeyEvent& key) {
  if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    default: return !key.text().isEmpty() && key.text().at(0).isPrint();
  }
}

}  // namespace

DropDownTyping::DropDownTyping(QComboBox* combo) : QObject(combo), combo_(combo) {
  // Installed after the list's own window: seen before it.
  combo->view()->installEventFilter(this);
}

bool DropDownTyping::eventFilter(QObject* watched, QEvent* event) {
  const bool override = event->type() == QEvent::ShortcutOverride;
  if ((!override && event->type() != QEvent::KeyPress) || watched != combo_->view() || !combo_->lineEdit())
    return QObject::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const bool closes = ClosesTheList(*key);
  const bool field = GoesToTheField(*key);
  const bool updown = (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) &&
                      !(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
  if (!closes && !field && !updown) return QObject::eventFilter(watched, event);
  if (override) {
    // Taken here as a key press, not by the list's window (which would
    // choose its current item on Enter) nor by a shortcut.
    event->accept();
    return true;
  }
  QLineEdit* line = combo_->lineEdit();
  if (updown) {
    const int next = combo_->currentIndex() + (key->key() == Qt::Key_Up ? -1 : 1);
    if (next >= 0 && next < combo_->count()) {
      combo_->setCurrentIndex(next);
      combo_->view()->setCurrentIndex(combo_->model()->index(next, combo_->modelColumn(), combo_->rootModelIndex()));
    }
    return true;
  }
  QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
  if (closes) {
    combo_->hidePopup();
    // To the box as if the list had been up (a window's shortcut too).
    QApplication::sendEvent(line, &copy);
    return true;
  }
  QApplication::sendEvent(line, &copy);
  return true;
}

}  // namespace controls
