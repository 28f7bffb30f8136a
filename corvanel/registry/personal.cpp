/*
 * Lists, stores and deletes two kinds of staff, inspectors and laboratory workers, with one set of
 * functions. A descriptor for each kind supplies the table, number column, column suffix, result
 * set and opener, and the SQL is composed from it. Saves and deletes write in one transaction of
 * Base_Datos, then reopen that kind's result set and create the data object again. The list and
 * the repeated-name questions work on the open result set instead of querying the table.
 */
#include "corvanel/registry/personal.h"

#include <algorithm>

#include "common/dao/transaction.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_strings.h"
#include "common/platform/vb_variant.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/listas_uso.h"
#include "corvanel/base/operaciones.h"
#include "corvanel/model/objeto_datos.h"
#include "corvanel/registry/organizacion.h"

namespace Registro {
namespace {

using CL_Rutinas::Campo_Texto;

// Holds the addresses of the global result set and its flag, so users of the descriptor see their
// state at the time of use, also after a reopening.
const Clase_Personal kInspectores{"Inspectores", "N_Inspector", "Insp", "Inspector",
                                  &Rs_Inspectores, &Hay_Inspectores, &CL_Rutinas::Abrir_Inspectores};
const Clase_Personal kLaboratoristas{"Laboratoristas", "N_Laboratorista", "Lab", "Laboratorista",
                                     &Rs_Laboratoristas, &Hay_Laboratoristas, &CL_Rutinas::Abrir_Laboratoristas};

QString Tabla(Tipo_Personal tipo) { return QString::fromLatin1(Clase(tipo).Tabla); }
QString Numero(Tipo_Personal tipo) { return QString::fromLatin1(Clase(tipo).Campo_Numero); }

// The stored name, province and locality of the person; 3167 when gone.
struct Guardado {
  QString Nombre, Provincia, Localidad;
};
Guardado Leer_Guardado(Tipo_Personal tipo, qint32 numero) {
  dao::Recordset rs = Base_Datos.OpenRecordset(
      QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ?")
          .arg(Columna_Personal(tipo, "Nombre"), Columna_Personal(tipo, "Provincia"),
               Columna_Personal(tipo, "Localidad"), Tabla(tipo), Numero(tipo)),
      dao::RecordsetType::Snapshot, {numero});
  // Both callers run this inside their transaction and ahead of their own writes, so a missing
  // person ends the work with nothing stored.
  if (rs.Eof()) vb::Raise(vb::err::RecordDeleted);
  Guardado g{rs.TextValue(0), rs.TextValue(1), rs.TextValue(2)};
  rs.Close();
  return g;
}

}  // namespace

const Clase_Personal& Clase(Tipo_Personal tipo) {
  // Whatever is not Inspector gets the laboratory descriptor, so a third kind would need its own
  // case here.
  return tipo == Tipo_Personal::Inspector ? kInspectores : kLaboratoristas;
}

QString Columna_Personal(Tipo_Personal tipo, const char* nombre) {
  return QString::fromLatin1(nombre) + QLatin1Char('_') + QString::fromLatin1(Clase(tipo).Sufijo);
}

// ---- The lists.

QString Texto_Documento(const QVariant& Tipo_Doc, const QVariant& N_Doc) {
  // Null, absent and 0 all count as no document and give an empty text.
  const double numero = vb::IsNull(N_Doc) || !N_Doc.isValid() ? 0 : N_Doc.toDouble();
  if (numero == 0) return {};
  // Made whole first because QString::number turns a large double into exponent form: 12345678
  // would come out as 1.23457e+07.
  const QString cifras = QString::number(static_cast<qint64>(numero));
  static const char* const kPalabras[] = {"DNI", "LE", "LC", "Otro"};
  const int tipo = vb::IsNull(Tipo_Doc) || !Tipo_Doc.isValid() ? -1 : Tipo_Doc.toInt();
  // Keeps the index within the four words. Type 0 gives "DNI 12345678"; a Null type, turned into
  // -1, gives the digits alone.
  if (tipo < 0 || tipo > 3) return cifras;
  return QString::fromLatin1(kPalabras[tipo]) + QLatin1Char(' ') + cifras;
}

std::vector<Fila_Personal> Filas_Personal(Tipo_Personal tipo) {
  std::vector<Fila_Personal> filas;
  const Clase_Personal& clase = Clase(tipo);
  dao::Recordset& rs = *clase.Conjunto;
  if (!*clase.Hay || rs.IsNothing() || rs.RecordCount() == 0) return filas;
  const int numero = rs.FieldIndex(Numero(tipo));
  const auto campo = [&](const char* nombre) { return rs.FieldIndex(Columna_Personal(tipo, nombre)); };
  const int nombre = campo("Nombre"), direccion = campo("Direccion"), telefono = campo("Telefono");
  const int tipoDoc = rs.FieldIndex(QStringLiteral("Tipo_Doc")), nDoc = rs.FieldIndex(QStringLiteral("N_Doc"));
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    // The cells are name, address, document and telephone; the sort below relies on the name being
    // first.
    filas.push_back({CL_Rutinas::Campo_Long(rs.Value(numero)),
                     {Campo_Texto(rs.Value(nombre)), Campo_Texto(rs.Value(direccion)),
                      Texto_Documento(rs.Value(tipoDoc), rs.Value(nDoc)), Campo_Texto(rs.Value(telefono))}});
  }
  // A stable sort keeps persons of equal name in the order of the result set.
  std::stable_sort(filas.begin(), filas.end(), [](const Fila_Personal& a, const Fila_Personal& b) {
    return vb::StrComp(a.Celdas[0], b.Celdas[0], true) < 0;
  });
  return filas;
}

