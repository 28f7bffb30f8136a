#include "corvanel/dbupdate/MActualizador_Base.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <functional>

#include "common/dao/transaction.h"

#include "common/platform/dialogs.h"
#include "common/platform/file_copy.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"
#include "common/util/numeros_coma.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/base/version_programa.h"
#include "corvanel/datafolder/traspaso_servidor.h"
#include "corvanel/shared/frmAux.h"
#include "tablomar/DBUpdater.h"

namespace MActualizador_Base {
namespace {

constexpr qint64 kMenosDe113 = 113;
constexpr qint64 kMenosDe116 = 116;
constexpr qint64 kMenosDe121 = 121;

void Procesar_Eventos() { QCoreApplication::processEvents(); }

void Abrir() { Base_A_Actualizar = dao::DefaultWorkspace().OpenDatabase(Ruta_Base_Datos); }

void Cerrar(dao::Database& base) {
  if (!base.IsNothing()) base.Close();
  base = dao::Database();
}

// Every connection to the working database, so that its file may be
// replaced (a connection closed rolls back what it left open).
void Cerrar_Conexiones() {
  Rs_Eventos_Animal = dao::Recordset();
  Cerrar(Base_A_Actualizar);
  Cerrar(Base_Datos);
  Cerrar(Base_Toros);
  Espacio_Trabajo = nullptr;
}

// The copy, made whole under its name only once SQLite's own check of it
// passed (see platform::CopyFileWhole).
void Hacer_Copia_Verificada() {
  platform::CopyFileWhole(Ruta_Base_Datos, Ruta_Copia_Previa(), [](const QString& temporal) {
    const QStringList problemas = dao::DefaultWorkspace().IntegrityCheck(temporal);
    if (!problemas.isEmpty()) {
      vb::Raise(3343, QStringLiteral("La copia de la base de datos no es válida: ") + problemas.first());
    }
  });
}

// Puts the copy back over the working database (copy beside it, then
// rename), the copy itself staying until the run ends well. A journal left
// by a process that stopped goes first, so that it is never applied to the
// file put back.
void Reponer_Copia() {
  Cerrar_Conexiones();
  const QString diario = Ruta_Base_Datos + QStringLiteral("-journal");
  if (QFile::exists(diario) && !QFile::remove(diario)) {
    vb::Raise(75, QStringLiteral("No se pudo borrar ") + diario);
  }
  platform::CopyFileWhole(Ruta_Copia_Previa(), Ruta_Base_Datos);
}

// The structure brought in line with the blank template by the
// schema-updater control; false when the user discarded its result.
bool Actualizar_Estructura() {
  const QString referencia = Funciones::Carpeta_Datos() + QStringLiteral("/BdBlanco.db");
  try {
    platform::CopyFileWhole(Funciones::Ruta_Plantilla_Trabajo(), referencia);
  } catch (const vb::RuntimeError&) {
    // The control then works with whatever lies there, or reports it missing.
  }
  DBUpdater& control = frmAux::Instancia().DBUpdater1();
  control.setDBRef(referencia);
  control.setDBToUpdate(Ruta_Base_Datos);
  Cerrar(Base_A_Actualizar);
  control.Update();
  Procesar_Eventos();
  const bool descartada = control.Discarded();
  frmAux::Descargar();
  QFile::remove(referencia);
  if (descartada) return false;
  Abrir();
  return true;
}

// The steps on Base_A_Actualizar, the structure by `estructura`; false
// when the structure update was discarded.
bool Correr_Pasos(double version, const std::function<bool()>& estructura) {
  for (const Paso paso : Pasos_Para(version, Version_Base_Requerida)) {
    switch (paso) {
      case Paso::Renombrar_Operadores:
        Renombrar_Operadores();
        break;
      case Paso::Renombrar_Campos_Enie:
        Renombrar_Campos_Enie();
        break;
      case Paso::Actualizar_Estructura:
        if (!estructura()) return false;
        break;
      case Paso::Migrar_Datos_Anteriores:
        Migrar_Datos_Anteriores();
        break;
      case Paso::Completar_Dias_No_Celo:
        Completar_Dias_No_Celo();
        break;
      case Paso::Renombrar_Claves_Registro:
        Renombrar_Claves_Registro();
        break;
      case Paso::Grabar_Version_Base:
        Grabar_Version_Base(Version_Base_Requerida);
        break;
    }
  }
  return true;
}

bool Correr(double version) {
  Abrir();
  Procesar_Eventos();
  if (!Correr_Pasos(version, &Actualizar_Estructura)) return false;
  Cerrar(Base_A_Actualizar);
  return true;
}

// Runs `trabajo`: 0 when it ended well, else the number of the error it
// raised (51 for any other failure), its description in `descripcion`.
int Error_De(const std::function<void()>& trabajo, QString& descripcion) {
  try {
    trabajo();
    return 0;
  } catch (const vb::RuntimeError& error) {
    descripcion = error.Description();
    return error.Number();
  } catch (const std::exception& error) {
    descripcion = QString::fromLocal8Bit(error.what());
    return 51;
  }
}

[[noreturn]] void Terminar_Por_Error(int numero, const QString& descripcion) {
  vb::MsgBox(QStringLiteral("Error %1: ").arg(numero) + descripcion, vb::vbCritical);
  Funciones::Terminar_Programa();
}

// ---- On a database server.

// The structure brought in line with the blank template on the server: the
// tables it lacks are made (with their relations), and the fields its
// tables lack are added; nothing is taken away.
bool Actualizar_Estructura_Servidor() {
  dao::Database plantilla = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Plantilla_Trabajo(), false, true);
  QSet<QString> creadas;
  for (const QString& tabla : plantilla.TableNames()) {
    const dao::TableDef def = plantilla.GetTableDef(tabla);
    if (!Base_A_Actualizar.TableExists(tabla)) {
      Base_A_Actualizar.CreateTable(def);
      creadas.insert(tabla.toLower());
      continue;
    }
    const dao::TableDef enServidor = Base_A_Actualizar.GetTableDef(tabla);
    for (const dao::FieldDef& campo : def.fields)
      if (enServidor.FieldIndex(campo.name) < 0) Base_A_Actualizar.AddField(tabla, campo);
  }
  for (const dao::RelationDef& relacion : plantilla.Relations())
    if (creadas.contains(relacion.foreignTable.toLower())) Base_A_Actualizar.CreateRelation(relacion);
  plantilla.Close();
  return true;
}

// The version the server's database records now; `encontrada`, the one the
// start's check found, when it records none. A version row another program
// damaged meanwhile stops the update: it never runs on a guess.
double Version_En_Servidor(double encontrada) {
  const CL_Rutinas::Version_Registrada leida = CL_Rutinas::Leer_Version_Registrada(Base_A_Actualizar);
  switch (leida.estado) {
    case CL_Rutinas::Version_Registrada::Estado::Sin_Fila: return encontrada;
    case CL_Rutinas::Version_Registrada::Estado::Legible: return leida.version;
    case CL_Rutinas::Version_Registrada::Estado::Danada: break;
  }
  vb::Raise(vb::err::TypeMismatch, CL_Rutinas::Mensaje_Version_Danada());
}

// The update of the working database kept by a server: one transaction on
// a connection that holds the database for this computer alone (the
// server's exclusive lock of the program's database), so that no other
// computer works on it meanwhile and no second update runs at once; a
// failure rolls it all back and the database is left as it was. The
// structure is changed as the database's owner, with the administrator's
// login asked for when this user is not one of its members.
void Actualizar_En_Servidor(double encontrada) {
  dao::ServerAddress direccion;
  try {
    if (!dao::ParseServerAddress(Ruta_Base_Datos, &direccion)) vb::Raise(vb::err::InvalidPath, Ruta_Base_Datos);
    Base_A_Actualizar = Traspaso_Servidor::Abrir_Como_Dueno(direccion);
  } catch (const vb::RuntimeError& e) {
    if (e.Number() != vb::err::DbFileInUse && e.Number() != vb::err::ExclusivelyOpened)
      Terminar_Por_Error(e.Number(), e.Description());
    vb::MsgBox(Mensaje_Servidor_En_Uso() + Traspaso_Servidor::Equipos_Conectados(direccion), vb::vbCritical);
    Funciones::Terminar_Programa();
  }
  QString descripcion;
  const int numero = Error_De(
      [encontrada] {
        // Read again under the lock: another computer may have updated it.
        const double version = Version_En_Servidor(encontrada);
        if (Funciones::Centesimas(version) < Funciones::Centesimas(Version_Base_Requerida)) {
          dao::RunInTransaction(Base_A_Actualizar,
                                [version] { Correr_Pasos(version, &Actualizar_Estructura_Servidor); });
        }
        Cerrar(Base_A_Actualizar);
      },
      descripcion);
  if (numero == 0) return;
  frmAux::Descargar();
  Cerrar(Base_A_Actualizar);
  Terminar_Por_Error(numero, descripcion + QStringLiteral("\nLa base de datos del servidor no se cambió."));
}

}  // namespace

