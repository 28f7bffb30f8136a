/*
 * Adds names to the look-up recordsets and deletes them again once no stored row holds them. An
 * addition opens its list, searches it with Buscar and appends through Agregar_Fila, which drops a
 * value too long for its column without telling the caller. A removal first queries the data
 * tables through En_Uso and touches the list only when nothing is found. The recordsets are
 * globals shared with other code, and the searches move their current row. The producer-bound
 * routines also depend on N_Entidad_Corriente and N_Productor_Corriente being set beforehand.
 */
#include "corvanel/base/listas_uso.h"

#include <QDate>

#include "common/dao/database.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_strings.h"
#include "common/platform/vb_variant.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"

namespace {

// Makes the first row whose field equals the value current; whether there is one.
bool Buscar(dao::Recordset& rs, const QString& campo, const QVariant& valor) {
  // The value is bound to the `?`, so a name such as O'Higgins needs no escaping. The field name
  // is joined in as text and has to be a column name fixed in the code.
  rs.FindFirst(QStringLiteral("[") + campo + QStringLiteral("] = ?"), {valor});
  return !rs.NoMatch();
}

// Delete acts on the current row, which Buscar has just set; without a match nothing is deleted.
void Eliminar_Si_Esta(dao::Recordset& rs, const QString& campo, const QVariant& valor) {
  if (Buscar(rs, campo, valor)) rs.Delete();
}

// Whether the text fits the list's field. A name longer than that (another
// program wrote it into the row that uses it) stays out of the list; that
// row keeps it whole.
bool Cabe(const dao::Recordset& rs, const QString& campo, const QVariant& valor) {
  // Only a text field with a positive size sets a limit, and Null fits anywhere. With a size of
  // 30, a name of 30 characters passes and one of 31 does not.
  const dao::Field f = rs.Fields(campo);
  return f.Type() != dao::DataType::Text || f.Size() <= 0 || vb::IsNull(valor) || valor.toString().size() <= f.Size();
}

void Agregar_Fila(dao::Recordset& rs, std::initializer_list<std::pair<const char*, QVariant>> valores) {
  // Every value is checked before AddNew, so a refusal leaves no half-filled new row pending in
  // the recordset. One value that does not fit keeps the whole row out.
  for (const auto& [campo, valor] : valores)
    if (!Cabe(rs, QString::fromLatin1(campo), valor)) return;
  rs.AddNew();
  for (const auto& [campo, valor] : valores) rs.SetValue(QString::fromLatin1(campo), valor);
  rs.Update();
}

// Whether a row of `tabla` meets the condition (with its `?` values).
bool En_Uso(const char* tabla, const QString& condicion, const QVariantList& valores) {
  // One matching row is enough to prove a use, hence LIMIT 1. No row, or a Null result, counts as
  // not in use.
  const QVariant fila = Base_Datos.Scalar(
      QStringLiteral("SELECT 1 FROM ") + QString::fromLatin1(tabla) + QStringLiteral(" WHERE ") + condicion +
          QStringLiteral(" LIMIT 1"),
      valores);
  return fila.isValid() && !vb::IsNull(fila);
}

// The condition that a column holds a name, compared as names are: without
// regard to case.
QString Nombre_Igual(const char* columna) { return QString::fromLatin1(columna) + QStringLiteral(" = ? COLLATE ES"); }

// Goes after a condition of the caller's, so its two values, which Productor() gives in this same
// order, must follow the caller's own value in the list.
const QString kDel_Productor = QStringLiteral(" AND N_Entidad = ? AND N_Productor = ?");
QVariantList Productor() { return {N_Entidad_Corriente, N_Productor_Corriente}; }

}  // namespace

