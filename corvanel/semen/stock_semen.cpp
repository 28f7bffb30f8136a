/*
 * Changes and reads the Stock_Semen rows of the current entity and producer, and looks bulls up in
 * Base_Toros. The two SQL tails pair with value lists built in the same order, which take entity
 * and producer from the globals at each call. The movements share one path: check the quantity,
 * check the tank, read the old count, write the new one, reopen Rs_Stock_Semen. Read and write are
 * separate statements, so only the caller's transaction holds them together. Filas_Termos also
 * moves the shared Rs_Tambos and Rs_Termos, and repositions both before it returns.
 */
#include "corvanel/semen/stock_semen.h"

#include <limits>
#include <optional>

#include "common/dao/database.h"
#include "common/platform/locale_settings.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_format.h"
#include "common/platform/vb_variant.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/objeto_datos.h"

namespace {

// The leading blank lets the tail follow a table name or a SET list directly. The placeholders
// must stay in the order of the values from Termo; in an UPDATE the SET values go before them.
const QString kDelTermo = QStringLiteral(" WHERE N_Entidad = ? AND N_Productor = ? AND N_Termo = ?");
// Built from kDelTermo, so it must stay below it: objects at namespace scope in one file are
// initialised in the order of their definitions.
const QString kDelToro = kDelTermo + QStringLiteral(" AND HBA_Toro = ?");

QVariantList Termo(qint16 n) { return {N_Entidad_Corriente, N_Productor_Corriente, n}; }
QVariantList Toro(qint16 n, qint32 hba) { return Termo(n) << hba; }

// Runs before anything else in each movement, since a negative quantity would turn it round:
// taking -5 from 10 would leave 15.
void Comprobar_Cantidad(qint32 cantidad) {
  if (cantidad < 1) vb::Raise(vb::err::InvalidProcedureCall, QStringLiteral("La cantidad debe ser mayor que 0"));
}

bool Existe_Termo(qint16 n) {
  // EXISTS yields 0 or 1 even when no tank matches, so the result can be compared with 0 directly.
  // The appended character closes the EXISTS parenthesis.
  return Base_Datos.Scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM Termos") + kDelTermo + u')', Termo(n))
             .toLongLong() != 0;
}

// The bull's count in the tank (a Null count reads 0), or nothing when the
// tank holds no row of the bull.
std::optional<qint64> Stock(qint16 n, qint32 hba) {
  const QVariant v = Base_Datos.Scalar(
      QStringLiteral("SELECT COALESCE(Cantidad_Stock, 0) FROM Stock_Semen") + kDelToro, Toro(n, hba));
  // COALESCE has already turned a Null count into 0, so an empty result here can only mean that no
  // row matched. Callers rely on the difference: a row at 0 can be updated, a missing one cannot.
  if (vb::IsNull(v) || !v.isValid()) return std::nullopt;
  return v.toLongLong();
}

qint32 En_32_Bits(qint64 valor) {
  if (valor < std::numeric_limits<qint32>::min() || valor > std::numeric_limits<qint32>::max())
    vb::Raise(vb::err::Overflow);
  return static_cast<qint32>(valor);
}

// The count is narrowed while the values are being built, so an overflow is raised before the
// UPDATE runs and the row keeps its old count.
void Guardar_Stock(qint16 n, qint32 hba, qint64 cantidad) {
  Base_Datos.Execute(QStringLiteral("UPDATE Stock_Semen SET Cantidad_Stock = ?") + kDelToro,
                     QVariantList{En_32_Bits(cantidad)} << Toro(n, hba));
}

// The tank's stock afresh in Rs_Stock_Semen, on the bull's row when there
// is one.
void Reabrir_Stock(qint16 n, qint32 hba) {
  CL_Rutinas::Abrir_Stock_Semen(n);
  if (Hay_Stock_Semen) Rs_Stock_Semen.FindFirst(QStringLiteral("[HBA_Toro] = ?"), {hba});
}

// The tank number 0 stands for the tank at the current row of Rs_Termos.
// Without a current row (the producer has no tank) it stays 0, a tank that
// holds nothing.
void Termo_Actual(qint16& n) {
  // IsNothing has to be tested before Eof and Bof, which need an open result set.
  if (n != 0 || Rs_Termos.IsNothing() || Rs_Termos.Eof() || Rs_Termos.Bof()) return;
  n = CL_Rutinas::Campo_Integer(Rs_Termos.Value(QStringLiteral("N_Termo")));
}

qint32 Contar(const QString& sql, const QVariantList& valores) {
  return En_32_Bits(Base_Datos.Scalar(sql, valores).toLongLong());
}

}  // namespace

