#pragma once
// An editable combo box that stays editable with its list dropped down: the
// list's window takes the keyboard then, so its keys are handed on here.
// Typed characters, Backspace, Delete and the caret's keys go to the box's
// typing field (through the filters installed on it, as when the list is
// up); Up and Down move in the list and show its item in the box, and are
// swallowed at the list's first and last item; Enter, Tab and the function
// keys (but F4, which opens and closes the list) close the list keeping the
// text the box holds, and then reach the box as if the list had been up.
// Esc, F4 and a click on an item keep their usual effect.

#include <QObject>

class QComboBox;

namespace controls {

class DropDownTyping : public QObject {
  Q_OBJECT

 public:
  // Watches `combo` (editable) for as long as it lives.
  explicit DropDownTyping(QComboBox* combo);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QComboBox* combo_;
};

}  // namespace controls
