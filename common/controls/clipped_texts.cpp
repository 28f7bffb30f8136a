#include "common/controls/clipped_texts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QLayout>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QScrollBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QStyle>
#include <QRegularExpression>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QWindow>
#include <optional>

#include "common/controls/combo_popup.h"
#include "common/controls/flex_grid.h"
#include "common/controls/frame.h"
#include "common/platform/units.h"

namespace controls {
namespace {

// Room a text may lack before it counts as cut: antialiasing spill.
constexpr int kTolerance = 1;

QString WithoutAccessKeys(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text;
}

QString PathOf(const QWidget& widget, const QWidget& window) {
  QStringList names;
  for (const QWidget* w = &widget; w; w = w->parentWidget()) {
    names.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    if (w == &window) break;
  }
  return names.join(QLatin1Char('/'));
}

// The part of `w` (in its own coordinates) that the widgets holding it, up
// to `window`, leave in sight; nothing for a widget inside a scroll area's
// viewport (the area scrolls to it).
std::optional<QRect> ShownPart(const QWidget& w, const QWidget& window) {
  QRect shown = w.rect();
  QPoint origin;  // the holder's top left corner in w's coordinates
  for (const QWidget* child = &w; child != &window && child->parentWidget(); child = child->parentWidget()) {
    const QWidget* holder = child->parentWidget();
    if (auto* area = qobject_cast<const QAbstractScrollArea*>(holder->parentWidget()); area && area->viewport() == holder)
      return std::nullopt;
    origin -= child->pos();
    shown &= QRect(origin, holder->size());
  }
  return shown;
}

// What names a control in a finding: its text, or its object name.
QString Name(const QWidget& w) {
  if (auto* box = qobject_cast<const QLineEdit*>(&w); box && !box->text().isEmpty()) return box->text();
  return w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className()) : w.objectName();
}

int WidestLine(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
  return widest;
}

// The width a grid cell needs to show its text whole, in the cell's own
// font, where the grid paints it: a text at a side keeps the padding from
// that side and clears the lines (the grid line takes the cell's last
// pixel; a raised one its first too).
int CellTextPixels(const FlexGrid& grid, const FlexGrid::CellInfo& cell) {
  const int padding = (FlexGrid::kCellPaddingTwips * grid.logicalDpiX() + 1439) / 1440;
  const bool centred = cell.shownAlignment >= FlexGrid::flexAlignCenterTop &&
                       cell.shownAlignment <= FlexGrid::flexAlignCenterBottom;
  return WidestLine(QFontMetrics(cell.font), cell.text) + (centred ? 2 : padding + 1);
}

// The pixels of a column as the grid draws it (its twips to the nearest
// pixel).
int ColumnPixels(const FlexGrid& grid, int col) { return platform::TwipsToPixelsX(grid.ColWidth(col)); }

// Whether `w` is a part of a control made of several widgets (a drop-down's
// field, a spin box's, a tab bar's arrows, a scroll area's bars): where
// the control stands is what counts.
bool PartOfControl(const QWidget& w, const QWidget& window) {
  for (const QWidget* p = w.parentWidget(); p && &w != &window; p = p->parentWidget()) {
    if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p) ||
        qobject_cast<const QTabBar*>(p) || qobject_cast<const QAbstractScrollArea*>(p))
      return true;
    if (p == &window) break;
  }
  return false;
}

// Whether `window` has grown to the screen's width.
bool AsWideAsTheScreen(const QWidget& window) {
  const QScreen* screen = window.screen();
  return screen && window.frameGeometry().width() >= screen->availableGeometry().width() - 2 * kTolerance;
}

class Finder {
 public:
  // Without `whole`, the look of fitting: a grid's data cells, where
  // controls other than labels stand and the lists drop-downs open are left
  // to the window.
  explicit Finder(const QWidget& window, bool whole = true) : window_(window), whole_(whole) {}

  // `tolerance`: none where the measure is exact (a grid paints its cells
  // where CellTextPixels says).
  void Check(const QWidget& widget, const QString& text, int needed, int available, int tolerance = kTolerance) {
    if (text.trimmed().isEmpty() || needed <= available + tolerance) return;
    found.push_back({PathOf(widget, window_), text, needed, available, const_cast<QWidget*>(&widget), false, {}});
  }

