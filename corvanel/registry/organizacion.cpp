/*
 * Maintains the tree of entities, producers and farms in Base_Datos: counts for the lists, checks
 * ahead of a save, then the saves and deletes. The current entity, producer and farm numbers are
 * shared globals; they feed the queries as parameters and steer the CL_Rutinas openers, so code
 * that changes them for a moment has to put them back. A save or delete composes its SQL from a
 * level's table description and writes in one transaction. Only when that has succeeded are the
 * current number moved, the result sets reopened and the data tree refreshed.
 */
#include "corvanel/registry/organizacion.h"

#include <limits>

#include "common/dao/transaction.h"
#include "common/platform/dialogs.h"
#include "common/platform/safe_number.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_strings.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/listas_uso.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/operaciones.h"
#include "corvanel/model/objeto_datos.h"

namespace Registro {
namespace {

using CL_Rutinas::Campo_Long;
using CL_Rutinas::Campo_Texto;

// Keeps the current entity, producer and farm numbers and puts them back.
class Contexto_Guardado {
 public:
  Contexto_Guardado() : e_(N_Entidad_Corriente), p_(N_Productor_Corriente), t_(N_Tambo_Corriente) {}
  // Runs on every way out of the scope, an exception from an opener included. Only the three
  // numbers go back, not the result sets opened in the meantime.
  ~Contexto_Guardado() {
    N_Entidad_Corriente = e_;
    N_Productor_Corriente = p_;
    N_Tambo_Corriente = t_;
  }
  Contexto_Guardado(const Contexto_Guardado&) = delete;
  Contexto_Guardado& operator=(const Contexto_Guardado&) = delete;