namespace CL_Funciones {

// Events are tied to farms, not to tanks, so the join through Tambos finds the farms that now draw
// from the tank. An event counts even if its farm used another tank when it was entered.
bool Toro_Tiene_Eventos_En_Termo(qint16 N_Termo, qint32 HBA_Toro) {
  QString sql = QStringLiteral(
      "SELECT EXISTS (SELECT 1 FROM Eventos e JOIN Tambos t ON t.N_Entidad = e.N_Entidad "
      "AND t.N_Productor = e.N_Productor AND t.N_Tambo = e.N_Tambo "
      "WHERE t.N_Entidad = ? AND t.N_Productor = ? AND t.N_Termo = ? AND e.HBA_Toro = ?");
  QVariantList valores = Toro(N_Termo, HBA_Toro);
  if (Usar_Programa_Para == 4) {
    // Added while the EXISTS parenthesis is still open; its value goes last in the list to match
    // the fifth placeholder.
    sql += QStringLiteral(" AND t.N_Tambo = ?");
    valores << N_Tambo_Corriente;
  }
  return Base_Datos.Scalar(sql + u')', valores).toLongLong() != 0;
}

bool Descontar_Stock_Semen(qint16 N_Termo, qint32 HBA_Toro, qint32 Cantidad) {
  Comprobar_Cantidad(Cantidad);
  if (!Existe_Termo(N_Termo)) return false;
  const std::optional<qint64> stock = Stock(N_Termo, HBA_Toro);
  if (!stock) {
    // A missing row still refreshes the shared set, whereas a tank that is not in Termos returns
    // earlier and leaves it untouched.
    Reabrir_Stock(N_Termo, HBA_Toro);
    return false;
  }
  // With 10 straws, taking 3 stores 7. With 2 straws, taking 5 gives -3: stored as -3 if the bull
  // has events there, otherwise the row is deleted. The result is True in both cases, because it
  // looks at the computed count and not at the row.
  const qint64 nuevo = *stock - Cantidad;
  // The events query runs only when the count has reached zero or below.
  if (nuevo > 0 || Toro_Tiene_Eventos_En_Termo(N_Termo, HBA_Toro)) {
    Guardar_Stock(N_Termo, HBA_Toro, nuevo);
  } else {
    Base_Datos.Execute(QStringLiteral("DELETE FROM Stock_Semen") + kDelToro, Toro(N_Termo, HBA_Toro));
  }
  Reabrir_Stock(N_Termo, HBA_Toro);
  return nuevo < 0;
}

void Reponer_Stock_Semen(qint16 N_Termo, qint32 HBA_Toro, qint32 Cantidad) {
  Comprobar_Cantidad(Cantidad);
  if (!Existe_Termo(N_Termo)) return;
  // The sum is made in 64 bits because the stock read is a qint64: 2147483647 + 1 arrives in
  // Guardar_Stock as 2147483648 and raises an overflow instead of wrapping round.
  if (const std::optional<qint64> stock = Stock(N_Termo, HBA_Toro)) Guardar_Stock(N_Termo, HBA_Toro, *stock + Cantidad);
  Reabrir_Stock(N_Termo, HBA_Toro);
}

qint32 Total_Stock_Termo(qint16& N_Termo) {
  Termo_Actual(N_Termo);
  // SUM over no rows is Null, which COALESCE turns into the 0 of an empty tank. A sum beyond 32
  // bits raises an overflow in Contar.
  return Contar(QStringLiteral("SELECT COALESCE(SUM(Cantidad_Stock), 0) FROM Stock_Semen") + kDelTermo,
                Termo(N_Termo));
}

qint32 Cantidad_Toros_Termo(qint16& N_Termo, bool Incluir_Sin_Stock) {
  Termo_Actual(N_Termo);
  QString sql = QStringLiteral("SELECT COUNT(*) FROM Stock_Semen") + kDelTermo;
  // Negative counts pass this test and a Null is treated as 0: rows of 5, -2, 0 and Null count as
  // 2 here, and as 4 with Incluir_Sin_Stock.
  if (!Incluir_Sin_Stock) sql += QStringLiteral(" AND COALESCE(Cantidad_Stock, 0) <> 0");
  return Contar(sql, Termo(N_Termo));
}

qint32 Cantidad_Compras_Termo(qint16& N_Termo) {
  Termo_Actual(N_Termo);
  // The order is part of the result, because Contar_Facturas compares neighbours only. The rows of
  // one invoice must come together, and the date leads the sort, so the same number and centre can
  // count again under another date.
  dao::Recordset rs = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT N_Factura, Centro_Inseminacion FROM Compras_Semen") + kDelTermo +
          QStringLiteral(" ORDER BY Fecha_Factura NULLS FIRST, Centro_Inseminacion COLLATE ES NULLS FIRST, "
                         "N_Factura COLLATE ES NULLS FIRST, HBA_Toro NULLS FIRST"),
      dao::RecordsetType::Snapshot, Termo(N_Termo));
  std::vector<std::pair<QString, QString>> compras;
  for (; !rs.Eof(); rs.MoveNext()) compras.emplace_back(rs.TextValue(0), rs.TextValue(1));
  return Contar_Facturas(compras);
}