  void Label(const QLabel& label) {
    if (label.text().isEmpty() || label.textFormat() == Qt::RichText ||
        (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text())))
      return;
    const QString text = label.buddy() || label.textInteractionFlags() == Qt::NoTextInteraction
                             ? WithoutAccessKeys(label.text())
                             : label.text();
    const QRect room = label.contentsRect().adjusted(label.margin(), label.margin(), -label.margin(), -label.margin());
    const QFontMetrics metrics(label.font());
    if (label.wordWrap()) {
      const QRect needed =
          metrics.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap | label.alignment(), text);
      Check(label, text, needed.height(), room.height());
      // A single word longer than the line is cut too (each word measured
      // once, however often a long text repeats it).
      QSet<QString> words;
      for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        if (!words.contains(word)) {
          words.insert(word);
          Check(label, word, metrics.horizontalAdvance(word), room.width());
        }
    } else {
      Check(label, text, WidestLine(metrics, text), room.width() - std::max(0, label.indent()));
    }
    // Where the text stands in the label: a label that runs past its
    // window's edge, or a panel's in it, shows only what lies inside.
    const int flags = label.wordWrap() ? Qt::TextWordWrap : 0;
    const QSize size = label.wordWrap()
                           ? metrics.boundingRect(room, flags | static_cast<int>(label.alignment()), text).size()
                           : QSize(WidestLine(metrics, text), metrics.height() * (text.count(QLatin1Char('\n')) + 1));
    const QRect drawn =
        QStyle::alignedRect(label.layoutDirection(), QStyle::visualAlignment(label.layoutDirection(), label.alignment()),
                            size.boundedTo(room.size()), room);
    Placed(label, text, drawn);
    Covered(label, text, drawn);
  }

  // A label's text (drawn over `drawn`, in its own coordinates) that a
  // widget painting its own background stands over from its top to its
  // bottom: a line or panel of its window stacked above the label, or above
  // a panel holding it, hides what lies under it. One that covers it whole
  // put it away.
  void Covered(const QLabel& label, const QString& text, const QRect& drawn) {
    if (!whole_ || drawn.isEmpty()) return;
    // Only what the panels holding it leave in sight (a row scrolled out of
    // its frame is not covered by what lies beside the frame).
    const std::optional<QRect> shown = ShownPart(label, window_);
    if (shown && (drawn & *shown).isEmpty()) return;
    int hidden = 0;
    QRect place = drawn;  // the text in the coordinates of `child`'s parent
    for (const QWidget* child = &label; child != &window_ && child->parentWidget(); child = child->parentWidget()) {
      const QWidget* holder = child->parentWidget();
      place.translate(child->pos());
      const QObjectList& siblings = holder->children();
      for (qsizetype i = siblings.indexOf(const_cast<QWidget*>(child)) + 1; i > 0 && i < siblings.size(); ++i) {
        const auto* over = qobject_cast<const QWidget*>(siblings[i]);
        if (!over || over->isWindow() || over->isHidden() || !over->autoFillBackground()) continue;
        // Sideways only, as Placed: a panel over the top or bottom of rows
        // that scroll up and down leaves them partly in sight.
        const QRect g = over->geometry();
        if (g.top() > place.top() || g.bottom() < place.bottom()) continue;
        // A text wholly under a panel was put away (a row scrolled under
        // the headings), not cut.
        if (g.left() <= place.left() && g.right() >= place.right()) return;
        hidden += (g & place).width();
      }
    }
    // A pixel hidden may be a letter's stem ("Enfermedad" reads "Enfermedac").
    if (hidden > 0) Check(label, text, drawn.width(), drawn.width() - hidden, 0);
  }

  // A control drawn over `drawn` (in its own coordinates) that the widgets
  // holding it leave partly out of sight: past its window's left or right
  // edge, or a panel's in it. One wholly out of sight was put away, not cut.
  // Fitting looks at a label's text only (a label widens with its panel).
  void Placed(const QWidget& w, const QString& text, const QRect& drawn) {
    if ((!whole_ && !qobject_cast<const QLabel*>(&w)) || PartOfControl(w, window_)) return;
    const std::optional<QRect> shown = ShownPart(w, window_);
    if (!shown || drawn.isEmpty()) return;
    const QRect seen = drawn & *shown;
    if (seen.isEmpty()) return;
    // Sideways only: a panel that scrolls its rows up and down (a list of
    // events) leaves the rows at its ends partly in sight, as a list does.
    Check(w, text, drawn.width(), seen.width());
  }

  void Button(const QAbstractButton& button) {
    const QString text = WithoutAccessKeys(button.text());
    if (text.isEmpty()) return;
    const QFontMetrics metrics(button.font());
    if (qobject_cast<const QCheckBox*>(&button) || qobject_cast<const QRadioButton*>(&button)) {
      // The indicator, the gap and the text.
      const bool check = qobject_cast<const QCheckBox*>(&button);
      const QStyle* style = button.style();
      const int indicator =
          style->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr, &button);
      const int gap = style->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing,
                                         nullptr, &button);
      const int needed = indicator + gap + WidestLine(metrics, text);
      Check(button, text, needed, button.width());
      Placed(button, text, QRect(0, 0, std::min(needed, button.width()), button.height()));
      return;
    }
    Placed(button, text, button.rect());
    if (!qobject_cast<const QPushButton*>(&button)) return;
    // Inside a push button's frame, with a pixel of room on either side.
    const QStyle* style = button.style();
    int padding = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button) + 2;
    if (!button.icon().isNull()) padding += button.iconSize().width() + 4;
    Check(button, text, WidestLine(metrics, text) + padding, button.width());
  }

  void Tabs(const QTabBar& tabs) {
    for (int i = 0; i < tabs.count(); ++i) {
      if (!tabs.isTabVisible(i)) continue;
      const QString text = WithoutAccessKeys(tabs.tabText(i));
      // The title and the tab's own margins; a narrower tab elides or cuts it.
      const int needed = QFontMetrics(tabs.font()).horizontalAdvance(text) +
                         tabs.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &tabs);
      Check(tabs, text, needed, tabs.tabRect(i).width());
    }
  }

  void Header(const QHeaderView& header) {
    if (header.orientation() != Qt::Horizontal || !header.model()) return;
    const QFontMetrics metrics(header.font());
    const int margin = 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int i = 0; i < header.count(); ++i) {
      if (header.isSectionHidden(i) || header.sectionSize(i) == 0) continue;
      const QString text = header.model()->headerData(i, Qt::Horizontal).toString();
      Check(header, text, WidestLine(metrics, text) + margin, header.sectionSize(i));
    }
  }

  // The pixels of a column that show in the grid: where the grid cannot
  // scroll sideways, a column past its right edge shows only up to it; 0
  // for one out of sight. Fitting looks at the columns that show whole.
  std::vector<int> ShownColumns(const FlexGrid& grid) const {
    std::vector<int> shown(static_cast<size_t>(std::max(0, grid.Cols())), 0);
    if (!whole_) {
      for (int col = 0; col < grid.Cols(); ++col)
        if (grid.ColIsVisible(col)) shown[static_cast<size_t>(col)] = ColumnPixels(grid, col);
      return shown;
    }
    // The bar itself shows a turn of the event loop after its range grows.
    const QScrollBar* bar = grid.horizontalScrollBar();
    const bool scrolls =
        bar && grid.horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && bar->maximum() > bar->minimum();
    const int room = grid.viewport()->width();
    int x = 0;
    const auto add = [&](int col) {
      const int width = ColumnPixels(grid, col);
      shown[static_cast<size_t>(col)] = std::clamp(scrolls ? width : room - x, 0, width);
      x += width;
    };
    for (int col = 0; col < std::min(grid.FixedCols(), grid.Cols()); ++col) add(col);
    for (int col = std::max(grid.LeftCol(), grid.FixedCols()); col < grid.Cols(); ++col) add(col);
    return shown;
  }

  void Grid(const FlexGrid& grid) {
    const std::vector<int> shown = ShownColumns(grid);
    for (int row = 0; row < std::min(grid.FixedRows(), grid.Rows()); ++row) {
      if (grid.RowHeight(row) == 0) continue;
      for (int col = 0; col < grid.Cols(); ++col) {
        const int width = grid.ColWidth(col);
        if (width <= 0 || shown[static_cast<size_t>(col)] <= 0) continue;
        const QString text = grid.TextMatrix(row, col);
        // Merged headings span their neighbours.
        const bool merged = (col > 0 && grid.TextMatrix(row, col - 1) == text) ||
                            (col + 1 < grid.Cols() && grid.TextMatrix(row, col + 1) == text);
        if (merged) continue;
        Check(grid, text, CellTextPixels(grid, grid.CellData(row, col)), shown[static_cast<size_t>(col)], 0);
      }
    }
    // The data rows that show; a wrapping grid's cells take more lines instead.
    if (grid.WordWrap() || !whole_) return;
    for (int row = std::max(grid.TopRow(), grid.FixedRows()); row < grid.Rows() && grid.RowIsVisible(row); ++row) {
      if (grid.RowHeight(row) == 0) continue;
      for (int col = 0; col < grid.Cols(); ++col) {
        if (shown[static_cast<size_t>(col)] <= 0 || grid.MergeArea(row, col).size() != QSize(1, 1)) continue;
        const FlexGrid::CellInfo cell = grid.CellData(row, col);
        // Text painted in the background colour (a hidden column's) is not meant to show.
        if (cell.foreColor != 0 && cell.foreColor == (cell.backColor != 0 ? cell.backColor : grid.BackColor())) continue;
        const size_t before = found.size();
        Check(grid, cell.text, CellTextPixels(grid, cell), shown[static_cast<size_t>(col)], 0);
        if (found.size() > before) found.back().dataCell = true;
      }
    }
  }

  void ReadOnlyBox(const QLineEdit& box) {
    if (!box.isReadOnly() && box.isEnabled()) return;
    QStyleOptionFrame option;
    option.initFrom(&box);
    const int frame = box.hasFrame() ? 2 * box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &box) : 0;
    const QMargins m = box.textMargins();
    Check(box, box.text(), QFontMetrics(box.font()).horizontalAdvance(box.text()) + 4,
          box.width() - frame - m.left() - m.right());
  }

  // A combo box's shown text; for a drop-down list (not editable), the
  // widest of its items too, which its box shows once the user chooses it.
  void Combo(const QComboBox& combo) {
    QString text = combo.currentText();
    const QFontMetrics metrics(combo.font());
    if (!combo.isEditable()) {
      int widest = text.isEmpty() ? 0 : metrics.horizontalAdvance(text);
      for (int i = 0; i < std::min(combo.count(), 1000); ++i) {
        const QString item = combo.itemText(i);
        if (const int width = metrics.horizontalAdvance(item); width > widest) {
          widest = width;
          text = item;
        }
      }
    }
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    // The list, whatever the box shows (a box the user writes in may show
    // nothing yet). One open and drawn as a list (not as a menu, whose
    // items' least width says nothing of their texts) is measured as it
    // shows.
    if (whole_ && combo.view() && combo.view()->isVisible() &&
        !combo.style()->styleHint(QStyle::SH_ComboBox_Popup, &option, &combo))
      ShownList(combo);
    else
      OpenList(combo, option);
    if (text.isEmpty()) return;
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    // In a window grown to the screen's width, a longer name the box shows
    // in part is whole in its tool tip.
    if (!(AsWideAsTheScreen(window_) && combo.toolTip() == text))
      Check(combo, text, metrics.horizontalAdvance(text) + 4, field.width());
    Placed(combo, text, combo.rect());
  }

  // The list a drop-down has open: an item its view draws narrower than the
  // item needs shows with its middle (or end) left out.
  void ShownList(const QComboBox& combo) {
    const QAbstractItemView* view = combo.view();
    const QAbstractItemModel* model = view->model();
    const auto* rows = qobject_cast<const QListView*>(view);
    for (int i = 0; i < std::min(combo.count(), 1000); ++i) {
      if (rows && rows->isRowHidden(i)) continue;
      const QModelIndex index = model->index(i, combo.modelColumn(), view->rootIndex());
      const QRect drawn = view->visualRect(index);
      Check(combo, combo.itemText(i), view->sizeHintForIndex(index).width(),
            std::min(drawn.isEmpty() ? view->viewport()->width() : drawn.width(), view->viewport()->width()), 0);
    }
  }

  // The list a drop-down opens, before it opens: as wide as the box (or
  // as the least width its list was given), within the screen; an item
  // wider than the list shows with its middle left out. A style that shows
  // the list as a menu widens it to its items (up to the screen).
  void OpenList(const QComboBox& combo, const QStyleOptionComboBox& option) {
    const QAbstractItemView* view = combo.view();
    const QWidget* list = view ? view->parentWidget() : nullptr;
    if (!whole_ || !list || combo.count() == 0) return;
    const QStyle* style = combo.style();
    // (A list the window widens to its items as it drops down does so too.)
    const bool menu = style->styleHint(QStyle::SH_ComboBox_Popup, &option, &combo) || WidensDropDownToItems(combo);
    int width = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxListBoxPopup, &combo).width();
    if (list->layout()) width = std::max(width, list->layout()->totalMinimumSize().width());
    width = std::max(width, list->minimumWidth());
    const QMargins frame = list->contentsMargins();
    int room = width - frame.left() - frame.right() - 2 * view->frameWidth();
    if (combo.count() > combo.maxVisibleItems() && view->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
      room -= style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    const QScreen* screen = combo.screen();
    const int most = screen ? screen->availableGeometry().width() - frame.left() - frame.right() : room;
    if (menu) room = std::max(room, most);
    room = std::min(room, most);
    const QAbstractItemModel* model = view->model();
    for (int i = 0; i < std::min(combo.count(), 1000); ++i) {
      const QModelIndex index = model->index(i, combo.modelColumn(), view->rootIndex());
      if (auto* rows = qobject_cast<const QListView*>(view); rows && rows->isRowHidden(i)) continue;
      Check(combo, combo.itemText(i), view->sizeHintForIndex(index).width(), room);
    }
  }

  // A group box's title on its border: the style places it, the box's
  // width must hold it.
  void Title(const QWidget& box, const QString& caption, bool flat) {
    const QString text = WithoutAccessKeys(caption);
    if (text.isEmpty()) return;
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = text;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.textAlignment = Qt::AlignLeft;
    option.lineWidth = 1;
    option.features = flat ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
    const QRect label = box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    const int needed = std::max(label.right() + 1, label.left() + QFontMetrics(box.font()).horizontalAdvance(text));
    Check(box, text, needed, box.width());
  }

  // A list's items within its viewport (less the scroll bar a longer list
  // shows), each with the room its view draws around the text (margins,
  // icon), as the view's own measure of its widest item gives it.
  void List(const QListWidget& list) {
    const QFontMetrics metrics(list.font());
    const auto own = [&](const QListWidgetItem* item) {
      return metrics.horizontalAdvance(item->text()) + (item->icon().isNull() ? 0 : list.iconSize().width() + 4);
    };
    int widest = 0;
    for (int i = 0; i < list.count(); ++i)
      if (!list.item(i)->isHidden()) widest = std::max(widest, own(list.item(i)));
    const int around = std::max(0, list.sizeHintForColumn(0) - widest);
    for (int i = 0; i < list.count(); ++i) {
      const QListWidgetItem* item = list.item(i);
      if (item->isHidden()) continue;
      Check(list, item->text(), own(item) + around, list.viewport()->width());
    }
  }

  void Status(const QStatusBar& bar) {
    const QString text = bar.currentMessage();
    if (text.isEmpty()) return;
    Check(bar, text, QFontMetrics(bar.font()).horizontalAdvance(text) + 8, bar.width());
  }

  std::vector<ClippedText> found;

 private:
  const QWidget& window_;
  bool whole_;
};

