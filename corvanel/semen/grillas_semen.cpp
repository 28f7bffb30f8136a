/*
 * Turns the data of one semen tank into texts ready to list. Purchases come from a recordset the
 * caller has opened, while stock and farms are queried here for the current entity and producer.
 * Purchase rows also carry sort keys in which the invoice number has a padded width, so that
 * comparing texts orders it as a number. The invoice count is taken from those finished rows, not
 * from the database.
 */
#include "corvanel/semen/grillas_semen.h"

#include <QStringBuilder>

#include "common/dao/database.h"
#include "common/platform/locale_settings.h"
#include "common/util/cl_funciones.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/semen/stock_semen.h"

namespace Grillas_Semen {
namespace {

// Values for the three placeholders of both queries, in their order; entity and producer are read
// from the globals at each call.
QVariantList Termo(qint16 n) { return {N_Entidad_Corriente, N_Productor_Corriente, n}; }

constexpr int kLargo_Nombre = 19;

}  // namespace

QString N12(const QString& N_Factura) {
  QString digitos;
  for (QChar c : N_Factura) {
    // Only blanks before the first digit are skipped; a later one ends the number, so " 12 34"
    // gives 12.
    if (c == u' ' && digitos.isEmpty()) continue;
    if (c < u'0' || c > u'9') break;
    digitos += c;
  }
  while (digitos.size() > 1 && digitos.startsWith(u'0')) digitos.remove(0, 1);
  // "0012-345" stops at the dash and loses its zeros to become 000000000012; "A-15" has no leading
  // digits and becomes twelve zeros. More than twelve significant digits are kept whole, not cut.
  if (digitos.isEmpty()) digitos = QStringLiteral("0");
  return digitos.rightJustified(12, u'0');
}

// Year first makes text order the date order: 5 March 2024, centre "7" and invoice "12-3" give
// 202403057000000000012.
QString Clave_Fecha(const vb::Date& fecha, const QString& centro, const QString& N_Factura) {
  return fecha.toQDate().toString(QStringLiteral("yyyyMMdd")) % centro % N12(N_Factura);
}

QString Clave_Centro(const QString& centro, const QString& N_Factura) {
  return QStringLiteral("A") % centro % N12(N_Factura);
}

// Number before centre, so equal numbers from different centres sort side by side.
QString Clave_Factura(const QString& centro, const QString& N_Factura) {
  return QStringLiteral("A") % N12(N_Factura) % centro;
}

std::vector<Fila_Compra> Filas_Compras(dao::Recordset& compras) {
  std::vector<Fila_Compra> filas;
  if (compras.IsNothing() || compras.RecordCount() == 0) return filas;
  // Positions are looked up once, before the loop, in the order of the first five columns of
  // Fila_Compra.
  const int columnas[] = {compras.FieldIndex(QStringLiteral("Fecha_Factura")), compras.FieldIndex(QStringLiteral("HBA_Toro")),
                          compras.FieldIndex(QStringLiteral("Cantidad_Comprada")),
                          compras.FieldIndex(QStringLiteral("Centro_Inseminacion")),
                          compras.FieldIndex(QStringLiteral("N_Factura"))};
  filas.reserve(static_cast<size_t>(compras.RecordCount()));
  const QString patron = platform::ShortDatePattern();
  // The rows of one invoice follow each other with the same centre, number
  // and mostly date: their texts and keys are made once and shared, not
  // copied per row (they may be long).
  vb::Date fechaAnterior;
  for (compras.MoveFirst(); !compras.Eof(); compras.MoveNext()) {
    // A null date leaves its cell blank, but `fecha` still takes part in the date key.
    const bool nula = compras.IsNullValue(columnas[0]);
    const vb::Date fecha = compras.DateValue(columnas[0]);
    Fila_Compra fila{nula ? QString() : fecha.toQDate().toString(patron), QString::number(compras.IntValue(columnas[1])),
                     QString::number(compras.IntValue(columnas[2])), compras.TextValue(columnas[3]),
                     compras.TextValue(columnas[4])};
    // Points into `filas`, so it may only be used before the push_back below.
    const Fila_Compra* anterior = filas.empty() ? nullptr : &filas.back();
    if (anterior && fila[3] == (*anterior)[3] && fila[4] == (*anterior)[4]) {
      // These four depend on centre and invoice alone; the date key also needs an equal date.
      for (int c : {3, 4, 6, 7}) fila[c] = (*anterior)[c];
      if (fecha == fechaAnterior) fila[5] = (*anterior)[5];
    } else {
      fila[6] = Clave_Centro(fila[3], fila[4]);
      fila[7] = Clave_Factura(fila[3], fila[4]);
    }
    // Null means the key was not shared above; a built key is never null, as it holds at least the
    // twelve digits.
    if (fila[5].isNull()) fila[5] = Clave_Fecha(fecha, fila[3], fila[4]);
    fechaAnterior = fecha;
    filas.push_back(std::move(fila));
  }
  return filas;
}

qint32 Cantidad_Facturas(const std::vector<Fila_Compra>& filas) {
  std::vector<std::pair<QString, QString>> facturas_centros;
  facturas_centros.reserve(filas.size());
  // Invoice first, then centre: the reverse of their column order.
  for (const Fila_Compra& fila : filas) facturas_centros.emplace_back(fila[4], fila[3]);
  return CL_Funciones::Contar_Facturas(facturas_centros);
}

std::vector<Fila_Stock> Filas_Stock(qint16 N_Termo, bool incluir_0) {
  dao::Recordset rs = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT HBA_Toro, Cantidad_Stock, Apodo FROM Stock_Semen "
                     "WHERE N_Entidad = ? AND N_Productor = ? AND N_Termo = ? ORDER BY HBA_Toro"),
      dao::RecordsetType::Snapshot, Termo(N_Termo));
  std::vector<Fila_Stock> filas;
  for (; !rs.Eof(); rs.MoveNext()) {
    const qint32 cantidad = rs.IntValue(1);
    // Without `incluir_0` negative stock is dropped too; with it, a negative row is listed but not
    // flagged as Cero, which marks exactly 0.
    if (!incluir_0 && cantidad <= 0) continue;
    const qint32 hba = rs.IntValue(0);
    const CL_Funciones::Datos_Toro toro = CL_Funciones::Buscar_Toro(hba);
    // A nickname the row before has too is shared, not copied.
    QString apodo = rs.TextValue(2);
    if (!filas.empty() && apodo == filas.back().Columnas[3]) apodo = filas.back().Columnas[3];
    filas.push_back({{QString::number(hba), toro.RP, QString::number(cantidad), apodo, CL_Funciones::Nombre_Toro(toro)},
                     cantidad == 0});
  }
  return filas;
}

