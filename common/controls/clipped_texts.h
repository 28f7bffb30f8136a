#pragma once
// Texts a window cannot show whole at its present font: the caption of a
// label, button, check box or option button, a group box's title, a tab's
// title, a column heading (of a header view or of a grid's fixed rows), a
// grid's data cell in the rows and columns it shows, a list's item, a
// read-only box's text, a combo box's shown text, an item of the list it
// drops down (as the open list draws it, or else as it would), and a
// status bar's message whose text is wider (or, for a wrapped label,
// taller) than the room its widget gives it; a grid's
// column past the grid's edge where the grid does not scroll sideways
// gives only what shows of it. A control (or a label's text) that its
// window, or a panel in it, leaves partly out of sight is cut too, as is a
// label's text partly under a line or panel of the window stacked over it.
// Only widgets that show (visible to the window) are looked at.

#include <QString>
#include <vector>

class QWidget;

namespace controls {

class FlexGrid;

struct ClippedText {
  QString widget;  // the widget's path of object names from the window
  QString text;    // the text as it would show (without access-key signs)
  int needed = 0;     // pixels the text needs (width, or height when wrapped)
  int available = 0;  // pixels the widget gives it
  QWidget* source = nullptr;  // the widget itself
  bool dataCell = false;      // a grid's data cell (its window sizes the columns)
  QString whole;              // a name the text shows cut short (FindShortenedNames)
};

std::vector<ClippedText> FindClippedTexts(const QWidget& window);

// Texts of `window` that show one of `names` cut short: some of its first
// letters, not all, then "..." or "…" (a window that shortens a name itself
// instead of giving it room), in a label, a button, a box, a drop-down's or
// a list's item or a grid's cell that shows. Not cut: a text ended in "…"
// whose widget's tool tip gives it whole, in a window grown to the screen's
// width or where even that would not hold it; a list's line whose item tool
// tip gives the name whole. `needed` and `available` are the name's letters
// and those shown.
std::vector<ClippedText> FindShortenedNames(const QWidget& window, const QStringList& names);

// The widest `widget` can grow as FitClippedTexts grows it, its window
// taking up to the screen's width: up to its container's edge, past the
// widgets beside it (which move along), its container grown the same way;
// whether a window manager has framed the window yet changes nothing. Its
// own width without a screen.
int WidthAtScreenWidth(const QWidget& widget);

// Gives `window` its width (a fixed one where its width is fixed), its
// frame where it was and on the screen.
void SetWindowWidth(QWidget& window, int width);

// Moves `window` the least that brings its frame, title bar included, onto
// the screen's room for windows. It places the frame, not the inside: a
// window the window manager has not framed yet keeps its title bar on the
// screen too.
void KeepOnScreen(QWidget& window);

// Gives the texts FindClippedTexts finds the room they need where the window
// has it: each such widget grows to the right, up to the nearest widget
// beside it or its container's edge; a label or a list that still lacks
// room takes smaller letters, down to 7 points; a grid's data cells are
// left to its window (and not measured), as are where a control other
// than a label stands and the list a drop-down opens. Returns what is
// still cut, those left out (FindClippedTexts finds them too).
std::vector<ClippedText> FitClippedTexts(QWidget& window);

// Gives `widget` smaller letters, half a point at a time down to 7 points,
// until FindClippedTexts finds none of its texts cut; its size stays.
void ShrinkLettersToFit(QWidget& widget);

// The width in twips a column needs to show the text of the grid's cell
// (row, col) whole, in the cell's font; 0 for an empty cell.
int GridCellTwips(const FlexGrid& grid, int row, int col);

// Widens each column of `grid` that shows (width above 0) to the widest
// text of its cells, headings included, and shows the horizontal scroll bar
// (keeping the vertical one's setting) when the columns are then wider than
// the grid; without it otherwise.
void WidenGridColumnsToTexts(FlexGrid& grid);

// One line per text: "window/…/widget: «text» needs N px, has M px", or
// for a name cut short "window/…/widget: «text» cuts «name» short".
QString DescribeClippedTexts(const std::vector<ClippedText>& texts);

}  // namespace controls