 private:
  int e_, p_, t_;
};

// The numbers of a result set's rows, from its first row to its end.
template <class Accion>
void Recorrer_Numeros(dao::Recordset& rs, const QString& campo, Accion accion) {
  // MoveFirst is reached only with at least one row; an absent or empty result set yields no
  // calls.
  if (rs.IsNothing() || rs.RecordCount() == 0) return;
  // The column is looked up by name once and then read by position. The walk ends with the result
  // set at Eof, so a caller that needs a current row afterwards must place it.
  const int indice = rs.FieldIndex(campo);
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) accion(rs.IntValue(indice));
}

// Counts per key of "SELECT key, COUNT(*) … GROUP BY key".
std::map<int, qint32> Contar(const QString& sql, const QVariantList& valores = {}) {
  // The first column has to be the key and the second the count. A key without rows forms no group
  // and is missing from the map, so callers turn a missing key into 0.
  std::map<int, qint32> cuentas;
  dao::Recordset rs = Base_Datos.OpenRecordset(sql, dao::RecordsetType::Snapshot, valores);
  for (; !rs.Eof(); rs.MoveNext()) cuentas[rs.IntValue(0)] = rs.IntValue(1);
  rs.Close();
  return cuentas;
}

// The table of an organisation level as the editors and deletes write it.
struct Tabla_Nivel {
  const char* tabla;
  const char* sufijo;  // of the name and address columns: "Ent", "Prod", "Tambo"
  // The order is a contract: key values are bound in this order by Donde's markers and read by
  // position in Registrar.
  QStringList claves;  // key columns, parents first
};

const Tabla_Nivel kEntidades{"Entidades", "Ent", {QStringLiteral("N_Entidad")}};
const Tabla_Nivel kProductores{"Productores", "Prod", {QStringLiteral("N_Entidad"), QStringLiteral("N_Productor")}};
const Tabla_Nivel kTambos{"Tambos", "Tambo",
                          {QStringLiteral("N_Entidad"), QStringLiteral("N_Productor"), QStringLiteral("N_Tambo")}};

// The stem "Provincia" with the suffix "Prod" gives Provincia_Prod.
QString Columna(const Tabla_Nivel& t, const char* nombre) {
  return QString::fromLatin1(nombre) + QLatin1Char('_') + QString::fromLatin1(t.sufijo);
}

// For kProductores this gives " WHERE N_Entidad = ? AND N_Productor = ?". There is one marker per
// key, so the bound key values must be as many and in the same order.
QString Donde(const Tabla_Nivel& t) {
  QStringList partes;
  for (const QString& clave : t.claves) partes << clave + QStringLiteral(" = ?");
  return QStringLiteral(" WHERE ") + partes.join(QStringLiteral(" AND "));
}

// The province and locality of the row; 3167 when the row is gone.
void Leer_Lugar(const Tabla_Nivel& t, const QVariantList& claves, QString& provincia, QString& localidad) {
  // Table and column names are put in as text because markers can stand only for values; the key
  // values are bound.
  dao::Recordset rs = Base_Datos.OpenRecordset(QStringLiteral("SELECT %1, %2 FROM %3")
                                                   .arg(Columna(t, "Provincia"), Columna(t, "Localidad"),
                                                        QString::fromLatin1(t.tabla)) +
                                                   Donde(t),
                                               dao::RecordsetType::Snapshot, claves);
  if (rs.Eof()) vb::Raise(vb::err::RecordDeleted);
  provincia = rs.TextValue(0);
  localidad = rs.TextValue(1);
  rs.Close();
}

// Fills as many levels as there are keys: a producer's log row gets entity and producer and leaves
// N_Tambo at its default. It is called inside the caller's transaction, so the log row stands or
// falls with the change.
void Registrar(qint16 codigo, const QVariantList& claves) {
  COperacion operacion;
  operacion.Cod_Oper = codigo;
  if (claves.size() > 0) operacion.N_Entidad = static_cast<qint16>(claves[0].toInt());
  if (claves.size() > 1) operacion.N_Productor = static_cast<qint16>(claves[1].toInt());
  if (claves.size() > 2) operacion.N_Tambo = static_cast<qint16>(claves[2].toInt());
  CL_Rutinas::Registrar_Operacion(operacion);
}

// Deletes a row with its dependants, logs it and removes the names nobody
// uses (for a farm also its establishment name), in one transaction.
void Eliminar_Fila(const Tabla_Nivel& t, const QVariantList& claves, qint16 codigo) {
  // Compares addresses, not contents: a copy of kTambos would not be taken for the farm level, and
  // its establishment name would be left out of the clean-up.
  const bool tambo = &t == &kTambos;
  dao::RunInTransaction(Base_Datos, [&] {
    QString provincia, localidad, establecimiento;
    // The names have to be read before the DELETE, since the row that holds them is gone
    // afterwards.
    Leer_Lugar(t, claves, provincia, localidad);
    if (tambo)
      establecimiento =
          Campo_Texto(Base_Datos.Scalar(QStringLiteral("SELECT Nombre_Est FROM Tambos") + Donde(t), claves));
    // No row deleted means it is no longer there; raising here ends the transaction before
    // anything is logged.
    if (Base_Datos.Execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t.tabla) + Donde(t), claves) == 0)
      vb::Raise(vb::err::RecordDeleted);
    Registrar(codigo, claves);
    // Comes after the DELETE, because until then the row itself would still be using its names.
    CL_Rutinas::Eliminar_Localidad_Sin_Uso(provincia, localidad);
    CL_Rutinas::Eliminar_Provincia_Sin_Uso(provincia);
    if (tambo) CL_Rutinas::Eliminar_Establecimiento_Sin_Uso(establecimiento);
  });
}