// `enteras` is appended to, not cleared; given an empty list, its lines match the returned ones
// index by index.
QStringList Tambos_Termo(qint16 N_Termo, QStringList* enteras) {
  dao::Recordset rs = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT N_Entidad, N_Productor, N_Tambo, Nombre_Est FROM Tambos "
                     "WHERE N_Entidad = ? AND N_Productor = ? AND N_Termo = ? ORDER BY Nombre_Est COLLATE ES "
                     "NULLS FIRST, N_Tambo"),
      dao::RecordsetType::Snapshot, Termo(N_Termo));
  QStringList lineas;
  for (; !rs.Eof(); rs.MoveNext()) {
    const QString nombre = rs.TextValue(3);
    const QString codigo =
        QStringLiteral("  ") + CL_Funciones::Codigo_Tambo(rs.IntValue(0), rs.IntValue(1), rs.IntValue(2), false);
    // A name of 19 characters stays whole; one of 20 keeps its first 19 and gains the dots. The
    // code is added after the cut, so it is never shortened.
    lineas << (nombre.size() > kLargo_Nombre ? nombre.left(kLargo_Nombre) + QStringLiteral("...") : nombre) + codigo;
    if (enteras) *enteras << nombre + codigo;
  }
  return lineas;
}

QString Texto_Facturas(qint32 cantidad) {
  // Only 1 is singular: 0 gives "0 facturas".
  return cantidad == 1 ? QStringLiteral("1 factura") : QString::number(cantidad) + QStringLiteral(" facturas");
}

}  // namespace Grillas_Semen