// The texts of `w` alone that its room cuts.
void Look(Finder& finder, const QWidget* w) {
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
      qobject_cast<const QAbstractScrollArea*>(w))
    finder.Placed(*w, Name(*w), w->rect());
  if (auto* label = qobject_cast<const QLabel*>(w))
    finder.Label(*label);
  else if (auto* button = qobject_cast<const QAbstractButton*>(w))
    finder.Button(*button);
  else if (auto* tabs = qobject_cast<const QTabBar*>(w))
    finder.Tabs(*tabs);
  else if (auto* header = qobject_cast<const QHeaderView*>(w))
    finder.Header(*header);
  else if (auto* grid = qobject_cast<const FlexGrid*>(w))
    finder.Grid(*grid);
  else if (auto* combo = qobject_cast<const QComboBox*>(w))
    finder.Combo(*combo);
  else if (auto* box = qobject_cast<const QLineEdit*>(w)) {
    if (!qobject_cast<const QComboBox*>(box->parentWidget())) finder.ReadOnlyBox(*box);
  }
  else if (auto* list = qobject_cast<const QListWidget*>(w))
    finder.List(*list);
  else if (auto* bar = qobject_cast<const QStatusBar*>(w))
    finder.Status(*bar);
  else if (auto* frame = qobject_cast<const Corvanelo::Frame*>(w)) {
    if (frame->BorderStyle() == 1) finder.Title(*frame, frame->Caption(), frame->Appearance() == 0);
  } else if (auto* group = qobject_cast<const QGroupBox*>(w))
    finder.Title(*group, group->title(), group->isFlat());
}

