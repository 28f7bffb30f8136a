#include "corvanel/base/conjuntos.h"

#include <cstdint>
#include <initializer_list>

#include "common/dao/database.h"
#include "common/dao/recordset.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/util/cl_funciones.h"
#include "common/util/globales.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/configuracion.h"

namespace conjuntos {

dao::Recordset Abrir(const QString& sql, const QVariantList& valores) {
  return Base_Datos.OpenRecordset(sql, dao::RecordsetType::Dynaset, valores);
}

QVariantList EPT() { return {N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente}; }

QString Grupo_Tambo() {
  return QStringLiteral("%1/%2/%3").arg(N_Entidad_Corriente).arg(N_Productor_Corriente).arg(N_Tambo_Corriente);
}

namespace {

// Every opening kept, for Soltar_Conjuntos.
std::vector<Apertura*>& Aperturas() {
  static std::vector<Apertura*> aperturas;
  return aperturas;
}

quint64 Soltados = 0;

}  // namespace

bool Sin_Cambios(quint64 lectura, std::initializer_list<const char*> tablas, const QString& grupo) {
  if (Base_Datos.ChangeCount() < lectura) return false;
  for (const char* tabla : tablas)
    if (Base_Datos.MayHaveChanged(QString::fromLatin1(tabla), lectura, grupo)) return false;
  return true;
}

Lectura Lectura::Antes_De_Leer(const QString& sql, const QVariantList& valores) {
  Lectura lectura;
  lectura.tomada_ = true;
  lectura.cuenta_ = Base_Datos.ChangeCount();
  lectura.soltados_ = Soltados;
  lectura.base_ = Base_Datos.Name();
  lectura.sql_ = sql;
  lectura.valores_ = valores;
  return lectura;
}

bool Lectura::Vigente(const QString& sql, const QVariantList& valores, std::initializer_list<const char*> tablas,
                      const QString& grupo) const {
  return Misma(sql, valores) && Sin_Cambios(cuenta_, tablas, grupo);
}

bool Lectura::Misma(const QString& sql, const QVariantList& valores) const {
  return tomada_ && soltados_ == Soltados && sql_ == sql && valores_ == valores && base_ == Base_Datos.Name();
}

Apertura::Apertura() { Aperturas().push_back(this); }

Apertura::~Apertura() { std::erase(Aperturas(), this); }

bool Apertura::Al_Dia(const dao::Recordset& rs, const char* tabla, const QString& sql, const QVariantList& valores,
                      const QString& grupo) const {
  return !abierto_.IsNothing() && rs.Is(abierto_) && lectura_.Misma(sql, valores) &&
         Sin_Cambios(lectura_.Cuenta(), {tabla}, grupo);
}

void Apertura::Soltar() {
  abierto_ = dao::Recordset();
  lectura_ = {};
}

void Soltar_Aperturas() {
  ++Soltados;
  for (Apertura* apertura : Aperturas()) apertura->Soltar();
}

bool Apertura::Abrir(dao::Recordset& rs, const char* tabla, const QString& sql, const QVariantList& valores,
                     const QString& grupo, const Seguir& seguir) {
  if (!abierto_.IsNothing() && lectura_.Misma(sql, valores)) {
    // Its rows written since, named: the count before they are named (what
    // comes after is followed at the next opening).
    const bool escrito = !Sin_Cambios(lectura_.Cuenta(), {tabla}, grupo);
    const quint64 ahora = Base_Datos.ChangeCount();
    std::vector<qint64> filas;
    const bool nombradas = escrito && seguir && ahora >= lectura_.Cuenta() &&
                           Base_Datos.ChangedRows(QString::fromLatin1(tabla), lectura_.Cuenta(), grupo, &filas);
    try {
      const bool sirve = !escrito || (nombradas && seguir(abierto_, filas));
      if (sirve) {
        if (escrito) lectura_.Al_Dia(ahora);
        // As a new opening leaves it: on its first row.
        if (abierto_.RecordCount() > 0) abierto_.MoveFirst();
        rs = abierto_;
        return true;
      }
    } catch (const vb::RuntimeError&) {
      // A result set its connection no longer serves is opened anew; not
      // once the user gave up the wait on the server's link, which the
      // opening would wait on again.
      if (Base_Datos.LinkGivenUp()) throw;
    }
  }
  abierto_ = dao::Recordset();
  lectura_ = {};
  const Lectura lectura = Lectura::Antes_De_Leer(sql, valores);
  rs = conjuntos::Abrir(sql, valores);
  abierto_ = rs;
  lectura_ = lectura;
  return false;
}

}  // namespace conjuntos