QString Mensaje_Servidor_En_Uso() {
  return QStringLiteral("No se puede actualizar la base de datos del servidor mientras otros equipos la usan o la "
                        "actualizan. Cierre el programa en los demás equipos y vuelva a abrirlo en este; la base de "
                        "datos no se cambió.");
}

std::vector<Paso> Pasos_Para(double version, double requerida) {
  const qint64 v = Funciones::Centesimas(version);
  std::vector<Paso> pasos;
  if (v < kMenosDe113) pasos.push_back(Paso::Renombrar_Operadores);
  if (v < kMenosDe121) pasos.push_back(Paso::Renombrar_Campos_Enie);
  if (!(v == 200 && Funciones::Centesimas(requerida) == 300)) pasos.push_back(Paso::Actualizar_Estructura);
  if (v < kMenosDe113) pasos.push_back(Paso::Migrar_Datos_Anteriores);
  if (v < kMenosDe116) pasos.push_back(Paso::Completar_Dias_No_Celo);
  if (v < kMenosDe121) pasos.push_back(Paso::Renombrar_Claves_Registro);
  pasos.push_back(Paso::Grabar_Version_Base);
  return pasos;
}

QString Ruta_Copia_Previa() { return Ruta_Base_Datos + QStringLiteral(".previa"); }