// Stores an entity or producer row and what goes with it (see Guardar_*).
void Guardar_Fila(const Tabla_Nivel& t, bool modificando, const QVariantList& claves, const QString& nombre,
                  const Domicilio& d, const QVariantList& otrasColumnas, const QVariantList& otrosValores,
                  qint16 codigo, const std::function<void()>& comprobar) {
  // Columns and values run in parallel, so a column added here needs its value at the same
  // position in the list below.
  QStringList columnas{Columna(t, "Nombre"),    Columna(t, "Direccion"),     Columna(t, "Localidad"),
                       Columna(t, "Provincia"), Columna(t, "Codigo_Postal"), Columna(t, "Telefono")};
  QVariantList valores{nombre, d.Direccion, d.Localidad, d.Provincia, d.Codigo_Postal, d.Telefono};
  // The extra columns come with their full names and get no suffix. An entity passes one, a
  // producer none.
  for (const QVariant& c : otrasColumnas) columnas << c.toString();
  valores << otrosValores;
  dao::RunInTransaction(Base_Datos, [&] {
    QString provinciaAnterior, localidadAnterior;
    const QString tabla = QString::fromLatin1(t.tabla);
    if (modificando) {
      // An empty function is allowed and skips the check. It runs ahead of the first write, so if
      // it throws the row is untouched.
      if (comprobar) comprobar();
      // Takes the old names before the UPDATE overwrites them, for the clean-up at the end. It
      // also catches a missing row, as the count of rows updated is not looked at.
      Leer_Lugar(t, claves, provinciaAnterior, localidadAnterior);
      QStringList asignaciones;
      for (const QString& c : columnas) asignaciones << c + QStringLiteral(" = ?");
      // Markers are filled from left to right, first those of SET and then those of WHERE, hence
      // values before keys. The key columns are not assigned, so a change cannot renumber a row.
      Base_Datos.Execute(QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") +
                             asignaciones.join(QStringLiteral(", ")) + Donde(t),
                         valores + claves);
    } else {
      // Keys, columns and entry date must keep the order of the value list below. An entity has 1
      // + 7 + 1 columns and a producer 2 + 6 + 1, so both get 9 markers.
      const QStringList todas = t.claves + columnas + QStringList{QStringLiteral("Fecha_Alta")};
      QStringList marcas;
      for (qsizetype i = 0; i < todas.size(); ++i) marcas << QStringLiteral("?");
      Base_Datos.Execute(QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") +
                             todas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                             marcas.join(QStringLiteral(", ")) + QStringLiteral(")"),
                         claves + valores + QVariantList{QVariant::fromValue(vb::Today())});
    }
    CL_Rutinas::Agregar_Provincia(d.Provincia);
    CL_Rutinas::Agregar_Localidad(d.Provincia, d.Localidad);
    Registrar(codigo, claves);
    // Only a change can leave names behind. If the place stayed the same, the row just written
    // still uses it and the names remain.
    if (modificando) {
      CL_Rutinas::Eliminar_Localidad_Sin_Uso(provinciaAnterior, localidadAnterior);
      CL_Rutinas::Eliminar_Provincia_Sin_Uso(provinciaAnterior);
    }
  });
}

// Does nothing while there is no data object to refresh.
void Recargar_Datos_Generales() {
  if (ObjetoDatoGlobal) ObjetoDatoGlobal->RecargarDatosGenerales();
}

// Whether the current row of the result set is the one edited.
bool Es_El_Editado(const dao::Recordset& rs, const QString& campo, int corriente, bool modificando) {
  // A new record has no row of its own, so without `modificando` a hit always belongs to somebody
  // else.
  return modificando && Campo_Long(rs.Value(campo)) == corriente;
}

}  // namespace

// ---- Counts.

std::map<int, Cantidades_Entidad> Cantidades_Por_Entidad() {
  std::map<int, Cantidades_Entidad> cantidades;
  // One grouped query covers all entities; the loop then picks each count by number.
  const std::map<int, qint32> tambos =
      Contar(QStringLiteral("SELECT N_Entidad, COUNT(*) FROM Tambos GROUP BY N_Entidad"));
  std::map<int, qint32> productores;
  if (Usar_Programa_Para <= 2)
    productores = Contar(QStringLiteral("SELECT N_Entidad, COUNT(*) FROM Productores GROUP BY N_Entidad"));
  std::vector<int> entidades;
  // Collecting the numbers first finishes the walk over Rs_Entidades before an opener runs, so an
  // opener cannot disturb the iteration.
  Recorrer_Numeros(Rs_Entidades, QStringLiteral("N_Entidad"), [&](int e) { entidades.push_back(e); });
  for (int e : entidades) {
    // Creates the entry, so an entity with no producers and no farms is still listed, with zeros.
    Cantidades_Entidad& c = cantidades[e];
    c.Tambos = tambos.count(e) ? tambos.at(e) : 0;
    if (Usar_Programa_Para <= 2) {
      c.Productores = productores.count(e) ? productores.at(e) : 0;
    } else {
      // One producer at most: the opener's own choice.
      const Contexto_Guardado contexto;
      // Abrir_Productores takes no argument and works from the current numbers, so the entity is
      // made current for this pass; the guard declared above restores it when the pass ends.
      N_Entidad_Corriente = e;
      CL_Rutinas::Abrir_Productores();
      c.Productores = Hay_Productores ? static_cast<qint32>(Rs_Productores.RecordCount()) : 0;
    }
  }
  return cantidades;
}

