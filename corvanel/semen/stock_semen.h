#pragma once
// The semen stock of the current producer's tanks: the movements of straws
// that the service entry and the purchase invoices make, the totals of a
// tank and the look-ups of a bull in the register.
//
// A stock row (Stock_Semen) holds the straws of one bull in one tank of the
// current entity and producer; counts are 32-bit and may be zero or
// negative. The tank is always named by its number; a tank that is not in
// Termos moves nothing.
//
// The movements run single statements on Base_Datos with bound values. They
// open no transaction and retry nothing: a caller that saves an event or an
// invoice runs them inside its own transaction, and an error (a busy file,
// say) goes to it, so that everything is undone together. None writes the
// operations log or tells the data tree; the callers do.
//
// After a movement Rs_Stock_Semen holds the tank's stock afresh (the event
// entry reads its bulls and nicknames from it), standing on the bull's row
// when there is one. The totals and the events test read with their own
// statements and leave every shared result set as it was.

#include <QString>
#include <QtGlobal>
#include <utility>
#include <vector>

namespace CL_Funciones {

// Takes `Cantidad` straws from the bull's row in tank `N_Termo`. A row that
// ends above zero keeps the new count; one that ends at zero or below keeps
// it when the bull has events on a farm supplied by the tank
// (Toro_Tiene_Eventos_En_Termo), and is deleted otherwise. True exactly
// when the count ended below zero. No row: nothing, False. A quantity below
// 1 raises 5 and moves nothing.
bool Descontar_Stock_Semen(qint16 N_Termo, qint32 HBA_Toro, qint32 Cantidad);

// Adds `Cantidad` straws to the bull's row in tank `N_Termo` when it has
// one; without a row the straws go nowhere. A quantity below 1 raises 5.
void Reponer_Stock_Semen(qint16 N_Termo, qint32 HBA_Toro, qint32 Cantidad);

// Whether a farm of the current producer that draws from tank `N_Termo`
// (Tambos.N_Termo) has an event, of any kind, with that bull. In the
// one-farm working mode only the current farm is looked at.
bool Toro_Tiene_Eventos_En_Termo(qint16 N_Termo, qint32 HBA_Toro);

// The sum of the tank's counts (negative ones included); 0 for an empty
// tank. A tank number 0 stands for the tank at the current row of
// Rs_Termos and is replaced by its number in the caller's variable.
qint32 Total_Stock_Termo(qint16& N_Termo);
// The number of the tank's stock rows, those at exactly 0 left out unless
// `Incluir_Sin_Stock`. Tank number 0 as above.
qint32 Cantidad_Toros_Termo(qint16& N_Termo, bool Incluir_Sin_Stock);
// The number of the tank's purchases: the purchase rows in the order of
// CL_Rutinas::Abrir_Compras_Semen, a row counting when its invoice number or
// its centre differs from the row before. Tank number 0 as above.
qint32 Cantidad_Compras_Termo(qint16& N_Termo);
// The same count over the invoice numbers and centres of purchase rows
// already read in that order (Null read as ""); the first row is compared
// with empty texts.
qint32 Contar_Facturas(const std::vector<std::pair<QString, QString>>& facturas_centros);

// A bull of the register, by herd-book number (Base_Toros).
struct Datos_Toro {
  bool Existe = false;
  QString RP;         // "" when Null
  QString Nombre;     // "" when Null
  QString Fecha_Nac;  // the short date; "" when Null
};
Datos_Toro Buscar_Toro(qint32 HBA);
// The bull's name, or "   - No figura en padrón -" when the register lacks
// it.
QString Nombre_Toro(qint32 HBA);
QString Nombre_Toro(const Datos_Toro& toro);
// The bull's RP; "" when the register lacks it.
QString RP_Toro(qint32 HBA);
// The bull's birth date in the program's short-date pattern; "" when the
// register lacks it or it has none.
QString Fecha_Nacimiento_Toro(qint32 HBA);

// One row of the tank picker's list: for every tank of Rs_Termos, one row
// per farm of Rs_Tambos that draws from it, in Rs_Tambos' order; only the
// first row of a tank carries its name (the others a single space), its
// stock and its bulls in stock. A tank that supplies no farm has no row.
struct Fila_Termo {
  QString Termo;
  QString Suministra_A;     // the farm's code "001 - 0001 - 01"
  QString Establecimiento;  // the first 19 characters of its name
  QString Stock;
  QString Toros;
  qint16 N_Termo = 0;
};
// The rows; Rs_Tambos is put back on the current farm and Rs_Termos on
// that farm's tank.
std::vector<Fila_Termo> Filas_Termos();

// The stock row of a bull in a tank, as its editor shows it.
struct Datos_Stock {
  bool Existe = false;
  QString Apodo;        // "" when Null
  QString Abreviatura;  // "" when Null
  qint32 Cantidad = 0;
};
Datos_Stock Leer_Datos_Stock(qint16 N_Termo, qint32 HBA_Toro);
// The abbreviation of the bull's stock row; "" without one.
QString Abreviatura_Toro(qint16 N_Termo, qint32 HBA_Toro);

// What a change of a stock row's data came to.
enum class Cambio_Stock { Guardado, Aumento, No_Numerico };
// The message of a stock that would rise.
inline constexpr char kMensaje_Aumento[] =
    "La modificación de Stock debería hacerse sólo a los fines de actualizar la cantidad por pérdida o algún otro "
    "factor por la cual se vea disminuída; si usted quiere aumentar el Stock debe hacerlo ingresando una factura o "
    "modificando la factura de compra ya ingresada";
// The message of a stock that is no whole number.
inline constexpr char kMensaje_No_Numerico[] = "El stock debe ser un número entero";
// Stores the nickname, the abbreviation and the count `stock` (a whole
// number, optionally negative, written in digits) of the bull's row. A
// count above the stored one (Aumento) or a text that is no whole number
// (No_Numerico) stores nothing. After a store the data tree forgets the
// tank's stock. No log row.
Cambio_Stock Modificar_Datos_Stock(qint16 N_Termo, qint32 HBA_Toro, const QString& apodo, const QString& abreviatura,
                                   const QString& stock);

}  // namespace CL_Funciones

namespace CL_Rutinas {

// Adds `Cantidad` straws to the bull's row in tank `N_Termo`, creating the
// row (with no nickname or abbreviation) when it is missing. Nothing for a
// herd-book number of 0 or below. A quantity below 1 raises 5.
void Agregar_Stock_Semen(qint16 N_Termo, qint32 HBA_Toro, qint32 Cantidad);

}  // namespace CL_Rutinas
