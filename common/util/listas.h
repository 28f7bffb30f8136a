#pragma once
// Look-ups on the list controls of the windows. A list box is a QListWidget,
// a combo box a QComboBox: items indexed from 0, each with its text and a
// number attached under Qt::UserRole (`ItemData`); the selected index
// (`ListIndex`) is currentRow() / currentIndex(), -1 for none. A list view
// is a QTreeWidget whose top-level items are its rows (counted from 1 here,
// as the windows count them), column 0 the item's text and the further
// columns its sub-items.

#include <QString>
#include <QTreeWidgetItem>
#include <QVariant>
#include <optional>

class QListWidget;
class QTreeWidget;
class QWidget;

namespace Funciones {

// Error of the selection routines when given a control that is neither a
// list box nor a combo box.
inline constexpr int kErrorNoEsLista = 4789;  // "El objeto debe ser ComboBox o ListBox"

// Whether an item's text equals `texto` exactly (case and accents count)
// and, when `numero` is given, that item's ItemData equals it. False for a
// control that is neither a list box nor a combo box.
bool Existe_En_Lista(const QString& texto, QWidget* lista, std::optional<long> numero = std::nullopt);

// Selects the first item whose text equals `texto` exactly. When there is
// none, false and the selection stays as it was.
bool Seleccionar_Texto_Combo(QWidget* lista, const QString& texto);

// Selects the first item whose text equals `texto` exactly; when there is
// none the selection is cleared. Error 4789 for a control that is neither
// a list box nor a combo box (the control is left untouched).
bool Seleccionar_Item_Por_Texto(QWidget* lista, const QString& texto);

// Selects the first item whose ItemData equals `numero`; when there is none
// the selection is cleared. Error 4789 as above.
bool Seleccionar_Item_Por_ItemData(QWidget* lista, long numero);

// Whether at least one item of a multi-select list is selected.
bool Hay_Seleccion_En_Lista(const QListWidget* lista);

// The first row of the list view that matches `texto` (trimmed, case
// ignored): its text or one of its sub-item texts equals it, begins with it
// or, unless `soloPrefijo`, contains it. The search text is a pattern ("?"
// one character, "*" a run, "#" a digit, "[…]" a set); a text that is no
// valid pattern is compared literally. `inicio` is where the search starts:
// a position (from 1), a row (QTreeWidgetItem*: the search starts after
// it) or nothing (the first row). With `envolver` the rows before the start
// are searched after the last one. Nothing for an empty text or no match.
QTreeWidgetItem* Buscar_En_ListView(QTreeWidget* lista, const QString& texto, const QVariant& inicio = {},
                                    bool envolver = false, bool soloPrefijo = false);

// Whether the value is a number: an integer of any size, a single, a double
// or a date (texts, booleans, objects and Empty are not).
bool Es_Valor_Numerico(const QVariant& valor);

}  // namespace Funciones