std::map<int, qint32> Tambos_Por_Productor() {
  std::map<int, qint32> cantidades;
  std::vector<int> productores;
  Recorrer_Numeros(Rs_Productores, QStringLiteral("N_Productor"), [&](int p) { productores.push_back(p); });
  std::map<int, qint32> todos;
  // Limited to the current entity because producer numbers are unique only within one; without the
  // condition, the farms of equally numbered producers would be added together.
  if (Usar_Programa_Para != 4)
    todos = Contar(QStringLiteral("SELECT N_Productor, COUNT(*) FROM Tambos WHERE N_Entidad = ? GROUP BY N_Productor"),
                   {N_Entidad_Corriente});
  for (int p : productores) {
    if (Usar_Programa_Para != 4) {
      cantidades[p] = todos.count(p) ? todos.at(p) : 0;
    } else {
      const Contexto_Guardado contexto;
      N_Productor_Corriente = p;
      CL_Rutinas::Abrir_Tambos();
      cantidades[p] = Hay_Tambos ? static_cast<qint32>(Rs_Tambos.RecordCount()) : 0;
    }
  }
  return cantidades;
}

bool Entidad_Tiene_Tambos(int N_Entidad) {
  // The constant 1 is never Null, so Existe is true exactly when a row is found; LIMIT 1 ends the
  // search at the first farm.
  return Existe(QStringLiteral("SELECT 1 FROM Tambos WHERE N_Entidad = ? LIMIT 1"), {N_Entidad});
}

// ---- Checks.

qint32 Numero_Escrito(const QString& texto) {
  const vb::NumberReading<double> leido = vb::ReadVal(texto);
  // Too large for any number: as large as a number may be.
  if (leido.status == vb::NumberStatus::OutOfRange) return 2147483647;
  const double valor = leido.value;
  // The limits are compared as doubles before the cast, since casting a double outside the range
  // of qint32 is undefined. Within it the cast cuts toward zero: 12.9 gives 12 and -3.7 gives -3,
  // while 3000000000 is held at 2147483647.
  if (valor <= -2147483648.0) return std::numeric_limits<qint32>::min();
  return valor >= 2147483647.0 ? 2147483647 : static_cast<qint32>(valor);
}

std::optional<Rechazo> Verificar_Numero_Nuevo(Nivel nivel, const QString& texto) {
  const bool entidad = nivel == Nivel::Entidad;
  const bool tambo = nivel == Nivel::Tambo;
  const QString nombre = entidad ? QStringLiteral("Entidad")
                         : tambo ? MLenguaje::Tambo_Mayuscula()
                                 : QStringLiteral("Productor");
  // An empty number shows the critical icon only for a producer. For a 0, further down, the entity
  // shows it too, so the two choices cannot share this variable.
  const int iconoVacio = entidad || tambo ? vb::vbExclamation : vb::vbCritical;
  if (texto.isEmpty()) return Rechazo{QStringLiteral("Debe ingresar el número de ") + nombre, iconoVacio};
  const qint32 numero = Numero_Escrito(texto);
  // A number is unique only within its parents, so the current parents must be set beforehand.
  // With entity 2 and producer 5 current, farm 7 is taken only if the row (2, 5, 7) exists.
  const bool tomado =
      entidad ? Existe(QStringLiteral("SELECT 1 FROM Entidades WHERE N_Entidad = ?"), {numero})
      : tambo ? Existe(QStringLiteral("SELECT 1 FROM Tambos WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ?"),
                       {N_Entidad_Corriente, N_Productor_Corriente, numero})
              : Existe(QStringLiteral("SELECT 1 FROM Productores WHERE N_Entidad = ? AND N_Productor = ?"),
                       {N_Entidad_Corriente, numero});
  if (tomado)
    return Rechazo{QStringLiteral("El número de ") + nombre + QLatin1Char(' ') + QString::number(numero) +
                       QStringLiteral(" ya existe"),
                   vb::vbExclamation};
  // Tested after the look-up, so if a row numbered 0 is stored, the message is the one about an
  // existing number.
  if (numero == 0)
    return Rechazo{QStringLiteral("El número de ") + nombre + QStringLiteral(" no puede ser 0"),
                   tambo ? vb::vbExclamation : vb::vbCritical};
  return std::nullopt;
}

bool Nombre_Entidad_Repetido(const QString& nombre, bool modificando) {
  if (!Hay_Entidades || Rs_Entidades.IsNothing()) return false;
  const QString campo = QStringLiteral("N_Entidad");
  Rs_Entidades.FindFirst(QStringLiteral("[Nombre_Ent] = ?"), {nombre});
  // Has to be settled before the next FindFirst, which replaces both NoMatch and the row read by
  // Es_El_Editado.
  const bool repetido =
      !Rs_Entidades.NoMatch() && !Es_El_Editado(Rs_Entidades, campo, N_Entidad_Corriente, modificando);
  Rs_Entidades.FindFirst(QStringLiteral("[N_Entidad] = ?"), {N_Entidad_Corriente});
  return repetido;
}