// ---- Deletes.

bool Inspector_En_Tambos(qint32 N_Inspector) {
  return Existe(QStringLiteral("SELECT 1 FROM Tambos WHERE N_Inspector = ? LIMIT 1"), {N_Inspector});
}

bool Eliminar_Personal(Tipo_Personal tipo, qint32 numero) {
  const bool inspector = tipo == Tipo_Personal::Inspector;
  // Declared outside the transaction because it is also the result: true when the person was
  // hidden, false when deleted.
  bool oculto = false;
  dao::RunInTransaction(Base_Datos, [&] {
    // Read first, since the log text needs the name and the clean-up needs the place after the row
    // is gone.
    const Guardado g = Leer_Guardado(tipo, numero);
    // Done whether the row is then hidden or deleted, so no farm keeps the number of an inspector
    // who has left.
    if (inspector)
      Base_Datos.Execute(QStringLiteral("UPDATE Tambos SET N_Inspector = -1 WHERE N_Inspector = ?"), {numero});
    // A person who appears in Controles is only hidden, so those records still find their row. The
    // same column name is used in both tables.
    oculto = Existe(QStringLiteral("SELECT 1 FROM Controles WHERE %1 = ? LIMIT 1").arg(Numero(tipo)), {numero});
    if (oculto) {
      Base_Datos.Execute(QStringLiteral("UPDATE %1 SET Oculto = 1 WHERE %2 = ?").arg(Tabla(tipo), Numero(tipo)),
                         {numero});
    } else {
      Base_Datos.Execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(Tabla(tipo), Numero(tipo)), {numero});
      // Not needed for a hidden person, whose row remains and still uses its province and
      // locality.
      CL_Rutinas::Eliminar_Localidad_Sin_Uso(g.Provincia, g.Localidad);
      CL_Rutinas::Eliminar_Provincia_Sin_Uso(g.Provincia);
    }
    QString descripcion;
    if (inspector)
      descripcion = QStringLiteral("Baja del Inspector '") + g.Nombre + QLatin1Char('\'');
    else if (oculto)
      descripcion = QStringLiteral("Se ocultó el laboratorista '") + g.Nombre + QLatin1Char('\'');
    else
      descripcion = QStringLiteral("Baja del laboratorista ") + g.Nombre;
    Registrar_Cambio(Cod_Operacion::Baja_Personal, descripcion);
  });
  Clase(tipo).Abrir();
  CL_Rutinas::Crear_Objeto_Datos();
  return oculto;
}

// ---- Saves.