// The texts of `window` that their room cuts; a grid's data cells too with
// `whole` (see Finder).
std::vector<ClippedText> Find(const QWidget& window, bool whole) {
  Finder finder(window, whole);
  const QList<QWidget*> widgets = window.findChildren<QWidget*>();
  for (const QWidget* w : widgets) {
    if (!w->isVisibleTo(&window) || w->width() <= 0) continue;
    Look(finder, w);
  }
  return finder.found;
}

}  // namespace

std::vector<ClippedText> FindClippedTexts(const QWidget& window) { return Find(window, true); }

namespace {

// The visible widgets beside `w` to its right (standing level with it, past
// its right edge: not one laid over it).
std::vector<QWidget*> Neighbours(const QWidget& w) {
  std::vector<QWidget*> found;
  const QWidget* parent = w.parentWidget();
  if (!parent) return found;
  const QRect own = w.geometry();
  for (QObject* o : parent->children()) {
    auto* other = qobject_cast<QWidget*>(o);
    if (!other || other == &w || other->isWindow() || other->isHidden()) continue;
    const QRect g = other->geometry();
    if (g.left() > own.right() && g.bottom() >= own.top() && g.top() <= own.bottom()) found.push_back(other);
  }
  return found;
}

// Widens `w` by `extra` pixels, moving the widgets beside it to its right
// along; where its container lacks the room, the container widens first
// (a window up to the screen's width).
void Widen(QWidget& w, int extra) {
  if (extra <= 0) return;
  if (w.isWindow()) {
    const QScreen* screen = w.screen();
    const int most = screen ? screen->availableGeometry().width() : w.width() + extra;
    const int width = std::min(w.width() + extra, std::max(w.width(), most));
    SetWindowWidth(w, width);
    return;
  }
  QWidget* parent = w.parentWidget();
  if (!parent) return;
  const std::vector<QWidget*> beside = Neighbours(w);
  int right = w.geometry().right();
  for (const QWidget* n : beside) right = std::max(right, n->geometry().right());
  const int slack = parent->width() - right - 5;
  if (slack < extra) {
    // The container's own layout (a tab's page, a panel that stretches its
    // boxes) may widen `w` along with it: that counts.
    const int before = w.width();
    Widen(*parent, extra - slack);
    extra -= w.width() - before;
    if (extra <= 0) return;
  }
  const int grow = std::max(0, std::min(extra, parent->width() - right - 5));
  for (QWidget* n : beside) n->move(n->x() + grow, n->y());
  w.resize(w.width() + grow, w.height());
}

}  // namespace