QString Patron_Comienza_Con(const QString& texto) {
  QString patron;
  for (const QChar c : texto) {
    // Brackets turn a wildcard into a class of one character: "A*b" becomes "A[*]b*", where only
    // the last star still matches freely.
    if (c == QLatin1Char('[') || c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('#'))
      patron += QLatin1Char('[') + c + QLatin1Char(']');
    else
      patron += c;
  }
  return patron + QLatin1Char('*');
}

QStringList Preguntas_Nombre_Repetido(const Personas_Por_Nombre& personas, const QString& apellido,
                                      const QString& nombres, const std::optional<QString>& entidad) {
  QStringList preguntas;
  dao::Recordset& rs = *personas.Conjunto;
  const QString igual = QLatin1Char('[') + personas.Campo_Nombre + QStringLiteral("] = ?");
  // Looks at the row the result set stands on at the moment of the call. With no edited number,
  // every row counts as another person.
  const auto otro = [&] {
    return !personas.editado || Campo_Long(rs.Value(personas.Campo_Numero)) != *personas.editado;
  };
  // Starts with the quote that closes the name, so the texts below leave theirs open.
  const QString enEntidad = entidad ? QStringLiteral("' en la Entidad ") + *entidad : QStringLiteral("'");
  const QString hay = QStringLiteral("Ya hay un ") + personas.palabra;
  if (!nombres.isEmpty()) {
    const QString completo = Nombre_Productor(apellido, nombres);
    rs.FindFirst(igual, {completo});
    if (!rs.NoMatch() && otro())
      preguntas << hay + QStringLiteral(" '") + completo + enEntidad +
                       QStringLiteral(", ¿Desea igresar otro igual de todas maneras?");
    // A question of its own, about a person stored under the surname alone. This branch can
    // therefore give two questions, the other at most one.
    rs.FindFirst(igual, {apellido});
    if (!rs.NoMatch() && otro())
      preguntas << hay + QStringLiteral(" de apellido '") + apellido + enEntidad +
                       QStringLiteral(", ¿Desea igresar otro?");
  } else {
    bool tomado = false;
    rs.FindFirst(QLatin1Char('[') + personas.Campo_Nombre + QStringLiteral("] Like ?"), {Patron_Comienza_Con(apellido)});
    // The pattern also matches longer surnames, so the row found counts only if its comma directly
    // follows the typed text. For "Gil", "Gil, Ana" has its comma at 4 = 3 + 1; "Gilardi, Ana" has
    // it at 8.
    if (!rs.NoMatch())
      tomado = vb::InStr(Campo_Texto(rs.Value(personas.Campo_Nombre)), QStringLiteral(","), true) ==
               apellido.size() + 1;
    rs.FindFirst(igual, {apellido});
    if (!rs.NoMatch()) tomado = true;
    if (tomado && otro())
      preguntas << hay + QStringLiteral(" '") + apellido + enEntidad +
                       QStringLiteral(", ¿Desea igresar otro igual de todas maneras?");
  }
  return preguntas;
}

QStringList Preguntas_Productor_Repetido(const QString& apellido, const QString& nombres, bool modificando,
                                        const QString& entidad) {
  if (!Hay_Productores || Rs_Productores.IsNothing()) return {};
  std::optional<qint32> editado;
  if (modificando) editado = N_Productor_Corriente;
  const QStringList preguntas = Preguntas_Nombre_Repetido(
      {&Rs_Productores, QStringLiteral("Nombre_Prod"), QStringLiteral("N_Productor"), editado,
       QStringLiteral("Productor")},
      apellido, nombres, entidad);
  // The searches moved the shared result set; this puts it back on the current producer.
  Rs_Productores.FindFirst(QStringLiteral("[N_Productor] = ?"), {N_Productor_Corriente});
  return preguntas;
}

std::optional<QString> Nombre_Entidad_Corriente() {
  // A filled result set can still stand before its first row or past its last, as after
  // Recorrer_Numeros, and then there is no row to read.
  if (Rs_Entidades.IsNothing() || Rs_Entidades.RecordCount() == 0 || Rs_Entidades.Bof() || Rs_Entidades.Eof())
    return std::nullopt;
  return Campo_Texto(Rs_Entidades.Value(QStringLiteral("Nombre_Ent")));
}

