#pragma once
// What the semen window lists of a tank of the current producer, apart
// from the window: the purchase rows with their sort keys, the stock rows
// with the bulls' register data, the farms the tank supplies and the texts
// of the status bars.

#include <QString>
#include <QtGlobal>
#include <array>
#include <vector>

#include "common/platform/vb_date.h"

namespace dao {
class Recordset;
}

namespace Grillas_Semen {

// The number an invoice begins with (blanks skipped; 0 without digits),
// written with twelve digits.
QString N12(const QString& N_Factura);

// The sort keys of a purchase row: the date as yyyymmdd then centre and
// number; "A", centre, number; "A", number, centre.
QString Clave_Fecha(const vb::Date& fecha, const QString& centro, const QString& N_Factura);
QString Clave_Centro(const QString& centro, const QString& N_Factura);
QString Clave_Factura(const QString& centro, const QString& N_Factura);

// One purchase row: date (short date), HBA, quantity, centre, invoice and
// the three keys.
inline constexpr int kColumnas_Compras = 8;
using Fila_Compra = std::array<QString, kColumnas_Compras>;
// The purchase rows of `compras`, the purchases of a tank as
// CL_Rutinas::Abrir_Compras_Semen opens them (Rs_Compras_Semen), in its
// order; nothing when it is not open. Leaves it at its end when it has rows.
std::vector<Fila_Compra> Filas_Compras(dao::Recordset& compras);
// Their number of invoices (CL_Funciones::Contar_Facturas).
qint32 Cantidad_Facturas(const std::vector<Fila_Compra>& filas);

// One stock row: HBA, RP, quantity, nickname, name; whether the quantity
// is 0.
inline constexpr int kColumnas_Stock = 5;
struct Fila_Stock {
  std::array<QString, kColumnas_Stock> Columnas;
  bool Cero = false;
};
// The tank's stock rows by HBA; those not above 0 only when `incluir_0`.
std::vector<Fila_Stock> Filas_Stock(qint16 N_Termo, bool incluir_0);

// The lines of the farms of the producer that draw from the tank, by name:
// the name cut at 19 characters (then "..."), two blanks, the farm's own
// code "< 001 - 0001 - 01 >"; `enteras` takes the same lines with the
// names whole.
QStringList Tambos_Termo(qint16 N_Termo, QStringList* enteras = nullptr);

// "1 factura", "<n> facturas".
QString Texto_Facturas(qint32 cantidad);

}  // namespace Grillas_Semen