void ShrinkLettersToFit(QWidget& widget) {
  QFont font = widget.font();
  // Only the widget's own texts are measured again: the window's others
  // (long ones in a grid, say) would make each step cost a whole look.
  const auto fits = [&] {
    Finder finder(*widget.window(), false);
    Look(finder, &widget);
    return finder.found.empty();
  };
  if (fits()) return;
  // Texts grow with their letters: one that does not fit at the last size
  // the steps reach fits at none before it (a long text is measured twice,
  // not once a step).
  const qreal first = font.pointSizeF();
  qreal last = first;
  while (last > 7) last -= 0.5;
  if (last == first) return;
  font.setPointSizeF(last);
  widget.setFont(font);
  if (!fits()) return;
  font.setPointSizeF(first);
  while (font.pointSizeF() > 7) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
    widget.setFont(font);
    if (fits()) return;
  }
}

std::vector<ClippedText> FitClippedTexts(QWidget& window) {
  // A grid's data cells are left to its window: not even measured (long
  // texts in many cells cost more than all the rest). Each widget with cut
  // texts is fitted once, in the order found.
  std::vector<QWidget*> widgets;
  for (const ClippedText& t : Find(window, false))
    if (t.source && std::find(widgets.begin(), widgets.end(), t.source) == widgets.end()) widgets.push_back(t.source);
  for (QWidget* w : widgets) {
    auto* label = qobject_cast<QLabel*>(w);
    const bool height = label && label->wordWrap();
    if (!height) {
      // Measured again: widening an earlier widget may have given this one
      // room already (a panel that stretches its boxes with it). It widens
      // by what its widest text lacks.
      Finder now(window, false);
      Look(now, w);
      int lack = 0;
      for (const ClippedText& n : now.found) lack = std::max(lack, n.needed - n.available);
      Widen(*w, lack);
    }
    if (label || qobject_cast<QListWidget*>(w)) ShrinkLettersToFit(*w);
  }
  return Find(window, false);
}

