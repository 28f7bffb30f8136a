#include "corvanel/base/bases.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

#include "common/platform/dialogs.h"
#include "common/platform/settings_store.h"
#include "common/platform/system_facts.h"
#include "common/platform/vb_error.h"
#include "common/util/numeros_coma.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/base/informar_error.h"

namespace Funciones {

QString Carpeta_Bases() {
  return Carpeta_Datos() + QStringLiteral("/Bases");
}
namespace {
QString& Direccion_Servidor() {
  static QString direccion;
  return direccion;
}
}  // namespace

QString Ruta_Base_Trabajo() {
  return Base_En_Servidor() ? Direccion_Servidor() : Ruta_Archivo_Base_Trabajo();
}
QString Ruta_Archivo_Base_Trabajo() {
  return Carpeta_Bases() + u'/' + QLatin1String(kArchivo_Base_Trabajo);
}
void Fijar_Base_Servidor(const QString& direccion) { Direccion_Servidor() = direccion; }
bool Base_En_Servidor() { return !Direccion_Servidor().isEmpty(); }
QString Ruta_Base_Toros() {
  return Carpeta_Bases() + u'/' + QLatin1String(kArchivo_Base_Toros);
}
QString Ruta_Plantilla_Trabajo() {
  return platform::ProgramFolder() + u'/' + QLatin1String(kArchivo_Plantilla_Trabajo);
}
QString Ruta_Plantilla_Toros() {
  return platform::ProgramFolder() + u'/' + QLatin1String(kArchivo_Plantilla_Toros);
}

}  // namespace Funciones

