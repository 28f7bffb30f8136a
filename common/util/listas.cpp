/*
 * Finds and selects items in list boxes and combo boxes, and searches the rows of a list view by
 * pattern. The box routines wrap the control in Items, so one look-up serves both widget classes;
 * it yields an index or -1, which SelectFound turns into a selection and an answer. The list-view
 * search takes its first row from StartPosition and then tries the rows in order through
 * RowMatches and TextMatches. Nothing is kept between calls.
 */
#include "common/util/listas.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QListWidget>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

#include "common/platform/vb_date.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_strings.h"
#include "common/platform/vb_values.h"

namespace Funciones {
namespace {

// The items of a list box or combo box as the look-ups read and select them.
class Items {
 public:
  // At most one of the two pointers is set; any other kind of control leaves both null, which
  // IsList reports.
  explicit Items(QWidget* control)
      : list_(qobject_cast<QListWidget*>(control)), combo_(qobject_cast<QComboBox*>(control)) {}

  bool IsList() const { return list_ != nullptr || combo_ != nullptr; }
  // With neither pointer set the count is 0, so Find never reaches Text or Data, which would then
  // use a null combo box.
  int Count() const { return list_ ? list_->count() : combo_ ? combo_->count() : 0; }
  QString Text(int i) const { return list_ ? list_->item(i)->text() : combo_->itemText(i); }
  // An item without an attached number reads as 0, so a search for 0 finds it too.
  long Data(int i) const {
    const QVariant data = list_ ? list_->item(i)->data(Qt::UserRole) : combo_->itemData(i, Qt::UserRole);
    return static_cast<long>(data.toLongLong());
  }
  // An index of -1 is valid here and leaves the control with no current item.
  void Select(int i) {
    if (list_)
      list_->setCurrentRow(i);
    else if (combo_)
      combo_->setCurrentIndex(i);
  }
  // The first item that `matches`, or -1.
  int Find(const std::function<bool(int)>& matches) const {
    for (int i = 0; i < Count(); ++i)
      if (matches(i)) return i;
    return -1;
  }

 private:
  QListWidget* list_;
  QComboBox* combo_;
};

Items CheckedItems(QWidget* control) {
  Items items(control);
  if (!items.IsList()) vb::Raise(kErrorNoEsLista, QStringLiteral("El objeto debe ser ComboBox o ListBox"));
  return items;
}

// Selects the found item; a miss clears the selection when `clearOnMiss`.
bool SelectFound(Items& items, int found, bool clearOnMiss) {
  if (found >= 0 || clearOnMiss) items.Select(found);
  return found >= 0;
}

int FindText(const Items& items, const QString& text) {
  return items.Find([&](int i) { return items.Text(i) == text; });
}

// Whether a list-view text (trimmed, lower case) matches the lower-case
// search text `s`: equal, beginning with it, or containing it.
bool TextMatches(const QString& itemText, const QString& s, bool prefixOnly) {
  const QString t = vb::LCase(vb::Trim(itemText));
  // Equality comes before the patterns because a text with pattern characters need not match
  // itself: "[x]" as a pattern stands for the single character "x".
  if (t == s) return true;
  try {
    return vb::Like(t, s + QLatin1Char('*')) ||
           (!prefixOnly && vb::Like(t, QLatin1Char('*') + s + QLatin1Char('*')));
  } catch (const vb::RuntimeError&) {
    // Not a valid pattern ("[" left open): compared literally.
    return t.startsWith(s) || (!prefixOnly && t.contains(s));
  }
}

// One matching column is enough, and column 0 is read even if the view reports no columns.
bool RowMatches(const QTreeWidget& view, const QTreeWidgetItem& row, const QString& s, bool prefixOnly) {
  for (int c = 0; c < std::max(1, view.columnCount()); ++c)
    if (TextMatches(row.text(c), s, prefixOnly)) return true;
  return false;
}

// Whether a value's type is a number: an integer of any size or a
// floating-point one.
bool IsNumberType(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
    case QMetaType::UChar:
    case QMetaType::SChar:
      return true;
    default:
      return false;
  }
}

// The position (from 1) at which a search starts.
int StartPosition(const QTreeWidget& view, const QVariant& start) {
  double position = 1;
  if (start.metaType() == QMetaType::fromType<QTreeWidgetItem*>()) {
    // The index counts from 0, so 2 is added: the third row has index 2 and the search starts at
    // position 4. An item that is not a top-level row has index -1 and gives position 1.
    if (auto* item = start.value<QTreeWidgetItem*>(); item != nullptr)
      position = view.indexOfTopLevelItem(item) + 2;  // the row after it
  } else if (IsNumberType(start)) {
    // Clamping precedes the conversion to int, so a huge number cannot overflow it. The upper
    // limit, one past the last row, leaves the forward search nothing to visit; 2.5 starts at row
    // 2.
    position = std::clamp(vb::RoundHalfEven(start.toDouble()), 1.0, view.topLevelItemCount() + 1.0);
  }
  return std::max(static_cast<int>(position), 1);
}

}  // namespace

