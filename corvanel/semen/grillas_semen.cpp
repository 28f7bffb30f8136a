#include "corvanel/semen/grillas_semen.h"

#include "common/dao/database.h"
#include "common/platform/locale_settings.h"
#include "common/util/cl_funciones.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/semen/stock_semen.h"

namespace Grillas_Semen {
namespace {

QVariantList Termo(qint16 n) { return {N_Entidad_Corriente, N_Productor_Corriente, n}; }

constexpr int kLargo_Nombre = 19;

}  // namespace

QString N12(const QString& N_Factura) {
  QString digitos;
  for (QChar c : N_Factura) {
    if (c == u' ' && digitos.isEmpty()) continue;
    if (c < u'0' || c > u'9') break;
    digitos += c;
  }
  while (digitos.size() > 1 && digitos.startsWith(u'0')) digitos.remove(0, 1);
  if (digitos.isEmpty()) digitos = QStringLiteral("0");
  return digitos.rightJustified(12, u'0');
}

QString Clave_Fecha(const vb::Date& fecha, const QString& centro, const QString& N_Factura) {
  return fecha.toQDate().toString(QStringLiteral("yyyyMMdd")) + centro + N12(N_Factura);
}

QString Clave_Centro(const QString& centro, const QString& N_Factura) {
  return QStringLiteral("A") + centro + N12(N_Factura);
}

QString Clave_Factura(const QString& centro, const QString& N_Factura) {
  return QStringLiteral("A") + N12(N_Factura) + centro;
}

std::vector<Fila_Compra> Filas_Compras(qint16 N_Termo) {
  dao::Recordset rs = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT Fecha_Factura, HBA_Toro, Cantidad_Comprada, Centro_Inseminacion, N_Factura "
                     "FROM Compras_Semen WHERE N_Entidad = ? AND N_Productor = ? AND N_Termo = ? "
                     "ORDER BY Fecha_Factura NULLS FIRST, Centro_Inseminacion COLLATE ES NULLS FIRST, "
                     "N_Factura COLLATE ES NULLS FIRST, HBA_Toro NULLS FIRST"),
      dao::RecordsetType::Snapshot, Termo(N_Termo));
  std::vector<Fila_Compra> filas;
  const QString patron = platform::ShortDatePattern();
  for (; !rs.Eof(); rs.MoveNext()) {
    const vb::Date fecha = rs.DateValue(0);
    const QString centro = rs.TextValue(3), factura = rs.TextValue(4);
    filas.push_back({rs.IsNullValue(0) ? QString() : fecha.toQDate().toString(patron),
                     QString::number(rs.IntValue(1)), QString::number(rs.IntValue(2)), centro, factura,
                     Clave_Fecha(fecha, centro, factura), Clave_Centro(centro, factura),
                     Clave_Factura(centro, factura)});
  }
  return filas;
}

std::vector<Fila_Stock> Filas_Stock(qint16 N_Termo, bool incluir_0) {
  dao::Recordset rs = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT HBA_Toro, Cantidad_Stock, Apodo FROM Stock_Semen "
                     "WHERE N_Entidad = ? AND N_Productor = ? AND N_Termo = ? ORDER BY HBA_Toro"),
      dao::RecordsetType::Snapshot, Termo(N_Termo));
  std::vector<Fila_Stock> filas;
  for (; !rs.Eof(); rs.MoveNext()) {
    const qint32 cantidad = rs.IntValue(1);
    if (!incluir_0 && cantidad <= 0) continue;
    const qint32 hba = rs.IntValue(0);
    const CL_Funciones::Datos_Toro toro = CL_Funciones::Buscar_Toro(hba);
    filas.push_back({{QString::number(hba), toro.RP, QString::number(cantidad), rs.TextValue(2),
                      CL_Funciones::Nombre_Toro(toro)},
                     cantidad == 0});
  }
  return filas;
}

QStringList Tambos_Termo(qint16 N_Termo) {
  dao::Recordset rs = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT N_Entidad, N_Productor, N_Tambo, Nombre_Est FROM Tambos "
                     "WHERE N_Entidad = ? AND N_Productor = ? AND N_Termo = ? ORDER BY Nombre_Est COLLATE ES "
                     "NULLS FIRST, N_Tambo"),
      dao::RecordsetType::Snapshot, Termo(N_Termo));
  QStringList lineas;
  for (; !rs.Eof(); rs.MoveNext()) {
    const QString nombre = rs.TextValue(3);
    lineas << (nombre.size() > kLargo_Nombre ? nombre.left(kLargo_Nombre) + QStringLiteral("...") : nombre) +
                  QStringLiteral("  ") + CL_Funciones::Codigo_Tambo(rs.IntValue(0), rs.IntValue(1), rs.IntValue(2), false);
  }
  return lineas;
}

QString Texto_Facturas(qint32 cantidad) {
  return cantidad == 1 ? QStringLiteral("1 factura") : QString::number(cantidad) + QStringLiteral(" facturas");
}

}  // namespace Grillas_Semen
