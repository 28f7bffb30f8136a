#pragma once
// A text box filled from a stored row. Its maximum length is the most the
// user may type; a stored value written by another program (or before the
// limit was set) may be longer. Such a value shows whole and is read back
// unchanged while the user leaves it alone; once the user shortens it the
// box's own limit holds again.

#include <QString>

class QLineEdit;

namespace controls {

// Shows `text` in `box` whole: for this value the box's limit is the
// longer of its own and the text's length, and it comes back to the box's
// own limit as the user's edits shorten the text (or the box is emptied).
// A text longer than the box's own limit widens the box where it would not
// fit.
void SetStoredText(QLineEdit* box, const QString& text);

}  // namespace controls