bool Existe_En_Lista(const QString& texto, QWidget* lista, std::optional<long> numero) {
  const Items items(lista);
  // Text and number must belong to the same item: if the first item with this text has another
  // number, later ones are still tried.
  return items.Find([&](int i) { return items.Text(i) == texto && (!numero || items.Data(i) == *numero); }) >=
         0;
}

bool Seleccionar_Texto_Combo(QWidget* lista, const QString& texto) {
  // Built without CheckedItems, so a control of another kind gives false here instead of an error.
  Items items(lista);
  return SelectFound(items, FindText(items, texto), false);
}

bool Seleccionar_Item_Por_Texto(QWidget* lista, const QString& texto) {
  Items items = CheckedItems(lista);
  return SelectFound(items, FindText(items, texto), true);
}

bool Seleccionar_Item_Por_ItemData(QWidget* lista, long numero) {
  // The check raises before anything is selected; past it, a miss passes -1 on and clears the
  // selection.
  Items items = CheckedItems(lista);
  return SelectFound(items, items.Find([&](int i) { return items.Data(i) == numero; }), true);
}

bool Hay_Seleccion_En_Lista(const QListWidget* lista) {
  // Asks each item, since in a multi-select list the current row need not be a selected one.
  for (int i = 0; i < lista->count(); ++i)
    if (lista->item(i)->isSelected()) return true;
  return false;
}

QTreeWidgetItem* Buscar_En_ListView(QTreeWidget* lista, const QString& texto, const QVariant& inicio,
                                    bool envolver, bool soloPrefijo) {
  if (texto.isEmpty()) return nullptr;
  const QString s = vb::LCase(vb::Trim(texto));
  const int count = lista->topLevelItemCount();
  const int start = StartPosition(*lista, inicio);
  // Both ends are included and positions count from 1, hence the -1 when fetching the row.
  const auto search = [&](int from, int to) -> QTreeWidgetItem* {
    for (int position = from; position <= to; ++position) {
      QTreeWidgetItem* row = lista->topLevelItem(position - 1);
      if (RowMatches(*lista, *row, s, soloPrefijo)) return row;
    }
    return nullptr;
  };
  if (QTreeWidgetItem* found = search(start, count)) return found;
  // Covers just the rows skipped at first: starting at 4 of 5 rows, 4 and 5 are searched, then 1
  // to 3. When the start was given as a row, that row is thus tried last.
  if (envolver && start > 1) return search(1, std::min(start - 1, count));
  return nullptr;
}

bool Es_Valor_Numerico(const QVariant& valor) {
  return IsNumberType(valor) || valor.typeId() == QMetaType::QDate ||
         valor.typeId() == QMetaType::QDateTime || valor.metaType() == QMetaType::fromType<vb::Date>();
}

}  // namespace Funciones