void Separar_Nombre_Productor(const QString& nombre, QString& apellido, QString& nombres) {
  const int coma = vb::InStr(nombre, QStringLiteral(","), true);
  if (coma == 0) {
    apellido = nombre;
    nombres.clear();
    return;
  }
  // InStr and Mid count from 1. In "Gil, Ana" the comma is at 4, so the surname is characters 1 to
  // 3 and the given names start at 6. The character after the comma is skipped unread, which fits
  // the ", " written by Nombre_Productor. `nombre` must not be the same object as `apellido`,
  // which is overwritten first.
  apellido = vb::Mid(nombre, 1, coma - 1);
  nombres = vb::Mid(nombre, coma + 2);
}

QString Nombre_Productor(const QString& apellido, const QString& nombres) {
  return nombres.isEmpty() ? apellido : apellido + QStringLiteral(", ") + nombres;
}

// ---- Saves.

void Guardar_Entidad(bool modificando, qint32 numero, const QString& nombre, const Domicilio& domicilio,
                     bool controlOficial, const std::function<void()>& comprobar) {
  Guardar_Fila(kEntidades, modificando, {numero}, nombre, domicilio, {QStringLiteral("Control_Oficial_SiNo")},
               {controlOficial}, modificando ? Cod_Operacion::Modificacion_Entidad : Cod_Operacion::Alta_Entidad,
               comprobar);
  // Reached only if the transaction did not throw, so a failed save leaves the former entity
  // current. It must precede the opener, which works from this number.
  N_Entidad_Corriente = numero;
  CL_Rutinas::Abrir_Entidades();
  Recargar_Datos_Generales();
}

void Guardar_Productor(bool modificando, qint32 numero, const QString& nombre, const Domicilio& domicilio,
                       const std::function<void()>& comprobar) {
  // The parent key comes from the global, so the producer's entity must be current when this is
  // called.
  Guardar_Fila(kProductores, modificando, {N_Entidad_Corriente, numero}, nombre, domicilio, {}, {},
               modificando ? Cod_Operacion::Modificacion_Productor : Cod_Operacion::Alta_Productor, comprobar);
  N_Productor_Corriente = numero;
  CL_Rutinas::Abrir_Productores();
  Recargar_Datos_Generales();
}

// ---- Deletes.

void Eliminar_Entidad(qint32 N_Entidad) {
  // If this throws, the lines after it do not run, and the open result set and data object stay as
  // they were.
  Eliminar_Fila(kEntidades, {N_Entidad}, Cod_Operacion::Baja_Entidad);
  CL_Rutinas::Abrir_Entidades();
  CL_Rutinas::Crear_Objeto_Datos();
}

void Eliminar_Productor(qint32 N_Productor) {
  Eliminar_Fila(kProductores, {N_Entidad_Corriente, N_Productor}, Cod_Operacion::Baja_Productor);
  CL_Rutinas::Abrir_Productores();
  CL_Rutinas::Crear_Objeto_Datos();
}

void Eliminar_Tambo(qint32 N_Tambo) {
  // Needs both the entity and the producer of the farm to be current, as they complete its key.
  Eliminar_Fila(kTambos, {N_Entidad_Corriente, N_Productor_Corriente, N_Tambo}, Cod_Operacion::Baja_Tambo);
  // The event cache no longer stands for any farm: a farm given the same
  // numbers later must not find the deleted farm's animals there.
  CL_Rutinas::Tambo_Animales_En_Memoria.clear();
  CL_Rutinas::Tambo_Eventos_En_Memoria.clear();
  CL_Rutinas::Abrir_Tambos();
  CL_Rutinas::Crear_Objeto_Datos();
}

bool Existe(const QString& sql, const QVariantList& valores) {
  // No value at all and a Null value are different states of the variant, and both mean no.
  const QVariant fila = Base_Datos.Scalar(sql, valores);
  return fila.isValid() && !vb::IsNull(fila);
}

void Registrar_Cambio(qint16 codigo, const QString& descripcion) {
  // Unlike Registrar, leaves the entity, producer and farm numbers at their defaults. It opens no
  // transaction itself, so a caller that wants the entry tied to a change calls it within its own.
  COperacion operacion;
  operacion.Cod_Oper = codigo;
  operacion.Desc_Oper = descripcion;
  CL_Rutinas::Registrar_Operacion(operacion);
}

}  // namespace Registro