namespace CL_Rutinas {

namespace {

const QString& Consulta_Configuracion() {
  static const QString sql = QStringLiteral("SELECT * from Valores_Configuracion");
  return sql;
}
const QString& Nombre_Version() {
  static const QString nombre = QStringLiteral("Versión de Base de datos");
  return nombre;
}

void Cerrar(dao::Database& base) {
  if (!base.IsNothing()) base.Close();
}

// The working database opened on a connection of the caller's; Nothing when
// it could not be opened.
dao::Database Abrir_Sin_Error(const QString& ruta) {
  try {
    return dao::DefaultWorkspace().OpenDatabase(ruta);
  } catch (const vb::RuntimeError&) {
    return {};
  }
}

// The quick form of the integrity check: the structure of every page, which
// is what a compaction can mend (it rewrites the pages in use), at a fraction
// of the full check's time on a large file. A file too damaged to be checked
// is not sound either.
bool Integra(dao::Database& base) {
  try {
    return base.Scalar(QStringLiteral("PRAGMA quick_check")).toString() == QLatin1String("ok");
  } catch (const vb::RuntimeError& e) {
    if (e.Number() == vb::err::NotADatabase) return false;
    throw;
  }
}

// The settings rows positioned on the version row; NoMatch tells whether it
// is there.
void Buscar_Version(dao::Recordset& configuracion) {
  configuracion.FindFirst(QStringLiteral("Nombre_Valor = ?"), {Nombre_Version()});
}

// Closes the renumbering's connection, shows the message and ends the program.
[[noreturn]] void Terminar_Con_Mensaje(dao::Database& base, const QString& mensaje, int botones) {
  Cerrar(base);
  vb::MsgBox(mensaje, botones);
  Funciones::Terminar_Programa();
}

// The number a stored version is: a text of a few digits, with a decimal
// comma (or point) and up to four more; nothing for anything else (Null,
// bytes, another text), which another program wrote there.
std::optional<double> Version_Legible(const QVariant& valor) {
  if (valor.metaType().id() != QMetaType::QString) return std::nullopt;
  static const QRegularExpression forma(QStringLiteral("^\\s*\\d{1,3}([,.]\\d{1,4})?\\s*$"));
  const QString texto = valor.toString();
  if (texto.size() > 32 || !forma.match(texto).hasMatch()) return std::nullopt;
  const double version = Funciones::Numero_De_Texto_Con_Coma(QString(texto).replace(u'.', u','));
  if (!(version > 0)) return std::nullopt;
  return version;
}

// The version row read from the settings rows (added with 1 when it is
// missing); both are closed afterwards. A version that cannot be read is
// damage: `Error_Base` is set and the damage told (into *detalle when given,
// else in a message), and nothing is taken for the version.
void Leer_Version(dao::Database& base, dao::Recordset& configuracion, bool& Error_Base, double& Version_Base,
                  QString* detalle) {
  // 4. The version: the row is added with 1 when it is missing.
  try {
    const Version_Registrada leida = Version_De(configuracion);
    switch (leida.estado) {
      case Version_Registrada::Estado::Sin_Fila:
        configuracion.AddNew();
        configuracion.SetValue(QStringLiteral("Nombre_Valor"), Nombre_Version());
        configuracion.SetValue(QStringLiteral("Valor"), QStringLiteral("1"));
        configuracion.Update();
        Version_Base = 1.0;
        break;
      case Version_Registrada::Estado::Legible:
        Version_Base = leida.version;
        break;
      case Version_Registrada::Estado::Danada:
        Error_Base = true;
        if (detalle) *detalle = Mensaje_Version_Danada();
        else vb::MsgBox(Mensaje_Version_Danada(), vb::vbCritical | vb::vbOKOnly);
        break;
    }
  } catch (const vb::RuntimeError& e) {
    Error_Base = true;
    vb::MsgBox(QStringLiteral("Error %1 %2").arg(e.Number()).arg(e.Description()), vb::vbCritical);
  }
  configuracion.Close();
  base.Close();
}

// The working database on the server, opened with its settings rows; false
// (its message shown) when it cannot be. Nothing of a file applies there:
// no file to check, compact or repair.
bool Abrir_En_Servidor(const QString& direccion, dao::Database& base, dao::Recordset& configuracion) {
  try {
    base = dao::DefaultWorkspace().OpenDatabase(direccion);
  } catch (const vb::RuntimeError& e) {
    if (e.Number() == vb::err::ExclusivelyOpened || e.Number() == vb::err::DbFileInUse) {
      vb::MsgBox(Mensaje_Servidor_Ocupado(), vb::vbCritical);
    } else {
      vb::MsgBox(QStringLiteral("Se produjo el siguiente error al intentar abrir la base de datos: ") +
                     e.Description(),
                 vb::vbOKOnly);
    }
    return false;
  }
  try {
    configuracion = base.OpenRecordset(Consulta_Configuracion());
  } catch (const vb::RuntimeError& e) {
    base.Close();
    if (e.Number() == vb::err::CouldNotFindTable)
      vb::MsgBox(QStringLiteral("No se encuentra la tabla de configuración en la base de datos"), vb::vbCritical);
    else
      vb::MsgBox(QStringLiteral("Error %1 %2").arg(e.Number()).arg(e.Description()), vb::vbCritical);
    return false;
  }
  return true;
}

}  // namespace

Version_Registrada Version_De(dao::Recordset& configuracion) {
  Buscar_Version(configuracion);
  if (configuracion.NoMatch()) return {};
  const std::optional<double> version = Version_Legible(configuracion.Value(QStringLiteral("Valor")));
  if (!version) return {Version_Registrada::Estado::Danada};
  return {Version_Registrada::Estado::Legible, *version};
}

Version_Registrada Leer_Version_Registrada(dao::Database& base) {
  dao::Recordset configuracion = base.OpenRecordset(Consulta_Configuracion(), dao::RecordsetType::Snapshot);
  const Version_Registrada leida = Version_De(configuracion);
  configuracion.Close();
  return leida;
}

QString Mensaje_Version_Danada() {
  return QStringLiteral("No se puede leer la versión de la base de datos: el dato «%1» de la tabla "
                        "Valores_Configuracion fue dañado fuera del programa. Sin saber su versión la base de datos "
                        "no se abre ni se actualiza; restaure una copia de seguridad o corrija ese dato.")
      .arg(Nombre_Version());
}

QString Mensaje_Version_Mas_Nueva() {
  return QStringLiteral("Usted ha intalado una versión anterior del programa ") +
         QString::fromLatin1(vb::kProgramTitle) +
         QStringLiteral(" a la que corresponde con la versión de su base de datos. Consiga una versión más "
                        "actualizada del programa y vuélvalo a instalar.");
}

QString Mensaje_Servidor_Ocupado() {
  return QStringLiteral("Otro equipo está actualizando la base de datos del servidor o restableciendo en ella una "
                        "copia de seguridad. Espere a que termine y vuelva a abrir el programa.");
}

void Abrir_Bases() {
  Espacio_Trabajo = &dao::DefaultWorkspace();
  Base_Datos = Espacio_Trabajo->OpenDatabase(Ruta_Base_Datos);
  Completar_Estructura(Base_Datos);
  Base_Toros = Espacio_Trabajo->OpenDatabase(Funciones::Ruta_Base_Toros());
}

void Completar_Estructura(dao::Database& base) {
  const QString tabla = QStringLiteral("ListadosPersonalesCampos");
  if (!base.TableExists(tabla)) return;
  const dao::TableDef def = base.GetTableDef(tabla);
  const auto agregar = [&](const char* nombre, bool autonumerico) {
    if (def.FieldIndex(QLatin1String(nombre)) >= 0) return;
    dao::FieldDef campo;
    campo.name = QLatin1String(nombre);
    campo.type = dao::DataType::Long;
    campo.autoIncrement = autonumerico;
    base.AddField(tabla, campo);
  };
  agregar("Id", true);
  agregar("Categoria", false);
  agregar("TipoOpciones", false);
}

void Reparar_Base(const std::function<void(const QString& copia)>& antesDeReemplazar) {
  if (Funciones::Base_En_Servidor())
    vb::Raise(vb::err::DbOperationNotSupported,
              QStringLiteral("La base de datos está en el servidor de bases de datos, que mantiene sus archivos por "
                             "sí mismo: no se compacta ni se repara desde este equipo."));
  dao::Workspace& espacio = dao::DefaultWorkspace();
  const QString ruta = Funciones::Ruta_Base_Trabajo();
  try {
    espacio.CompactDatabase(ruta, antesDeReemplazar);
  } catch (const vb::RuntimeError& e) {
    // The compaction copies indexes as they are: a damaged one is built
    // again from its table. A file found sound keeps the first error.
    if (e.Number() != vb::err::NotADatabase || !espacio.RepairDatabase(ruta)) throw;
  }
}

void Compactar_Base() {
  // The server reclaims the space itself; its connections stay as they are.
  if (Funciones::Base_En_Servidor()) return;
  Cerrar(Base_Datos);
  std::exception_ptr fallo;
  try {
    Reparar_Base();
  } catch (const vb::RuntimeError&) {
    fallo = std::current_exception();
  }
  // The program never stays without its databases: they are opened again
  // also when the compaction failed (an error of this opening goes first).
  Abrir_Bases();
  if (fallo) std::rethrow_exception(fallo);
}

void VerSituacionBase(bool& Error_Base, double& Version_Base, QString* detalle) {
  const QString ruta = Funciones::Ruta_Base_Trabajo();
  dao::Workspace& espacio = dao::DefaultWorkspace();
  dao::Database base;
  dao::Recordset configuracion;
  if (Funciones::Base_En_Servidor()) {
    if (!Abrir_En_Servidor(ruta, base, configuracion)) {
      Error_Base = true;
      return;
    }
    Error_Base = false;
    Leer_Version(base, configuracion, Error_Base, Version_Base, detalle);
    return;
  }

  // 1. Open it; a file the engine cannot read, or whose integrity check
  //    fails, is damaged.
  bool danada = false;
  try {
    base = espacio.OpenDatabase(ruta);
    danada = !Integra(base);
  } catch (const vb::RuntimeError& e) {
    if (e.Number() != vb::err::NotADatabase) {
      Error_Base = true;
      vb::MsgBox(QStringLiteral("Se produjo el siguiente error al intentar abrir la base de datos: ") +
                     e.Description(),
                 vb::vbOKOnly);
      return;
    }
    danada = true;
  }

  // 2. A damaged file is rebuilt by compaction and opened again, without a
  //    message; one that cannot be rebuilt stays as it was.
  if (danada) {
    Cerrar(base);
    try {
      Reparar_Base();
    } catch (const vb::RuntimeError&) {
      Error_Base = true;
      return;
    }
    base = Abrir_Sin_Error(ruta);
    if (base.IsNothing()) base = Abrir_Sin_Error(ruta);
    if (base.IsNothing()) {
      Error_Base = true;
      return;
    }
  }
  Error_Base = false;

  // 3. The settings rows; when they cannot be read the file is compacted
  //    once and they are read again.
  try {
    configuracion = base.OpenRecordset(Consulta_Configuracion());
  } catch (const vb::RuntimeError& primero) {
    Cerrar(base);
    try {
      Reparar_Base();
    } catch (const vb::RuntimeError&) {
    }
    base = Abrir_Sin_Error(ruta);
    try {
      if (base.IsNothing()) espacio.OpenDatabase(ruta);  // raises why it cannot be opened
      configuracion = base.OpenRecordset(Consulta_Configuracion());
    } catch (const vb::RuntimeError& segundo) {
      Error_Base = true;
      if (primero.Number() == vb::err::CouldNotFindTable && segundo.Number() == vb::err::CouldNotFindTable)
        vb::MsgBox(QStringLiteral("No se encuentra la tabla de configuración en la base de datos"),
                   vb::vbCritical);
      else
        vb::MsgBox(QStringLiteral("Error %1 %2").arg(segundo.Number()).arg(segundo.Description()),
                   vb::vbCritical);
      return;
    }
  }

  Leer_Version(base, configuracion, Error_Base, Version_Base, detalle);
}

void Corregir_Version_Base(double& Version_Base) {
  dao::Database base;
  try {
    base = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo());
  } catch (const vb::RuntimeError& e) {
    if (e.Number() == vb::err::NotADatabase)
      Terminar_Con_Mensaje(base, QStringLiteral("Error de archivo de base de datos inesperado"),
                           vb::vbCritical);
    Terminar_Con_Mensaje(
        base,
        QStringLiteral("Se produjo el siguiente error al intentar abrir la nueva base de datos: ") +
            e.Description(),
        vb::vbOKOnly);
  }
  dao::Recordset configuracion;
  try {
    configuracion = base.OpenRecordset(Consulta_Configuracion());
  } catch (const vb::RuntimeError& e) {
    if (e.Number() == vb::err::CouldNotFindTable) {
      base.Close();
      vb::MsgBox(QStringLiteral("No se encuentra la tabla de configuración en la nueva base de datos"),
                 vb::vbCritical);
      return;
    }
    Terminar_Con_Mensaje(
        base,
        QStringLiteral("Error ") + e.Description() + QStringLiteral(" se produjo en la nueva base de datos"),
        vb::vbCritical);
  }
  Buscar_Version(configuracion);
  if (configuracion.NoMatch())
    Terminar_Con_Mensaje(base, QStringLiteral("Error, no se encontró el identificador de versión de la base"),
                         vb::vbCritical);