qint32 Contar_Facturas(const std::vector<std::pair<QString, QString>>& facturas_centros) {
  qint32 cantidad = 0;
  const std::pair<QString, QString>* anterior = nullptr;
  for (const std::pair<QString, QString>& compra : facturas_centros) {
    // Rows A/X, A/X, B/X, A/X count as 3, since the last differs from its neighbour although the
    // pair was seen before. A first row with both texts empty does not count, while an empty row
    // after a filled one does.
    if (anterior ? compra != *anterior : !compra.first.isEmpty() || !compra.second.isEmpty()) ++cantidad;
    // Points into the caller's vector, which does not change during the loop, so no texts are
    // copied.
    anterior = &compra;
  }
  return cantidad;
}

Datos_Toro Buscar_Toro(qint32 HBA) {
  Datos_Toro toro;
  dao::Recordset rs = Base_Toros.OpenRecordset(
      QStringLiteral("SELECT RP_Toro, Nombre_Toro, Fec_Nac_Toro FROM TOROS WHERE HBA_Toro = ?"),
      dao::RecordsetType::Snapshot, {HBA});
  // Existe stays false here, which lets callers tell a bull that is not registered from one whose
  // fields are Null.
  if (rs.Eof()) return toro;
  toro.Existe = true;
  toro.RP = rs.TextValue(0);
  toro.Nombre = rs.TextValue(1);
  if (!rs.IsNullValue(2)) toro.Fecha_Nac = rs.DateValue(2).toQDate().toString(platform::ShortDatePattern());
  return toro;
}

QString Nombre_Toro(const Datos_Toro& toro) {
  // Existe decides, not the text: a registered bull with a Null name gives an empty string, not
  // the notice.
  return toro.Existe ? toro.Nombre : QStringLiteral("   - No figura en padrón -");
}

QString Nombre_Toro(qint32 HBA) { return Nombre_Toro(Buscar_Toro(HBA)); }

// This look-up and its neighbours by herd-book number each run the whole query again; code that
// needs several fields should call Buscar_Toro once and read them from the result.
QString RP_Toro(qint32 HBA) { return Buscar_Toro(HBA).RP; }

QString Fecha_Nacimiento_Toro(qint32 HBA) { return Buscar_Toro(HBA).Fecha_Nac; }

std::vector<Fila_Termo> Filas_Termos() {
  struct Tambo {
    qint32 numero;
    qint16 termo;
    QString nombre;
  };
  // The farms are copied first, so the loop over the tanks can go through them once per tank
  // without moving Rs_Tambos again.
  std::vector<Tambo> tambos;
  if (Hay_Tambos) {
    for (Rs_Tambos.MoveFirst(); !Rs_Tambos.Eof(); Rs_Tambos.MoveNext())
      tambos.push_back({CL_Rutinas::Campo_Long(Rs_Tambos.Value(QStringLiteral("N_Tambo"))),
                        CL_Rutinas::Campo_Integer(Rs_Tambos.Value(QStringLiteral("N_Termo"))),
                        CL_Rutinas::Campo_Texto(Rs_Tambos.Value(QStringLiteral("Nombre_Est")))});
  }
  const auto formato = [](qint32 n, const QString& mascara) { return vb::Format(static_cast<double>(n), mascara); };
  std::vector<Fila_Termo> filas;
  if (Hay_Termos) {
    for (Rs_Termos.MoveFirst(); !Rs_Termos.Eof(); Rs_Termos.MoveNext()) {
      // Not const, because the two totals take the number by reference and may replace a 0.
      qint16 termo = CL_Rutinas::Campo_Integer(Rs_Termos.Value(QStringLiteral("N_Termo")));
      const QString nombre = CL_Rutinas::Campo_Texto(Rs_Termos.Value(QStringLiteral("Termo")));
      bool primera = true;
      for (const Tambo& t : tambos) {
        if (t.termo != termo) continue;
        Fila_Termo f;
        f.N_Termo = termo;
        f.Termo = primera ? nombre : QStringLiteral(" ");
        // The totals depend on the tank alone, so they are queried once for its first farm; the
        // number in N_Termo is set on every row.
        if (primera) {
          f.Stock = QString::number(Total_Stock_Termo(termo));
          f.Toros = QString::number(Cantidad_Toros_Termo(termo, false));
        }
        f.Suministra_A = formato(N_Entidad_Corriente, Formato_Entidad) + QStringLiteral(" - ") +
                         formato(N_Productor_Corriente, Formato_Productor) + QStringLiteral(" - ") +
                         formato(t.numero, Formato_Tambo);
        f.Establecimiento = t.nombre.left(19);
        filas.push_back(f);
        primera = false;
      }
    }
  }
  // Back on the current farm and its tank.
  qint16 termoActual = 0;
  if (Hay_Tambos) {
    // The farm is searched first because its row gives the tank to look for. If it is not found,
    // termoActual stays 0 and the search in Rs_Termos is for tank 0.
    Rs_Tambos.FindFirst(QStringLiteral("[N_Tambo] = ?"), {N_Tambo_Corriente});
    if (!Rs_Tambos.NoMatch()) termoActual = CL_Rutinas::Campo_Integer(Rs_Tambos.Value(QStringLiteral("N_Termo")));
  }
  if (Hay_Termos) Rs_Termos.FindFirst(QStringLiteral("[N_Termo] = ?"), {termoActual});
  return filas;
}

}  // namespace CL_Funciones

