#pragma once
// The list a combo box drops down, as wide as its longest item: it widens
// past the box (never narrower than the box), within the screen; an item
// still too long for the screen ends in "…".

class QComboBox;

namespace controls {

// Watches `combo`'s drop-down list for as long as the box lives.
void WidenDropDownToItems(QComboBox& combo);

// Whether WidenDropDownToItems watches `combo`'s list.
bool WidensDropDownToItems(const QComboBox& combo);

}  // namespace controls