  // 1.d becomes 1.1d (1.2 → 1.12, 1.3 → 1.13), carried in whole hundredths.
  configuracion.Edit();
  const double anterior =
      Funciones::Numero_De_Texto_Con_Coma(configuracion.Value(QStringLiteral("Valor")).toString());
  Version_Base = static_cast<double>(Funciones::Centesimas((anterior - 1.0) / 10.0 + 1.1)) / 100.0;
  configuracion.SetValue(QStringLiteral("Valor"), Funciones::Numero_Con_Coma(Version_Base));
  configuracion.Update();
  configuracion.Close();
  base.Close();
}

void Insertar_Filas(dao::Database& base, const QString& tabla, const QStringList& columnas,
                    const std::vector<QVariantList>& filas) {
  // Well under every engine's limit of bound values in one statement.
  const size_t por_sentencia = std::max<size_t>(1, 900 / std::max<qsizetype>(1, columnas.size()));
  const QString fila =
      u'(' + QStringList(columnas.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + u')';
  for (size_t desde = 0; desde < filas.size(); desde += por_sentencia) {
    const size_t hasta = std::min(filas.size(), desde + por_sentencia);
    QVariantList valores;
    for (size_t i = desde; i < hasta; ++i) valores += filas[i];
    base.Execute(QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") +
                     columnas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ") +
                     QStringList(static_cast<qsizetype>(hasta - desde), fila).join(QStringLiteral(", ")),
                 valores);
  }
}

}  // namespace CL_Rutinas