namespace {

using conjuntos::Abrir;
using conjuntos::EPT;

bool Vacio(const QVariant& valor) { return !valor.isValid() || vb::IsNull(valor); }

// The statement values of the current entity and producer.
QVariantList EP() { return {N_Entidad_Corriente, N_Productor_Corriente}; }

// One key column of an organisation level and the current number it holds.
struct Clave {
  const char* columna;
  int* corriente;
};

QString Filtro(std::initializer_list<Clave> claves, size_t cuantas, QVariantList& valores) {
  QString sql;
  size_t i = 0;
  for (const Clave& clave : claves) {
    if (i++ == cuantas) break;
    sql += (sql.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + QString::fromLatin1(clave.columna) +
           QStringLiteral(" = ?");
    valores.append(*clave.corriente);
  }
  return sql;
}

// Opens an organisation level (entities, producers or farms; `claves` are
// the keys of its parents and its own, in that order) and corrects its
// current number.
//
// Listed (`uno` false): the rows of the current parent, by name. One
// (`uno` true): the current row alone; when it does not exist, the first row
// by name of the whole table gives every key, and the level is opened again
// on those keys, so the numbers always name one row together.
//
// Then the row of the current number becomes current; when there is none,
// the first row, whose number becomes current. The flag tells whether the
// set holds rows; without rows the current number stays as it was.
void Abrir_Nivel(conjuntos::Apertura& apertura, dao::Recordset& rs, bool& hay, const char* tabla, const char* nombre,
                 std::initializer_list<Clave> claves, bool uno) {
  const QString select = QStringLiteral("SELECT * FROM ") + QString::fromLatin1(tabla);
  const QString orden =
      QStringLiteral(" ORDER BY ") + QString::fromLatin1(nombre) + QStringLiteral(" COLLATE ES NULLS FIRST");
  const auto abrirUno = [&] {
    QVariantList valores;
    const QString filtro = Filtro(claves, claves.size(), valores);
    apertura.Abrir(rs, tabla, select + filtro, valores);
  };
  if (!uno) {
    QVariantList valores;
    const QString filtro = Filtro(claves, claves.size() - 1, valores);
    apertura.Abrir(rs, tabla, select + filtro + orden, valores);
  } else {
    abrirUno();
    if (rs.RecordCount() == 0) {
      apertura.Abrir(rs, tabla, select + orden, {});
      if (rs.RecordCount() > 0) {
        for (const Clave& clave : claves) *clave.corriente = CL_Rutinas::Campo_Long(rs.Value(QString::fromLatin1(clave.columna)));
        abrirUno();
      }
    }
  }

  const Clave& propia = *(claves.end() - 1);
  const QString columna = QString::fromLatin1(propia.columna);
  hay = rs.RecordCount() > 0;
  if (!hay) return;
  rs.FindFirst(QStringLiteral("[") + columna + QStringLiteral("] = ?"), {*propia.corriente});
  if (rs.NoMatch()) {
    rs.MoveFirst();
    *propia.corriente = CL_Rutinas::Campo_Long(rs.Value(columna));
  }
}

// Opens a plain result set and returns whether it holds rows.
bool Abrir_En(dao::Recordset& rs, const QString& sql, const QVariantList& valores = {}) {
  rs = Abrir(sql, valores);
  return rs.RecordCount() > 0;
}

// The same through the opening kept of table `tabla`.
bool Abrir_En(conjuntos::Apertura& apertura, dao::Recordset& rs, const char* tabla, const QString& sql,
              const QVariantList& valores = {}, const QString& grupo = {}) {
  apertura.Abrir(rs, tabla, sql, valores, grupo);
  return rs.RecordCount() > 0;
}

// The openings kept of the openers that windows run again each time they
// show or close: the organisation levels, the farm's test days and the
// staff of the test days.
conjuntos::Apertura Apertura_Entidades, Apertura_Productores, Apertura_Tambos, Apertura_Controles,
    Apertura_Laboratoristas, Apertura_Inspectores;

}  // namespace

namespace CL_Rutinas {

namespace {

// A stored value that does not become what the field is read into (a
// number beyond its range, a text that is no number or date) is damaged:
// reported, and read as the default.
template <typename T, typename Leer>
T Campo_Leido(const QVariant& valor, Leer leer) {
  return Vacio(valor) ? T() : dao::ReadStored<T>(valor, leer);
}

}  // namespace

qint32 Campo_Long(const QVariant& valor) {
  if (valor.metaType().id() == QMetaType::Int) return valor.toInt();
  return Campo_Leido<qint32>(valor, [&] { return vb::CLng(valor); });
}

qint16 Campo_Integer(const QVariant& valor) {
  return Campo_Leido<qint16>(valor, [&] { return vb::CInt(valor); });
}

QString Campo_Texto(const QVariant& valor) { return Vacio(valor) ? QString() : valor.toString(); }

vb::Date Campo_Fecha(const QVariant& valor) {
  if (valor.metaType() == QMetaType::fromType<vb::Date>()) return valor.value<vb::Date>();
  return Campo_Leido<vb::Date>(valor, [&] { return vb::CDate(valor); });
}

bool Campo_Booleano(const QVariant& valor) {
  if (valor.metaType().id() == QMetaType::Bool) return valor.toBool();
  return Campo_Leido<bool>(valor, [&] { return vb::CBool(valor); });
}

void Soltar_Conjuntos() {
  for (dao::Recordset* rs :
       {&Rs_Entidades, &Rs_Productores, &Rs_Tambos, &Rs_Establecimientos, &Rs_Origenes_Animales, &Rs_Termos,
        &Rs_Stock_Semen, &Rs_Compras_Semen, &Rs_Tipificaciones_Ocultas, &Rs_Responsables, &Rs_Inseminadores,
        &Rs_Toros_Servicio_Natural, &Rs_Animales, &Rs_Eventos, &Rs_Eventos_Animal, &Rs_Controles,
        &Rs_Produccion_Control, &Rs_Produccion_Animal, &Rs_Centros_Inseminacion, &Rs_Circuitos, &Rs_Laboratoristas,
        &Rs_Inspectores, &Rs_Provincias, &Rs_Localidades, &Rs_Tablas, &Rs_Toros, &Rs_Listados_Personales,
        &Rs_Campos_Listado_Personal, &Rs_Expresiones_Listado_Personal})
    *rs = dao::Recordset();
  conjuntos::Soltar_Aperturas();
}

void Reabrir_Para_Las_Ventanas(const std::function<void()>& abrir) {
  if (!Fin_De_Sesion) abrir();
}

void Abrir_Entidades() {
  Abrir_Nivel(Apertura_Entidades, Rs_Entidades, Hay_Entidades, "Entidades", "Nombre_Ent", {{"N_Entidad", &N_Entidad_Corriente}},
              Usar_Programa_Para >= 2);
}

void Abrir_Productores() {
  Abrir_Nivel(Apertura_Productores, Rs_Productores, Hay_Productores, "Productores", "Nombre_Prod",
              {{"N_Entidad", &N_Entidad_Corriente}, {"N_Productor", &N_Productor_Corriente}}, Usar_Programa_Para >= 3);
}

void Abrir_Tambos() {
  Abrir_Nivel(Apertura_Tambos, Rs_Tambos, Hay_Tambos, "Tambos", "Nombre_Est",
              {{"N_Entidad", &N_Entidad_Corriente},
               {"N_Productor", &N_Productor_Corriente},
               {"N_Tambo", &N_Tambo_Corriente}},
              Usar_Programa_Para == 4);
  if (Hay_Tambos) Nombre_Tambo_Corriente = Campo_Texto(Rs_Tambos.Value(QStringLiteral("Nombre_Est")));
}

void Abrir_Establecimientos() {
  Rs_Establecimientos =
      Abrir(QStringLiteral("SELECT * FROM Establecimientos WHERE N_Entidad = ? AND N_Productor = ? "
                           "ORDER BY Nombre_Est COLLATE ES NULLS FIRST"),
            EP());
}

void Abrir_Origenes_Animales() {
  Rs_Origenes_Animales =
      Abrir(QStringLiteral("SELECT * FROM Origenes_Animales WHERE N_Entidad = ? AND N_Productor = ? "
                           "ORDER BY Descripcion COLLATE ES NULLS FIRST"),
            EP());
  const qint64 n = Rs_Origenes_Animales.RecordCount();
  Vector_Origenes.assign(static_cast<size_t>(n) + 1, Origen_Animal{});
  if (n == 0) return;
  const int codigo = Rs_Origenes_Animales.FieldIndex(QStringLiteral("Cod_Origen"));
  const int descripcion = Rs_Origenes_Animales.FieldIndex(QStringLiteral("Descripcion"));
  size_t p = 1;
  for (Rs_Origenes_Animales.MoveFirst(); !Rs_Origenes_Animales.Eof() && p <= static_cast<size_t>(n);
       Rs_Origenes_Animales.MoveNext(), ++p) {
    Vector_Origenes[p].Cod_Origen = Campo_Long(Rs_Origenes_Animales.Value(codigo));
    Vector_Origenes[p].Descripcion = Campo_Texto(Rs_Origenes_Animales.Value(descripcion));
  }
  while (!Rs_Origenes_Animales.Eof()) Rs_Origenes_Animales.MoveNext();
}

void Abrir_Termos() {
  Hay_Termos = Abrir_En(Rs_Termos,
                        QStringLiteral("SELECT * FROM Termos WHERE N_Entidad = ? AND N_Productor = ? ORDER BY N_Termo"),
                        EP());
}

void Abrir_Stock_Semen(qint16 N_Termo) {
  Hay_Stock_Semen = Abrir_En(Rs_Stock_Semen,
                             QStringLiteral("SELECT * FROM Stock_Semen WHERE N_Entidad = ? AND N_Productor = ? "
                                            "AND N_Termo = ? ORDER BY HBA_Toro"),
                             EP() << N_Termo);
}

void Abrir_Compras_Semen(qint16 N_Termo) {
  Hay_Compras_Semen =
      Abrir_En(Rs_Compras_Semen,
               QStringLiteral("SELECT * FROM Compras_Semen WHERE N_Entidad = ? AND N_Productor = ? "
                              "AND N_Termo = ? ORDER BY Fecha_Factura NULLS FIRST, "
                              "Centro_Inseminacion COLLATE ES NULLS FIRST, "
                              "N_Factura COLLATE ES NULLS FIRST, HBA_Toro NULLS FIRST"),
               EP() << N_Termo);
}

void Abrir_Tipificaciones_Ocultas() {
  Rs_Tipificaciones_Ocultas = Abrir(
      QStringLiteral("SELECT * FROM Tipificaciones_Ocultas WHERE N_Entidad = ? AND N_Productor = ? AND N_Tambo = ?"),
      EPT());
}

void Abrir_Responsables() {
  Hay_Responsables = Abrir_En(Rs_Responsables,
                              QStringLiteral("SELECT * FROM Responsables WHERE N_Entidad = ? AND N_Productor = ? "
                                             "AND N_Tambo = ? ORDER BY N_Responsable"),
                              EPT());
  if (Hay_Responsables) Rs_Responsables.MoveFirst();
}

void Abrir_Inseminadores() {
  Hay_Inseminadores = Abrir_En(Rs_Inseminadores,
                               QStringLiteral("SELECT * FROM Inseminadores WHERE N_Entidad = ? AND N_Productor = ? "
                                              "AND N_Tambo = ? ORDER BY N_Inseminador"),
                               EPT());
}

void Abrir_Toros_Servicio_Natural(bool incluirMuertosOVendidos) {
  QString sql = QStringLiteral("SELECT * FROM Toros_Servicio_Natural WHERE N_Entidad = ? AND N_Productor = ? "
                               "AND N_Tambo = ?");
  if (!incluirMuertosOVendidos) sql += QStringLiteral(" AND Muerto_O_Vendido = 0");
  sql += QStringLiteral(" ORDER BY Nombre COLLATE ES NULLS FIRST");
  Hay_Toros_Servicio_Natural = Abrir_En(Rs_Toros_Servicio_Natural, sql, EPT());
}

void Abrir_Eventos_Animal(const QString& RP) {
  Abrir_Eventos_Animal(RP, N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente);
}

void Abrir_Eventos_Animal(const QString& RP, qint32 N_Entidad, qint32 N_Productor, qint32 N_Tambo) {
  Hay_Eventos_Animal = Abrir_En(
      Rs_Eventos_Animal,
      QStringLiteral("SELECT * FROM Eventos WHERE N_Entidad = ? AND N_Productor = ? "
                     "AND N_Tambo = ? AND RP = ? ORDER BY Fecha_Evento NULLS FIRST, Cod_Evento NULLS FIRST"),
      {N_Entidad, N_Productor, N_Tambo, RP});
}

void Abrir_Controles() {
  Hay_Controles = Abrir_En(Apertura_Controles, Rs_Controles, "Controles",
                           QStringLiteral("SELECT * FROM Controles WHERE N_Entidad = ? AND N_Productor = ? "
                                          "AND N_Tambo = ? ORDER BY Fecha_Control"),
                           EPT(), conjuntos::Grupo_Tambo());
}

void Abrir_Produccion_Control() {
  const vb::Date fecha = Campo_Fecha(Rs_Controles.Value(QStringLiteral("Fecha_Control")));
  const vb::Date dia(vb::RoundHalfEven(fecha.serial));
  Hay_Produccion_Control =
      Abrir_En(Rs_Produccion_Control,
               QStringLiteral("SELECT * FROM Produccion WHERE N_Entidad = ? AND N_Productor = ? "
                              "AND N_Tambo = ? AND Fecha_Control = ? ORDER BY Fila NULLS FIRST"),
               EPT() << QVariant::fromValue(dia));
}

void Abrir_Produccion_Animal(const QString& RP) {
  // The date order is written as an expression: the table's primary key
  // (farm, date, RP) would give that order without a sort, and the engine
  // would take it over the index of the animal's rows, reading every
  // production row of the farm to find the animal's few.
  Rs_Produccion_Animal = Abrir(QStringLiteral("SELECT * FROM Produccion WHERE N_Entidad = ? AND N_Productor = ? "
                                              "AND N_Tambo = ? AND RP = ? ORDER BY Fecha_Control || ''"),
                               EPT() << RP);
}

void Abrir_Centros_Inseminacion() {
  Rs_Centros_Inseminacion =
      Abrir(QStringLiteral("SELECT * FROM Centros_Inseminacion ORDER BY Centro_Inseminacion COLLATE ES"));
}

void Abrir_Circuitos() {
  Hay_Circuitos = Abrir_En(Rs_Circuitos, QStringLiteral("SELECT * FROM Circuitos ORDER BY Cod_Circuito"));
}

void Abrir_Laboratoristas() {
  Hay_Laboratoristas =
      Abrir_En(Apertura_Laboratoristas, Rs_Laboratoristas, "Laboratoristas",
               QStringLiteral("SELECT * FROM Laboratoristas WHERE Oculto = 0 ORDER BY N_Laboratorista"));
}

void Abrir_Inspectores() {
  Hay_Inspectores = Abrir_En(Apertura_Inspectores, Rs_Inspectores, "Inspectores",
                             QStringLiteral("SELECT * FROM Inspectores WHERE Oculto = 0 ORDER BY N_Inspector"));
}

void Abrir_Provincias() {
  Rs_Provincias = Abrir(QStringLiteral("SELECT * FROM Provincias ORDER BY Nombre_Provincia COLLATE ES"));
}

void Abrir_Localidades(const QString& provincia) {
  Rs_Localidades = Abrir(QStringLiteral("SELECT * FROM Localidades WHERE Nombre_Provincia = ? COLLATE ES "
                                        "ORDER BY Nombre_Localidad COLLATE ES"),
                         {provincia});
}

void Abrir_Tabla(qint16 Tabla) {
  Rs_Tablas = Abrir(
      Tabla == 3 ? QStringLiteral("SELECT * FROM Tablas WHERE Tabla = ? ORDER BY Codigo")
                 : QStringLiteral(
                       "SELECT * FROM Tablas WHERE Tabla = ? ORDER BY Descripcion COLLATE ES NULLS FIRST"),
      {Tabla});
  Abrir_Tipificaciones_Ocultas();
}

void Abrir_Toros() {
  Rs_Toros = Base_Toros.OpenRecordset(QStringLiteral("TOROS"), dao::RecordsetType::Table);
  Hay_Toros = Rs_Toros.RecordCount() > 0;
  if (Hay_Toros) Rs_Toros.SetIndex(QStringLiteral("ÍndHBA"));
}

void Abrir_Listados_Personales() {
  Rs_Listados_Personales =
      Abrir(QStringLiteral("SELECT * FROM ListadosPersonales ORDER BY Nombre COLLATE ES NULLS FIRST"));
}

void Abrir_Campos_Listado_Personal(qint32 N_Listado) {
  Rs_Campos_Listado_Personal =
      Abrir(QStringLiteral(
                "SELECT * FROM ListadosPersonalesCampos WHERE N_Listado = ? ORDER BY Posicion NULLS FIRST"),
            {N_Listado});
}

void Abrir_Expresiones_Listado_Personal(qint32 N_Listado) {
  Rs_Expresiones_Listado_Personal =
      Abrir(QStringLiteral("SELECT * FROM ListadosPersonalesExpresionesFiltro WHERE N_Listado = ? ORDER BY "
                           "Situacion NULLS FIRST"),
            {N_Listado});
}

}  // namespace CL_Rutinas

namespace CL_Funciones {

QString Descripcion_Origen(qint32 Cod_Origen) {
  if (Cod_Origen == 0) return {};
  for (size_t i = 1; i < Vector_Origenes.size(); ++i)
    if (Vector_Origenes[i].Cod_Origen == Cod_Origen) return Vector_Origenes[i].Descripcion;
  vb::MsgBox(QStringLiteral("No se encontró el origen del animal"), vb::vbExclamation | vb::vbOKOnly);
  return {};
}

}  // namespace CL_Funciones