void Actualizar_Base(double Version_Encontrada) {
  if (Funciones::Base_En_Servidor()) {
    Actualizar_En_Servidor(Version_Encontrada);
    return;
  }
  const QString copia = Ruta_Copia_Previa();
  QString descripcion;
  const int numero = Error_De(
      [&] {
        if (QFile::exists(copia)) {
          Reponer_Copia();
        } else {
          Hacer_Copia_Verificada();
        }
        const bool completa = Correr(Version_Encontrada);
        if (!completa) Reponer_Copia();
        Cerrar_Conexiones();
        QFile::remove(copia);
      },
      descripcion);
  if (numero == 0) return;
  frmAux::Descargar();
  try {
    if (QFile::exists(copia)) {
      Reponer_Copia();
      QFile::remove(copia);
    }
  } catch (const vb::RuntimeError& error) {
    descripcion += QStringLiteral("\n") + error.Description();
  }
  Terminar_Por_Error(numero, descripcion);
}

void Grabar_Version_Base(double version) {
  Fijar_Valor_Configuracion(QStringLiteral("Versión de Base de datos"), Funciones::Numero_Con_Coma(version));
}

void Fijar_Valor_Configuracion(const QString& nombre, const QString& valor) {
  // A server's table has its key on the name (one row per name); an older
  // file may hold the name twice, and its first row is the one read.
  const qint64 cambiadas = Base_A_Actualizar.Execute(
      Base_A_Actualizar.IsServer()
          ? QStringLiteral("UPDATE Valores_Configuracion SET Valor = ? WHERE Nombre_Valor = ?")
          : QStringLiteral("UPDATE Valores_Configuracion SET Valor = ? WHERE rowid = "
                           "(SELECT min(rowid) FROM Valores_Configuracion WHERE Nombre_Valor = ?)"),
      {valor, nombre});
  if (cambiadas == 0) {
    Base_A_Actualizar.Execute(
        QStringLiteral("INSERT INTO Valores_Configuracion (Nombre_Valor, Valor) VALUES (?, ?)"), {nombre, valor});
  }
}

bool Existe_Tabla(dao::Database& base, const QString& nombre) {
  for (const QString& tabla : base.TableNames()) {
    if (tabla == nombre) return true;
  }
  return false;
}

bool Existe_Campo(const dao::TableDef& tabla, const QString& nombre) {
  for (const dao::FieldDef& campo : tabla.fields) {
    if (campo.name == nombre) return true;
  }
  return false;
}

}  // namespace MActualizador_Base