int GridCellTwips(const FlexGrid& grid, int row, int col) {
  const FlexGrid::CellInfo cell = grid.CellData(row, col);
  if (cell.text.isEmpty()) return 0;
  const int dpi = std::max(1, grid.logicalDpiX());
  return (CellTextPixels(grid, cell) * 1440 + dpi - 1) / dpi;
}

void WidenGridColumnsToTexts(FlexGrid& grid) {
  int total = 0;
  for (int col = 0; col < grid.Cols(); ++col) {
    int width = grid.ColWidth(col);
    if (width > 0) {
      for (int row = 0; row < grid.Rows(); ++row) width = std::max(width, GridCellTwips(grid, row, col));
      grid.setColWidth(col, width);
    }
    total += std::max(width, 0);
  }
  const int room = grid.viewport()->width() * 1440 / std::max(1, grid.logicalDpiX());
  const int vertical = grid.ScrollBars() & FlexGrid::flexScrollBarVertical;
  grid.setScrollBars(vertical | (total > room ? FlexGrid::flexScrollBarHorizontal : 0));
}

std::vector<ClippedText> FindShortenedNames(const QWidget& window, const QStringList& names) {
  // Fewer first letters than these could be any word's.
  constexpr int kLeast = 6;
  std::vector<ClippedText> found;
  if (names.isEmpty()) return found;
  // A window grown to the screen's width, or a text the screen could not
  // hold, ends in "…" and gives the text whole in its tool tip; a list that
  // shortens its items by design gives each whole in the item's tool tip.
  // Neither is cut short.
  const bool full = AsWideAsTheScreen(window);
  // The tool tip gives the name, or a control's whole text: the text up to
  // its mark (`at`) and what the mark stands for.
  const auto whole = [&](const QWidget& w, const QString& tip, const QString& text, qsizetype at, const QString& name,
                         bool item) {
    const bool given = tip.contains(name) || (!item && tip != text && tip.startsWith(QStringView(text).left(at)));
    if (!given) return false;
    return item || full || QFontMetrics(w.font()).horizontalAdvance(tip) + 2 > WidthAtScreenWidth(w);
  };
  // Names may begin alike (a producer's and a farm's, both of W's): a text
  // that shows the beginning of several is cut short only when its tool tip
  // gives none of them whole.
  const auto look = [&](const QWidget& w, const QString& text, const QString& tip = QString(), bool item = false) {
    std::optional<ClippedText> cut;
    for (const QString& mark : {QStringLiteral("..."), QStringLiteral("…")}) {
      for (qsizetype at = text.indexOf(mark); at >= 0; at = text.indexOf(mark, at + 1)) {
        for (const QString& name : names) {
          for (qsizetype k = std::min(at, name.size() - 1); k >= kLeast; --k) {
            if (!name.startsWith(QStringView(text).mid(at - k, k))) continue;
            if (whole(w, item ? tip : w.toolTip(), text, at, name, item)) return;
            if (!cut)
              cut = ClippedText{PathOf(w, window), text, static_cast<int>(name.size()), static_cast<int>(k),
                                const_cast<QWidget*>(&w), false, name};
            break;
          }
        }
      }
    }
    if (cut) found.push_back(std::move(*cut));
  };
  for (const QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&window)) continue;
    if (auto* label = qobject_cast<const QLabel*>(w))
      look(*w, label->text());
    else if (auto* button = qobject_cast<const QAbstractButton*>(w))
      look(*w, button->text());
    else if (auto* box = qobject_cast<const QLineEdit*>(w))
      look(*w, box->text());
    else if (auto* combo = qobject_cast<const QComboBox*>(w)) {
      for (int i = 0; i < combo->count(); ++i) look(*w, combo->itemText(i));
    } else if (auto* list = qobject_cast<const QListWidget*>(w)) {
      for (int i = 0; i < list->count(); ++i) look(*w, list->item(i)->text(), list->item(i)->toolTip(), true);
    } else if (auto* grid = qobject_cast<const FlexGrid*>(w)) {
      for (int row = 0; row < grid->Rows(); ++row)
        for (int col = 0; col < grid->Cols(); ++col) look(*w, grid->TextMatrix(row, col));
    }
  }
  return found;
}

