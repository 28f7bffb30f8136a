/*
 * Checks, saves and cancels the semen purchase invoices of a tank, keeping purchase rows, straw
 * stock and the list of centres in step. For a change, the stored rows are read with Abrir_Factura
 * and Leer_Factura, and the resulting Factura_Anterior goes to Verificar and then to Guardar,
 * which does not repeat those checks. Anular needs just the invoice's key and reads the rows
 * itself. Entity and producer come from the current globals, so these must stay the same from load
 * to save. Invalidar follows the commit, once the new stock can be read.
 */
#include "corvanel/semen/compras_semen.h"

#include <QMap>
#include <algorithm>

#include "common/dao/database.h"
#include "common/dao/transaction.h"
#include "common/platform/dialogs.h"
#include "common/platform/safe_number.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "common/util/cl_funciones.h"
#include "common/util/globales.h"
#include "common/util/textos.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/fila_mostrada.h"
#include "corvanel/base/listas_uso.h"
#include "corvanel/base/operaciones.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/objeto_datos.h"
#include "corvanel/semen/stock_semen.h"

namespace Compras_Semen {
namespace {

// Must stay above the constants built from it: those of one file are initialised in the order of
// their definition, so a later place would have them read a string not yet constructed.
const QString kDelTermo = QStringLiteral(" WHERE N_Entidad = ? AND N_Productor = ? AND N_Termo = ?");

// The values follow the placeholders of kDelTermo. Callers append their own with << to this fresh
// list, in the order of the conditions they add.
QVariantList Termo(qint16 n) { return {N_Entidad_Corriente, N_Productor_Corriente, n}; }

QString Nombre_Termo(qint16 n) {
  // COALESCE covers a tank whose name is Null; a tank without a row still gives Null, which the
  // test below turns into an empty text.
  const QVariant v =
      Base_Datos.Scalar(QStringLiteral("SELECT COALESCE(Termo, '') FROM Termos") + kDelTermo, Termo(n));
  return vb::IsNull(v) ? QString() : v.toString();
}

// True for an empty text as well, so a caller that needs a digit must test for emptiness itself.
bool Solo_Digitos(const QString& texto) {
  return std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The number of an item's box (straws, a bull): none when the text is not
// digits only or does not fit.
std::optional<qint32> Entero_Digitos(const QString& texto) {
  // The digits test comes before the reading, so a sign, a blank or a decimal point gives none:
  // "-5" and "1.5" do, and so does "99999999999", which does not fit in 32 bits.
  if (texto.isEmpty() || !Solo_Digitos(texto)) return std::nullopt;
  const vb::NumberReading<qint32> n = vb::ReadLong(texto);
  return n.ok() ? std::optional<qint32>(n.value) : std::nullopt;
}

// The rows of one invoice of the tank, by its number and centre: a number
// or centre stored Null is the empty one, as the window shows it.
const QString kDe_La_Factura =
    kDelTermo + QStringLiteral(" AND COALESCE(N_Factura, '') = ? AND COALESCE(Centro_Inseminacion, '') = ?");

// Leer_Factura asks for these columns by name, including the five that only identify the row, so
// none can be dropped here alone. The rowid order keeps the items in the order they were inserted.
const QString kFilas_Factura =
    QStringLiteral("SELECT Fecha_Factura, HBA_Toro, Cantidad_Comprada, N_Entidad, N_Productor, N_Termo, N_Factura, "
                   "Centro_Inseminacion FROM Compras_Semen") +
    kDe_La_Factura + QStringLiteral(" ORDER BY rowid");

void Invalidar(qint16 N_Termo) {
  // Without a data tree there is no remembered stock to forget.
  if (ObjetoDatoGlobal) ObjetoDatoGlobal->InvalidarTermo(N_Entidad_Corriente, N_Productor_Corriente, N_Termo);
}

}  // namespace

dao::Recordset Abrir_Factura(qint16 N_Termo, const QString& numero, const QString& centro) {
  return Base_Datos.OpenRecordset(kFilas_Factura, dao::RecordsetType::Dynaset, Termo(N_Termo) << numero << centro);
}

fila_mostrada::Filas Leer_Factura(dao::Recordset& rs) {
  return fila_mostrada::Filas(
      rs, {QStringLiteral("Fecha_Factura"), QStringLiteral("HBA_Toro"), QStringLiteral("Cantidad_Comprada")},
      {QStringLiteral("N_Entidad"), QStringLiteral("N_Productor"), QStringLiteral("N_Termo"), QStringLiteral("N_Factura"),
       QStringLiteral("Centro_Inseminacion")});
}

qint32 Cantidad_Item(const QString& texto) { return Entero_Digitos(texto).value_or(0); }

QString Formato_Numero(const QString& texto) {
  const QString numero = texto.trimmed();
  if (numero.isEmpty() || !Solo_Digitos(numero)) return numero;
  // Counts leading zeros but spares the last digit: "000" becomes "0" and then "00000000".
  // "0001234567890" becomes "1234567890", already longer than 8, and gets no padding.
  qsizetype ceros = 0;
  while (ceros < numero.size() - 1 && numero[ceros] == u'0') ++ceros;
  return numero.mid(ceros).rightJustified(8, u'0');
}

Factura Normalizada(const Factura& factura) {
  Factura f = factura;
  f.Numero = Formato_Numero(factura.Numero);
  f.Centro = factura.Centro.trimmed();
  return f;
}

QString Revisar_HBA(const std::vector<Item>& items, int fila) {
  const QString& texto = items[static_cast<std::size_t>(fila)].HBA;
  if (texto.isEmpty()) return {};
  const std::optional<qint32> toro = Entero_Digitos(texto);
  // Zero or an unreadable number skips the search for repeats and falls to the range message. A
  // repeated number above 999999 is reported as a repeat first.
  if (toro.value_or(0) != 0) {
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
      if (i != fila && items[static_cast<std::size_t>(i)].HBA == texto)
        return QStringLiteral("Ya ingresó el HBA ") + texto + QStringLiteral(" en esta factura");
  }
  if (!toro || *toro < 1 || *toro > 999999)
    return Usar_HBA ? QStringLiteral("El HBA ingresado no es válido") : QStringLiteral("El ID ingresado no es válido");
  return {};
}

QString Revisar_Fecha(const vb::Date& fecha) {
  // Int drops the time of day, so an invoice dated today at 18:00 passes in the morning too.
  if (vb::Int(fecha.serial) <= vb::Int(vb::Today().serial)) return {};
  return QStringLiteral("La fecha de la factura no puede ser mayor a la fecha actual");
}

std::optional<Rechazo> Verificar(const Factura& entrada, qint16 N_Termo, const Factura_Anterior* anterior) {
  // Checks the same form that Guardar stores: " 123 " is tested as "00000123".
  const Factura factura = Normalizada(entrada);
  if (!factura.Fecha) return Rechazo{QStringLiteral("Debe ingresar la fecha de la factura"), Campo::Fecha};
  if (QString mensaje = Revisar_Fecha(*factura.Fecha); !mensaje.isEmpty()) return Rechazo{mensaje, Campo::Fecha};
  if (factura.Numero.isEmpty()) return Rechazo{QStringLiteral("Debe ingresar el número de la factura"), Campo::Numero};
  if (!Solo_Digitos(factura.Numero) && !(anterior && factura.Numero == anterior->Numero))
    return Rechazo{QStringLiteral("El número de la factura sólo puede tener dígitos"), Campo::Numero};
  if (factura.Centro.isEmpty())
    return Rechazo{QStringLiteral("Debe ingresar el centro de inseminación que emitió la factura"), Campo::Centro};
  if (!Funciones::Texto_Alfanumerico(factura.Centro) && !(anterior && factura.Centro == anterior->Centro))
    return Rechazo{QStringLiteral("El centro de inseminación sólo puede tener letras, números y espacios"),
                   Campo::Centro};
  bool alguno = false;
  for (int i = 0; i < static_cast<int>(factura.Items.size()); ++i) {
    // A bull typed twice is reported at its second row, as leaving that row's box does.
    const std::vector<Item> hasta(factura.Items.begin(), factura.Items.begin() + i + 1);
    if (QString mensaje = Revisar_HBA(hasta, i); !mensaje.isEmpty()) return Rechazo{mensaje, Campo::HBA, i};
    // A line with neither quantity nor bull passes, and Guardar skips it. A bull with "0" straws
    // counts as having no quantity and is refused at that box.
    const bool cantidad = Cantidad_Item(factura.Items[i].Cantidad) > 0;
    const bool toro = !factura.Items[i].HBA.isEmpty();
    if (cantidad && !toro) return Rechazo{QStringLiteral("Ingresó una cantidad pero no el HBA"), Campo::HBA, i};
    if (toro && !cantidad) return Rechazo{QStringLiteral("Ingresó un HBA pero no la cantidad"), Campo::Cantidad, i};
    alguno = alguno || cantidad;
  }
  if (!alguno) return Rechazo{QStringLiteral("Debe haber por lo menos un ítem en la factura"), Campo::Cantidad, 0};

  // Runs after the checks on the entered values, so both keys are known to be filled. Zeros are
  // stripped on both sides, which lets a stored "123" meet the entered "00000123".
  dao::Recordset otra = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT N_Factura, Centro_Inseminacion FROM Compras_Semen") + kDelTermo +
          QStringLiteral(" AND LTRIM(N_Factura, '0') = LTRIM(?, '0') COLLATE NOCASE AND TRIM(Centro_Inseminacion) = ? "
                         "COLLATE NOCASE LIMIT 1"),
      Termo(N_Termo) << factura.Numero << factura.Centro);
  // A change that finds its own stored number and centre is not a duplicate.
  if (!otra.Eof() && (!anterior || otra.TextValue(0) != anterior->Numero || otra.TextValue(1) != anterior->Centro))
    return Rechazo{QStringLiteral("Ya está cargada la factura ") + entrada.Numero +
                       QStringLiteral(" del centro de inseminación '") + entrada.Centro + u'\'',
                   Campo::Numero, 0, false};
  return std::nullopt;
}

// Relies on Verificar having passed: the date is dereferenced without a test, and a bull number
// that cannot be read would be stored as 0.
void Guardar(const Factura& entrada, qint16 N_Termo, const Factura_Anterior* anterior) {
  const Factura factura = Normalizada(entrada);
  QString faltantes;
  dao::RunInTransaction(Base_Datos, [&] {
    if (anterior) {
      // With no rows from the load there is nothing to compare, so the invoice is looked up again.
      // Raising inside the lambda makes the transaction undo its work.
      if (anterior->Leidas.Vacia()) {
        dao::Recordset guardada = Abrir_Factura(N_Termo, anterior->Numero, anterior->Centro);
        if (guardada.Eof()) vb::Raise(vb::err::RecordDeleted);
      }
      anterior->Leidas.Comprobar();
    }
    // The routine gets a copy of its own; the inserts below use factura.Centro, so whatever it
    // does to this text does not reach the rows.
    QString centro = factura.Centro;
    CL_Rutinas::Agregar_Centro_Inseminacion(centro);
    if (anterior) {
      // The stored row of each former item, found by its identity as read.
      for (size_t i = 0; i < anterior->Filas.size(); ++i) {
        // Filas and Leidas match by index, so an entry without a bull is passed over in place and
        // the later ones keep their partners.
        if (anterior->Filas[i].HBA == 0) continue;
        // A row read at the load is deleted through its identity. For one beyond those, the bull
        // selects it, and LIMIT 1 leaves a second row of the same bull for its own turn in the
        // loop.
        if (static_cast<qsizetype>(i) < anterior->Leidas.Cantidad())
          anterior->Leidas.At(static_cast<qsizetype>(i)).Borrar();
        else
          Base_Datos.Execute(
              QStringLiteral("DELETE FROM Compras_Semen WHERE rowid = (SELECT rowid FROM Compras_Semen") +
                  kDe_La_Factura + QStringLiteral(" AND HBA_Toro = ? LIMIT 1)"),
              Termo(N_Termo) << anterior->Numero << anterior->Centro << anterior->Filas[i].HBA);
      }
    }
    // Taken once, so the rows of one save share their Fecha_Alta even if midnight passes
    // meanwhile.
    const QVariant hoy = QVariant::fromValue(vb::Today());
    for (const Item& item : factura.Items) {
      const qint32 cantidad = Cantidad_Item(item.Cantidad);
      if (cantidad == 0) continue;
      const qint32 hba = Entero_Digitos(item.HBA).value_or(0);
      CL_Rutinas::Agregar_Stock_Semen(N_Termo, hba, cantidad);
      Base_Datos.Execute(QStringLiteral("INSERT INTO Compras_Semen (N_Entidad, N_Productor, N_Termo, N_Factura, "
                                        "Fecha_Factura, Centro_Inseminacion, HBA_Toro, Cantidad_Comprada, Fecha_Alta) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         Termo(N_Termo) << factura.Numero << QVariant::fromValue(*factura.Fecha) << factura.Centro
                                        << hba << cantidad << hoy);
    }
    // The former straws leave the stock after the new ones have come in, so the new ones can cover
    // them. With 4 left of 10 bought and the item changed to 12, the stock goes 4, 16, 6; taking
    // out 10 first would find only 4.
    if (anterior) {
      for (const Factura_Anterior::Fila& fila : anterior->Filas) {
        if (fila.HBA == 0 || fila.Cantidad < 1) continue;
        // A true result marks a shortage. It does not stop the save: the bull is noted for the
        // message shown later.
        if (CL_Funciones::Descontar_Stock_Semen(N_Termo, fila.HBA, fila.Cantidad))
          faltantes += (Usar_HBA ? QStringLiteral("El Toro con HBA ") : QStringLiteral("El Todo con ID ")) +
                       QString::number(fila.HBA) +
                       QStringLiteral(" tenía menos cantidad en stock que la baja que se solicitó al hacer la "
                                      "modificación") +
                       QChar(13);
      }
      // Has to wait until the former rows are gone, as they would still name the centre. If the
      // change kept the centre, the new rows now name it and it stays in the list.
      QString centroAnterior = anterior->Centro;
      CL_Rutinas::Eliminar_Centro_Inseminacion_Sin_Uso(centroAnterior);
    }
    CL_Rutinas::Registrar_Operacion_Productor(anterior ? Cod_Operacion::Modificacion_Compra_Semen : Cod_Operacion::Alta_Compra_Semen,
              factura.Numero + QStringLiteral("' para el termo ") + Nombre_Termo(N_Termo) +
                  QStringLiteral(" del productor ") + CL_Funciones::Codigo_Productor_Actual(false));
  });
  // Shown after the commit, so that an open dialog does not hold the transaction. An error leaves
  // the function before this point, with no message and no invalidation.
  if (!faltantes.isEmpty()) vb::MsgBox(faltantes, vb::vbInformation | vb::vbOKOnly);
  Invalidar(N_Termo);
}

bool Anular(qint16 N_Termo, const QString& numero, const QString& centro) {
  const QString& delFactura = kDe_La_Factura;
  const QVariantList factura = Termo(N_Termo) << numero << centro;
  // The straws the invoice brought each bull, in the order of its rows.
  QList<qint32> toros;
  // Adds up repeated bulls: rows of 10 and 5 straws ask for 15, which a stock of 12 must refuse
  // although it covers each row alone. The map sorts by HBA, so the order of the rows is kept in
  // toros.
  QMap<qint32, qint64> cantidades;
  {
    dao::Recordset filas = Base_Datos.OpenRecordset(
        QStringLiteral("SELECT HBA_Toro, Cantidad_Comprada FROM Compras_Semen") + delFactura +
            QStringLiteral(" ORDER BY Fecha_Factura NULLS FIRST, rowid"),
        factura);
    for (; !filas.Eof(); filas.MoveNext()) {
      const qint32 hba = filas.IntValue(0);
      if (!cantidades.contains(hba)) toros << hba;
      cantidades[hba] += filas.IntValue(1);
    }
  }
  bool rechazada = false;
  for (qint32 hba : toros) {
    // COALESCE reads a Null quantity as 0, so a Null result here means that the bull has no stock
    // row. The whole list is examined before anything is written, which keeps a refusal from
    // leaving some bulls already reduced.
    const QVariant stock =
        Base_Datos.Scalar(QStringLiteral("SELECT COALESCE(Cantidad_Stock, 0) FROM Stock_Semen") + kDelTermo +
                              QStringLiteral(" AND HBA_Toro = ?"),
                          Termo(N_Termo) << hba);
    if (vb::IsNull(stock))
      vb::MsgBox(QStringLiteral("Hubo algún problema con la base de datos porque no se encontró el stock del toro") +
                     QString::number(hba),
                 vb::vbOKOnly);
    else if (stock.toLongLong() < cantidades.value(hba))
      rechazada = true;
  }
  const QString descripcion = numero + QStringLiteral("' del termo ") + Nombre_Termo(N_Termo) +
                              QStringLiteral(" del productor ") + CL_Funciones::Codigo_Productor_Actual(false);
  dao::RunInTransaction(Base_Datos, [&] {
    // A refused cancellation still runs the transaction, but just to write its log row.
    if (!rechazada) {
      const QString delToro = kDelTermo + QStringLiteral(" AND HBA_Toro = ?");
      for (qint32 hba : toros) {
        const QVariantList toro = Termo(N_Termo) << hba;
        // A bull without a stock row matches nothing here or in the delete below, so its purchase
        // rows can still be cancelled.
        Base_Datos.Execute(
            QStringLiteral("UPDATE Stock_Semen SET Cantidad_Stock = COALESCE(Cantidad_Stock, 0) - ?") +
                delToro,
            QVariantList{cantidades.value(hba)} + toro);
        // Tests the quantity just written: 15 less 15 removes the row, while 20 less 15 keeps it
        // at 5.
        Base_Datos.Execute(QStringLiteral("DELETE FROM Stock_Semen") + delToro + QStringLiteral(" AND Cantidad_Stock = 0"),
                           toro);
      }
      Base_Datos.Execute(QStringLiteral("DELETE FROM Compras_Semen") + delFactura, factura);
      // Must follow the delete above, since the invoice's own rows would otherwise still count as
      // a use of the centre.
      QString centroAnulado = centro;
      CL_Rutinas::Eliminar_Centro_Inseminacion_Sin_Uso(centroAnulado);
    }
    CL_Rutinas::Registrar_Operacion_Productor(Cod_Operacion::Anulacion_Compra_Semen, descripcion);
  });
  // The log row is committed by now, so the refusal stays on record. The stock is unchanged, and
  // the return skips Invalidar.
  if (rechazada) {
    vb::MsgBox(QStringLiteral("No se efectuará baja porque el stock ya había sido usado"), vb::vbOKOnly);
    return false;
  }
  Invalidar(N_Termo);
  return true;
}

}  // namespace Compras_Semen
