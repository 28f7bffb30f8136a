#include "common/controls/clipped_texts.h"

#include <QAbstractButton>
#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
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

class Finder {
 public:
  // Without `dataCells`, a grid's data cells are not looked at.
  explicit Finder(const QWidget& window, bool dataCells = true) : window_(window), dataCells_(dataCells) {}

  // `tolerance`: none where the measure is exact (a grid paints its cells
  // where CellTextPixels says).
  void Check(const QWidget& widget, const QString& text, int needed, int available, int tolerance = kTolerance) {
    if (text.trimmed().isEmpty() || needed <= available + tolerance) return;
    found.push_back({PathOf(widget, window_), text, needed, available, const_cast<QWidget*>(&widget)});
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
      // A label that runs past its parent's right edge (the window's, or a
      // panel's in it) shows only what lies inside it.
      int width = room.width();
      if (const QWidget* parent = label.parentWidget())
        width = std::min(width, parent->width() - label.x() - room.left());
      Check(label, text, WidestLine(metrics, text), width - std::max(0, label.indent()));
    }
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
      Check(button, text, indicator + gap + WidestLine(metrics, text), button.width());
      return;
    }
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

  void Grid(const FlexGrid& grid) {
    for (int row = 0; row < std::min(grid.FixedRows(), grid.Rows()); ++row) {
      if (grid.RowHeight(row) == 0) continue;
      for (int col = 0; col < grid.Cols(); ++col) {
        const int width = grid.ColWidth(col);
        if (width <= 0 || !grid.ColIsVisible(col)) continue;
        const QString text = grid.TextMatrix(row, col);
        // Merged headings span their neighbours.
        const bool merged = (col > 0 && grid.TextMatrix(row, col - 1) == text) ||
                            (col + 1 < grid.Cols() && grid.TextMatrix(row, col + 1) == text);
        if (merged) continue;
        Check(grid, text, CellTextPixels(grid, grid.CellData(row, col)), ColumnPixels(grid, col), 0);
      }
    }
    // The data rows that show; a wrapping grid's cells take more lines instead.
    if (grid.WordWrap() || !dataCells_) return;
    for (int row = std::max(grid.TopRow(), grid.FixedRows()); row < grid.Rows() && grid.RowIsVisible(row); ++row) {
      if (grid.RowHeight(row) == 0) continue;
      for (int col = 0; col < grid.Cols(); ++col) {
        if (!grid.ColIsVisible(col) || grid.MergeArea(row, col).size() != QSize(1, 1)) continue;
        const FlexGrid::CellInfo cell = grid.CellData(row, col);
        // Text painted in the background colour (a hidden column's) is not meant to show.
        if (cell.foreColor != 0 && cell.foreColor == (cell.backColor != 0 ? cell.backColor : grid.BackColor())) continue;
        const size_t before = found.size();
        Check(grid, cell.text, CellTextPixels(grid, cell), ColumnPixels(grid, col), 0);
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
    if (text.isEmpty()) return;
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
    Check(combo, text, metrics.horizontalAdvance(text) + 4, field.width());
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
  bool dataCells_;
};

// The texts of `w` alone that its room cuts.
void Look(Finder& finder, const QWidget* w) {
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
// `dataCells`.
std::vector<ClippedText> Find(const QWidget& window, bool dataCells) {
  Finder finder(window, dataCells);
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
    // A window just shown that the window manager has not framed yet has
    // its frame's place taken for its own: resized like that, it would move
    // up by its title bar (out of the screen for a window at the top). The
    // frame keeps its place.
    const bool unframed = w.isVisible() && w.frameGeometry() == w.geometry();
    const QPoint frame = w.frameGeometry().topLeft();
    if (w.minimumWidth() == w.maximumWidth()) w.setFixedWidth(width);
    else w.resize(width, w.height());
    if (unframed && w.windowHandle()) w.windowHandle()->setFramePosition(frame);
    // A window whose inside now runs past the screen's right edge moves
    // back onto it.
    if (screen) {
      const QRect room = screen->availableGeometry();
      const int outside = w.geometry().right() - room.right();
      if (outside > 0) w.move(std::max(room.left(), w.x() - outside), w.y());
    }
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
    Finder finder(*widget.window());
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

QString DescribeClippedTexts(const std::vector<ClippedText>& texts) {
  QStringList lines;
  for (const ClippedText& t : texts)
    lines << QStringLiteral("%1: «%2» needs %3 px, has %4 px").arg(t.widget, t.text).arg(t.needed).arg(t.available);
  return lines.join(QLatin1Char('\n'));
}

}  // namespace controls