int WidthAtScreenWidth(const QWidget& widget) {
  // As Widen grows it: a window up to the screen's width (its frame, which
  // a window manager adds when it gets round to it, not counted), a widget
  // up to its container's edge less 5 pixels, the widgets beside it moving
  // along, its container grown as far first.
  if (widget.isWindow()) {
    const QScreen* screen = widget.screen();
    return screen ? std::max(widget.width(), screen->availableGeometry().width()) : widget.width();
  }
  const QWidget* parent = widget.parentWidget();
  if (!parent) return widget.width();
  int right = widget.geometry().right();
  for (const QWidget* n : Neighbours(widget)) right = std::max(right, n->geometry().right());
  return widget.width() + std::max(0, WidthAtScreenWidth(*parent) - right - 5);
}

void SetWindowWidth(QWidget& window, int width) {
  // A window just shown that the window manager has not framed yet has
  // its frame's place taken for its own: resized like that, it would move
  // up by its title bar (out of the screen for a window at the top). The
  // frame keeps its place.
  const bool unframed = window.isVisible() && window.frameGeometry() == window.geometry();
  const QPoint frame = window.frameGeometry().topLeft();
  if (window.minimumWidth() == window.maximumWidth()) window.setFixedWidth(width);
  else window.resize(width, window.height());
  if (unframed && window.windowHandle()) window.windowHandle()->setFramePosition(frame);
  KeepOnScreen(window);
}

void KeepOnScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  if (!screen) return;
  const QRect room = screen->availableGeometry();
  const QRect frame = window.frameGeometry();
  // A frame wider or taller than the room keeps its left or top edge on it.
  const int left = std::max(room.left(), std::min(frame.left(), room.right() + 1 - frame.width()));
  const int top = std::max(room.top(), std::min(frame.top(), room.bottom() + 1 - frame.height()));
  if (left == frame.left() && top == frame.top()) return;
  if (QWindow* handle = window.windowHandle(); handle && window.isVisible())
    handle->setFramePosition(QPoint(left, top));
  else
    window.move(left, top);
}

QString DescribeClippedTexts(const std::vector<ClippedText>& texts) {
  QStringList lines;
  for (const ClippedText& t : texts)
    lines << (t.whole.isEmpty()
                  ? QStringLiteral("%1: «%2» needs %3 px, has %4 px").arg(t.widget, t.text).arg(t.needed).arg(t.available)
                  : QStringLiteral("%1: «%2» cuts «%3» short").arg(t.widget, t.text, t.whole));
  return lines.join(QLatin1Char('\n'));
}

}  // namespace controls