namespace CL_Rutinas {

void Agregar_Stock_Semen(qint16 N_Termo, qint32 HBA_Toro, qint32 Cantidad) {
  Comprobar_Cantidad(Cantidad);
  // Comes after the quantity check, so a quantity below 1 raises even when the bull's number would
  // make the call do nothing.
  if (HBA_Toro <= 0) return;
  if (!Existe_Termo(N_Termo)) return;
  if (const std::optional<qint64> stock = Stock(N_Termo, HBA_Toro)) {
    Guardar_Stock(N_Termo, HBA_Toro, *stock + Cantidad);
  } else {
    Base_Datos.Execute(QStringLiteral("INSERT INTO Stock_Semen (N_Entidad, N_Productor, N_Termo, HBA_Toro, "
                                      "Cantidad_Stock) VALUES (?, ?, ?, ?, ?)"),
                       Toro(N_Termo, HBA_Toro) << Cantidad);
  }
  Reabrir_Stock(N_Termo, HBA_Toro);
}

}  // namespace CL_Rutinas

namespace CL_Funciones {

Datos_Stock Leer_Datos_Stock(qint16 N_Termo, qint32 HBA_Toro) {
  dao::Recordset rs = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT Apodo, Abreviatura, Cantidad_Stock FROM Stock_Semen") + kDelToro,
      dao::RecordsetType::Snapshot, Toro(N_Termo, HBA_Toro));
  Datos_Stock datos;
  if (rs.Eof()) return datos;
  datos.Existe = true;
  datos.Apodo = rs.TextValue(0);
  datos.Abreviatura = rs.TextValue(1);
  datos.Cantidad = rs.IntValue(2);
  return datos;
}

QString Abreviatura_Toro(qint16 N_Termo, qint32 HBA_Toro) { return Leer_Datos_Stock(N_Termo, HBA_Toro).Abreviatura; }

Cambio_Stock Modificar_Datos_Stock(qint16 N_Termo, qint32 HBA_Toro, const QString& apodo, const QString& abreviatura,
                                   const QString& stock) {
  bool numero = false;
  // Surrounding blanks are accepted. An empty text, "12.5" or a number beyond 32 bits such as
  // "3000000000" fails the conversion and comes back as No_Numerico before the row is read.
  const qint32 cantidad = stock.trimmed().toInt(&numero);
  if (!numero) return Cambio_Stock::No_Numerico;
  const Datos_Stock actual = Leer_Datos_Stock(N_Termo, HBA_Toro);
  if (!actual.Existe) vb::Raise(vb::err::RecordDeleted);
  // An equal count passes, so the nickname or abbreviation can change alone. With 5 stored, "5"
  // and "-2" are saved and "6" is refused.
  if (cantidad > actual.Cantidad) return Cambio_Stock::Aumento;
  Base_Datos.Execute(QStringLiteral("UPDATE Stock_Semen SET Apodo = ?, Abreviatura = ?, Cantidad_Stock = ?") + kDelToro,
                     QVariantList{apodo, abreviatura, cantidad} + Toro(N_Termo, HBA_Toro));
  // Done after the UPDATE, so a failed store leaves the tree's data alone. Unlike the movements,
  // this function does not reopen Rs_Stock_Semen.
  if (ObjetoDatoGlobal) ObjetoDatoGlobal->InvalidarTermo(N_Entidad_Corriente, N_Productor_Corriente, N_Termo);
  return Cambio_Stock::Guardado;
}

}  // namespace CL_Funciones
