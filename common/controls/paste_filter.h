#pragma once
// Text pasted into a box whose typed keys are filtered goes through the same
// filter: the keyboard's paste, the middle button's paste of the selection
// and the Paste entry of the box's own menu insert only the characters the
// box would take from the keyboard (capitals where the box makes them), cut
// to what still fits.

#include <QEvent>
#include <functional>

class QLineEdit;

namespace controls {

struct PasteRule {
  // Whether the box takes the character of that Latin-1 code.
  std::function<bool(int code)> admits;
  // Letters go in as capitals.
  bool upper = false;
  // The length the box is cut at; 0: the box's own maximum length.
  int limit = 0;
};

// Inserts `text` into the box at its caret (over its selection) as the rule
// lets it through.
void InsertFiltered(QLineEdit* box, const QString& text, const PasteRule& rule);

// Handles `event` of the box when it is a paste (a paste key, a middle-button
// release, the context menu, whose Paste entry then goes through the rule):
// true when it was one and has been handled. A box with an input mask is
// left alone.
bool FilterPasteEvent(QLineEdit* box, QEvent* event, const PasteRule& rule);

}  // namespace controls
