#pragma once
// The semen purchase invoices of a tank of the current entity and producer:
// the check and the save of an invoice as entered in the purchase editor,
// and its cancellation from the semen window.
//
// Within a tank an invoice is keyed by its number and its insemination
// centre together: the same number may stand for another centre or in
// another tank. Every save and cancellation runs in one transaction with
// its operations-log row written last in it; the data tree is told that
// the tank changed after the commit.

#include <QList>
#include <QString>
#include <QVariantList>
#include <QtGlobal>
#include <optional>
#include <vector>

#include "common/dao/recordset.h"
#include "common/platform/vb_date.h"
#include "corvanel/base/fila_mostrada.h"

namespace Compras_Semen {

// One item line of the editor, as typed.
struct Item {
  QString Cantidad;  // straws: digits only; empty, 0 or anything else is none
  QString HBA;       // the bull's number
};

// The invoice as entered.
struct Factura {
  QString Numero;
  std::optional<vb::Date> Fecha;  // none while the date box is blank
  QString Centro;
  std::vector<Item> Items;
};

// The invoice as it was stored when the editor loaded it (a change).
struct Factura_Anterior {
  QString Numero;
  QString Centro;
  struct Fila {
    qint32 HBA = 0;
    qint32 Cantidad = 0;
  };
  std::vector<Fila> Filas;  // the rows shown, the first of Leidas
  // Every stored row as the editor read it (Leer_Factura), each found again
  // by its identity: the save is refused when another user changed, added
  // or removed one since, and writes over those rows alone. Empty when not
  // known: the save then checks only that the invoice is still there.
  fila_mostrada::Filas Leidas = {};
};

// The stored rows of the invoice (number, centre) of tank `N_Termo`, in
// their order: its date, the bull and the straws of each.
dao::Recordset Abrir_Factura(qint16 N_Termo, const QString& numero, const QString& centro);
// The rows of Abrir_Factura from its current one on, as the save checks
// them.
fila_mostrada::Filas Leer_Factura(dao::Recordset& rs);

// The straws of an item: its number when the text is digits only and above
// 0, otherwise none (0).
qint32 Cantidad_Item(const QString& texto);

// The invoice number as its box leaves it: trimmed, and a number of digits
// written with at least 8 ("123" and "00000123" both give "00000123"; a
// longer number keeps its digits, its leading zeros dropped). A text that is
// not digits only is returned trimmed.
QString Formato_Numero(const QString& texto);

// The entered invoice as its boxes leave it: the number formatted
// (Formato_Numero) and the centre trimmed. The save stores it so.
Factura Normalizada(const Factura& factura);

// The check of item `fila`'s bull, made when its box is left and again at
// saving: the message when another item has the same text ("Ya ingresó el
// HBA …"), or when the text is not a bull number from 1 to 999999 ("El HBA
// ingresado no es válido", or the "ID" where Usar_HBA is off); empty when
// it passes. An empty text passes.
QString Revisar_HBA(const std::vector<Item>& items, int fila);

// The message for an invoice date after today; empty when it passes.
QString Revisar_Fecha(const vb::Date& fecha);

// Where a refused invoice sends the focus.
enum class Campo { Fecha, Numero, Centro, Cantidad, HBA };
struct Rechazo {
  QString Mensaje;
  Campo Foco = Campo::Fecha;
  int Fila = 0;           // the item line, for Cantidad and HBA
  bool Con_Icono = true;  // the exclamation icon (the duplicate has none)
};

// The checks of an invoice for tank `N_Termo`, on its normalised form, in
// order: date (given, not after today), number (given, digits only),
// centre (given, letters, digits and blanks only), the items (the checks
// of each bull's box, a quantity without bull, a bull without quantity),
// at least one item, and the same number and centre not stored for
// another invoice of the tank (letter case and the number's leading zeros
// ignored). A change keeps its own stored number and centre whatever they
// hold. `anterior` is the stored invoice of a change, none for a new one.
// Nothing when it passes.
std::optional<Rechazo> Verificar(const Factura& factura, qint16 N_Termo, const Factura_Anterior* anterior);

// Saves a checked invoice, normalised, into tank `N_Termo` in one
// transaction: a change first reads the stored invoice again and raises
// 3197 when another user changed it since `anterior->Mostrado` was read,
// 3167 when it is gone, writing nothing; the centre joins the list; for a
// change the former rows go, the new rows and their straws come in
// (Agregar_Stock_Semen) and the former quantities go out of the stock
// (Descontar_Stock_Semen); a former centre no purchase names any more
// leaves the list; log 39 (new) or 41 (change) last. After
// the commit: the bulls whose stock did not hold their former quantity are
// named in one message, and the data tree forgets the tank's stock. An
// error undoes everything and goes to the caller.
void Guardar(const Factura& factura, qint16 N_Termo, const Factura_Anterior* anterior);

// Cancels the invoice `numero` of centre `centro` in tank `N_Termo`. It is
// refused ("No se efectuará baja porque el stock ya había sido usado") when
// a bull's stock is below the straws the invoice brought it; a bull without
// stock row is reported and does not refuse it. Otherwise, in one
// transaction, each bull's stock loses the invoice's straws (a row left at
// 0 is deleted), the invoice's rows go and a centre no purchase names any
// more leaves the list. Log 40 either way; the data tree forgets the tank's
// stock. True when the invoice was cancelled.
bool Anular(qint16 N_Termo, const QString& numero, const QString& centro);

}  // namespace Compras_Semen