namespace CL_Rutinas {

void Agregar_Provincia(const QString& provincia) {
  // Trimming serves only this blank test: the name is searched and stored with the blanks it came
  // with, unlike a centre's.
  if (vb::Trim(provincia).isEmpty()) return;
  Abrir_Provincias();
  if (!Buscar(Rs_Provincias, QStringLiteral("Nombre_Provincia"), provincia))
    Agregar_Fila(Rs_Provincias, {{"Nombre_Provincia", provincia}});
}

void Agregar_Localidad(const QString& provincia, const QString& localidad) {
  if (vb::Trim(provincia).isEmpty() || vb::Trim(localidad).isEmpty()) return;
  // The search below compares the locality's name alone; the province enters only through this
  // opening.
  Abrir_Localidades(provincia);
  if (!Buscar(Rs_Localidades, QStringLiteral("Nombre_Localidad"), localidad))
    Agregar_Fila(Rs_Localidades, {{"Nombre_Provincia", provincia}, {"Nombre_Localidad", localidad}});
}

void Agregar_Establecimiento(const QString& Nombre_Est, const QString& Prefijo_Est) {
  if (vb::Trim(Nombre_Est).isEmpty()) return;
  Abrir_Establecimientos();
  const QString prefijo = QStringLiteral("Prefijo_Est");
  if (!Buscar(Rs_Establecimientos, QStringLiteral("Nombre_Est"), Nombre_Est)) {
    // An empty prefix is stored as Null. A prefix too long for its field keeps the new
    // establishment out altogether, whereas for one already listed it merely leaves the old prefix
    // in place.
    Agregar_Fila(Rs_Establecimientos, {{"N_Entidad", N_Entidad_Corriente},
                                       {"N_Productor", N_Productor_Corriente},
                                       {"Nombre_Est", Nombre_Est},
                                       {"Prefijo_Est", Prefijo_Est.isEmpty() ? vb::Null() : QVariant(Prefijo_Est)},
                                       {"Fecha_Alta", QVariant::fromValue(vb::Today())}});
  } else if (!vb::Trim(Prefijo_Est).isEmpty() && Cabe(Rs_Establecimientos, prefijo, Prefijo_Est)) {
    const QVariant actual = Rs_Establecimientos.Value(prefijo);
    // The comparison is exact, so a change from "ab" to "AB" is written, while an unchanged prefix
    // costs no write.
    if (!actual.isValid() || vb::IsNull(actual) || actual.toString() != Prefijo_Est) {
      // Edit works on the row Buscar made current, so nothing may move the recordset between that
      // search and Update.
      Rs_Establecimientos.Edit();
      Rs_Establecimientos.SetValue(prefijo, Prefijo_Est);
      Rs_Establecimientos.Update();
    }
  }
  Rs_Establecimientos.Close();
}

void Agregar_Centro_Inseminacion(QString& centro) {
  // Written back through the reference, so that a caller who then saves its row with this variable
  // stores the same text as the list.
  centro = vb::Trim(centro);
  if (centro.isEmpty()) return;
  Abrir_Centros_Inseminacion();
  if (!Buscar(Rs_Centros_Inseminacion, QStringLiteral("Centro_Inseminacion"), centro))
    Agregar_Fila(Rs_Centros_Inseminacion, {{"Centro_Inseminacion", centro}});
  Rs_Centros_Inseminacion.Close();
}

void Eliminar_Provincia_Sin_Uso(const QString& provincia) {
  if (provincia.isEmpty()) return;
  // No producer filter here: a row of any producer in one of the three tables keeps the province.
  for (const auto& [tabla, columna] : {std::pair{"Entidades", "Provincia_Ent"}, std::pair{"Productores", "Provincia_Prod"},
                                        std::pair{"Tambos", "Provincia_Tambo"}})
    if (En_Uso(tabla, Nombre_Igual(columna), {provincia})) return;
  Abrir_Provincias();
  Eliminar_Si_Esta(Rs_Provincias, QStringLiteral("Nombre_Provincia"), provincia);
}

void Eliminar_Localidad_Sin_Uso(const QString& provincia, const QString& localidad) {
  if (localidad.isEmpty()) return;
  // Locality and province must match in the same row: a locality of the same name in another
  // province does not keep this one.
  const auto usada = [&](const char* tabla, const char* columnaLocalidad, const char* columnaProvincia) {
    return En_Uso(tabla, Nombre_Igual(columnaLocalidad) + QStringLiteral(" AND ") + Nombre_Igual(columnaProvincia),
                  {localidad, provincia});
  };
  if (usada("Entidades", "Localidad_Ent", "Provincia_Ent") || usada("Productores", "Localidad_Prod", "Provincia_Prod") ||
      usada("Tambos", "Localidad_Tambo", "Provincia_Tambo"))
    return;
  Abrir_Localidades(provincia);
  Eliminar_Si_Esta(Rs_Localidades, QStringLiteral("Nombre_Localidad"), localidad);
}

void Eliminar_Establecimiento_Sin_Uso(const QString& Nombre_Est) {
  if (Nombre_Est.isEmpty()) return;
  // The values bind in the order name, entity, producer, as the placeholders stand in the joined
  // condition.
  if (En_Uso("Tambos", Nombre_Igual("Nombre_Est") + kDel_Productor, QVariantList{Nombre_Est} + Productor())) return;
  Abrir_Establecimientos();
  Eliminar_Si_Esta(Rs_Establecimientos, QStringLiteral("Nombre_Est"), Nombre_Est);
  Rs_Establecimientos.Close();
}

void Eliminar_Centro_Inseminacion_Sin_Uso(QString& centro) {
  centro = vb::Trim(centro);
  if (centro.isEmpty()) return;
  // A centre is a name of the whole database: the purchases of every
  // producer keep it.
  if (En_Uso("Compras_Semen", Nombre_Igual("Centro_Inseminacion"), {centro})) return;
  Abrir_Centros_Inseminacion();
  Eliminar_Si_Esta(Rs_Centros_Inseminacion, QStringLiteral("Centro_Inseminacion"), centro);
  Rs_Centros_Inseminacion.Close();
}

void Eliminar_Origen_Sin_Uso(qint32 Cod_Origen) {
  if (En_Uso("Animales", QStringLiteral("Cod_Origen = ?") + kDel_Productor, QVariantList{Cod_Origen} + Productor()))
    return;
  if (Rs_Origenes_Animales.IsNothing()) Abrir_Origenes_Animales();
  // Only an origin of the current producer, even when the origins were last
  // opened for another one.
  Rs_Origenes_Animales.FindFirst(QStringLiteral("Cod_Origen = ? And N_Entidad = ? And N_Productor = ?"),
                                 QVariantList{Cod_Origen} + Productor());
  if (Rs_Origenes_Animales.NoMatch()) return;
  Rs_Origenes_Animales.Delete();
  // Opened anew so that what was loaded from the origins before the deletion is refreshed; the
  // early returns above leave the list unchanged and need no reopening.
  Abrir_Origenes_Animales();
}

}  // namespace CL_Rutinas