qint32 Numero_Nuevo_Personal(Tipo_Personal tipo) {
  // MAX over an empty table gives Null, so the first number is 0 + 1 = 1. Hidden persons still
  // count, so their numbers are not given out again.
  const QVariant mayor = Base_Datos.Scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(Numero(tipo), Tabla(tipo)));
  return (mayor.isValid() && !vb::IsNull(mayor) ? mayor.toInt() : 0) + 1;
}

qint32 Guardar_Personal(Tipo_Personal tipo, bool modificando, qint32 numero, const Datos_Personal& d,
                        const std::function<void()>& comprobar) {
  const bool inspector = tipo == Tipo_Personal::Inspector;
  // These 8 columns and the 8 values below must stay in the same order.
  QStringList columnas;
  for (const char* c : {"Nombre", "Direccion", "Localidad", "Provincia", "Codigo_Postal", "Telefono"})
    columnas << Columna_Personal(tipo, c);
  columnas << QStringLiteral("Tipo_Doc") << QStringLiteral("N_Doc");
  const QVariantList valores{d.Nombre,          d.Direccion, d.Localidad, d.Provincia,
                             d.Codigo_Postal,   d.Telefono,  d.Tipo_Doc,  d.N_Doc};
  dao::RunInTransaction(Base_Datos, [&] {
    Guardado anterior;
    if (modificando) {
      if (comprobar) comprobar();
      // Raises 3167 for a missing row and keeps the old place for the clean-up after the UPDATE.
      anterior = Leer_Guardado(tipo, numero);
      QStringList asignaciones;
      for (const QString& c : columnas) asignaciones << c + QStringLiteral(" = ?");
      Base_Datos.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                             .arg(Tabla(tipo), asignaciones.join(QStringLiteral(", ")), Numero(tipo)),
                         valores + QVariantList{numero});
    } else {
      // Overwrites the number passed in, which has no effect for a new person. Reading the maximum
      // and inserting belong to the same transaction.
      numero = Numero_Nuevo_Personal(tipo);
      // Thrown before the INSERT, so nothing is stored once the numbers run out.
      if (numero > kNumero_Maximo_Personal) throw Numero_Agotado();
      QStringList marcas;
      // Goes one past the column count because the number column is added in front: 8 columns need
      // 9 markers.
      for (int i = 0; i <= columnas.size(); ++i) marcas << QStringLiteral("?");
      Base_Datos.Execute(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4)")
                             .arg(Tabla(tipo), Numero(tipo), columnas.join(QStringLiteral(", ")),
                                  marcas.join(QStringLiteral(", "))),
                         QVariantList{numero} + valores);
    }
    CL_Rutinas::Agregar_Provincia(d.Provincia);
    CL_Rutinas::Agregar_Localidad(d.Provincia, d.Localidad);
    if (modificando) {
      CL_Rutinas::Eliminar_Localidad_Sin_Uso(anterior.Provincia, anterior.Localidad);
      CL_Rutinas::Eliminar_Provincia_Sin_Uso(anterior.Provincia);
    }
    // Only an inspector's save is logged here; a laboratory worker's leaves no entry.
    if (inspector)
      Registrar_Cambio(modificando ? Cod_Operacion::Modificacion_Inspector : Cod_Operacion::Alta_Inspector,
                (modificando ? QStringLiteral("Modif. de datos del Inspector '") : QStringLiteral("Alta del Inspector '")) +
                    d.Nombre);
  });
  Clase(tipo).Abrir();
  CL_Rutinas::Crear_Objeto_Datos();
  // For a new person this is the number assigned inside the transaction.
  return numero;
}

QStringList Preguntas_Personal_Repetido(Tipo_Personal tipo, const QString& apellido, const QString& nombres,
                                        qint32 editado, const std::optional<QString>& entidad) {
  const Clase_Personal& clase = Clase(tipo);
  if (!*clase.Hay || clase.Conjunto->IsNothing()) return {};
  std::optional<qint32> excluido;
  // Assigned numbers start at 1, so 0 or less means that nobody is being edited and no stored
  // person is left out.
  if (editado > 0) excluido = editado;
  return Preguntas_Nombre_Repetido({clase.Conjunto, Columna_Personal(tipo, "Nombre"), Numero(tipo), excluido,
                                    QString::fromLatin1(clase.Palabra)},
                                   apellido, nombres, entidad);
}

}  // namespace Registro
