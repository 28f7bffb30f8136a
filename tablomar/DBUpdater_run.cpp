// The update run: the backup copy, the engine's work on a checked copy, the
// keep/discard question, and the copy put in place of the database.

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <cstdio>
#include <exception>

#include "common/controls/screen_pointer.h"
#include "common/dao/database.h"
#include "common/platform/file_copy.h"
#include "common/platform/units.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "tablomar/CActualizadorBase.h"
#include "tablomar/DBUpdater.h"
#include "tablomar/MMensajes.h"
#include "tablomar/frmMensajeActualizacionBase.h"
#include "tablomar/frmPreguntaMantener.h"

namespace {

DBUpdater::Motor& MotorFijado() {
  static DBUpdater::Motor motor;
  return motor;
}

// The files of a run, beside the database to update P: the backup copy B
// (P's name with ".bak" in place of its extension) and the work copy T.
struct Archivos {
  QString base, respaldo, trabajo;
};

Archivos Archivos_De(const QString& base) {
  const QString carpeta = base.left(base.lastIndexOf(u'/') + 1);
  QString nombre = base.mid(carpeta.size());
  const qsizetype punto = nombre.lastIndexOf(u'.');
  if (punto > 0) nombre.truncate(punto);
  return {base, carpeta + nombre + QStringLiteral(".bak"), carpeta + QStringLiteral("temp.db")};
}

bool Mismo_Archivo(const QString& a, const QString& b) {
  const QFileInfo ia(a), ib(b);
  if (ia.exists() && ib.exists()) return ia.canonicalFilePath() == ib.canonicalFilePath();
  return ia.absoluteFilePath() == ib.absoluteFilePath();
}

// A backup or work copy that would be the database to update or the
// reference itself is refused before anything is touched.
void Comprobar_Archivos(const Archivos& a, const QString& referencia) {
  for (const QString& copia : {a.respaldo, a.trabajo}) {
    if (!Mismo_Archivo(copia, a.base) && !Mismo_Archivo(copia, referencia)) continue;
    const bool ingles = MMensajes::Desplazamiento_Idioma() != 0;
    vb::Raise(
        vb::err::PathFileAccessError,
        ingles
            ? QStringLiteral("The file %1 cannot be the backup or work copy of the update: it is DBToUpdate "
                             "or DBRef")
                  .arg(copia)
            : QStringLiteral("El archivo %1 no puede ser la copia de respaldo ni la de trabajo de la "
                             "actualización: es DBToUpdate o DBRef")
                  .arg(copia),
        QString::fromLatin1(DBUpdater::kOrigen));
  }
}

// A copy is taken only when it opens and its integrity check is clean.
void Comprobar_Copia(const QString& copia) {
  const QStringList problemas = dao::DefaultWorkspace().IntegrityCheck(copia);
  if (!problemas.isEmpty()) vb::Raise(vb::err::NotADatabase, problemas.join(u'\n'));
}

// Removes a work file and what the database layer kept beside it (its
// journal and its presence lock).
void Borrar_Base(const QString& ruta) {
  for (const QString& archivo : {ruta, ruta + QStringLiteral("-journal"), ruta + QStringLiteral("-lock")})
    QFile::remove(archivo);
}

// Puts `nuevo` in the place of `base` in one step, with the permissions
// `base` had.
void Poner_En_Lugar(const QString& nuevo, const QString& base) {
  QFile::setPermissions(nuevo, QFile::permissions(base));
  if (std::rename(QFile::encodeName(nuevo).constData(), QFile::encodeName(base).constData()) != 0)
    vb::Raise(vb::err::PathFileAccessError, QStringLiteral("%1 → %2").arg(nuevo, base));
  const QString carpeta = QFileInfo(base).absolutePath();
  if (!platform::SyncToDisk(carpeta, true)) vb::Raise(vb::err::PathFileAccessError, carpeta);
}

void Cerrar(dao::Database& base) {
  try {
    if (!base.IsNothing()) base.Close();
  } catch (...) {
    // Closing after a failure: its own errors are of no use.
  }
}

}  // namespace

DBUpdater::Motor DBUpdater::Fijar_Motor(Motor motor) {
  return std::exchange(MotorFijado(), std::move(motor));
}

void DBUpdater::Paso(const char* paso) {
  if (avisoPaso_) avisoPaso_(QString::fromLatin1(paso));
}

void DBUpdater::Ejecutar() {
  savedPointer_ = controls::ScreenPointer();
  running_ = true;
  controls::SetScreenPointer(Qt::WaitCursor);
  startTime_ = vb::Now();
  endTime_ = vb::Date();
  frmMensajeActualizaciónBase& ventana = MMensajes::Ventana_Progreso();
  if (runHide_) ventana.move(-ventana.width() - platform::TwipsToPixelsX(1000), ventana.y());
  ventana.lblTítulo->setText(MMensajes::Texto(1));
  ventana.lblMensaje->setText(MMensajes::Texto(77));
  MMensajes::Error_Guardado() = {};
  ventana.show();
  RunUpdate();
  MMensajes::Liberar_Ventana_Progreso();
  if (MMensajes::Error_Guardado().Numero != 0) MMensajes::Relanzar_Error();
}

void DBUpdater::RunUpdate() {
  QCoreApplication::processEvents();
  discarded_ = false;
  const Archivos archivos = Archivos_De(dbToUpdate_);
  dao::Workspace& espacio = dao::DefaultWorkspace();
  // The database to update, held exclusively and read-only for the whole
  // run, so nobody changes or replaces it meanwhile.
  dao::Database retenida;
  dao::Database destino, referencia;
  bool respaldada = false, copiada = false, reemplazada = false;
  try {
    Comprobar_Archivos(archivos, dbRef_);
    retenida = espacio.OpenDatabase(archivos.base, true, true);
    Paso("bloqueada");
    platform::CopyFileWhole(archivos.base, archivos.respaldo, Comprobar_Copia);
    respaldada = true;
    Paso("respaldada");
    platform::CopyFileWhole(archivos.base, archivos.trabajo, Comprobar_Copia);
    copiada = true;
    Paso("copiada");
    destino = espacio.OpenDatabase(archivos.trabajo, true, false);
    referencia = espacio.OpenDatabase(dbRef_, true, true);
    Paso("abiertas");

    MMensajes::Ventana_Progreso().lblMensaje->setText(MMensajes::Texto(2));
    QCoreApplication::processEvents();
    bool completa;
    if (const Motor& motor = MotorFijado()) {
      completa = motor(*this, referencia, destino);
    } else {
      CActualizadorBase propio;
      propio.Control = this;
      completa = propio.Actualizar(referencia, destino);
      propio.Control = nullptr;
    }
    Paso("comparada");
    MMensajes::Mostrar_Estado(MMensajes::Texto(4));
    destino.Close();
    MMensajes::Mostrar_Estado(MMensajes::Texto(3));
    referencia.Close();
    Paso("cerradas");

    if (!completa && frmPreguntaMantener::Preguntar()) {
      // The database file was never touched: the work copy goes.
      discarded_ = true;
      Borrar_Base(archivos.trabajo);
      if (!saveBackup_) QFile::remove(archivos.respaldo);
      retenida.Close();
      MMensajes::Liberar_Ventana_Progreso();
      QCoreApplication::processEvents();
      controls::SetScreenPointer(static_cast<Qt::CursorShape>(savedPointer_));
      Paso("descartada");
      running_ = false;
      return;
    }

    MMensajes::Mostrar_Estado(MMensajes::Texto(5));
    espacio.CompactDatabase(archivos.trabajo);
    Paso("compactada");
    MMensajes::Ventana_Progreso().lblTítulo->setText(MMensajes::Texto(71));
    MMensajes::Mostrar_Estado(MMensajes::Texto(6));
    Poner_En_Lugar(archivos.trabajo, archivos.base);
    reemplazada = true;
    Borrar_Base(archivos.trabajo);
    Paso("reemplazada");
    retenida.Close();
    // The backup goes only once its replacement is in place.
    if (!saveBackup_) QFile::remove(archivos.respaldo);
    endTime_ = vb::Now();
    QCoreApplication::processEvents();
    controls::SetScreenPointer(static_cast<Qt::CursorShape>(savedPointer_));
    Paso("terminada");
    if (autoShowSummary_) ShowSummary();
  } catch (...) {
    MMensajes::Error& guardado = MMensajes::Error_Guardado();
    try {
      throw;
    } catch (const vb::RuntimeError& e) {
      guardado = {e.Number(), e.Description(), e.Source()};
    } catch (const std::exception& e) {
      guardado = {vb::err::DbEngineError, QString::fromLocal8Bit(e.what()),
                  QString::fromLatin1(DBUpdater::kOrigen)};
    } catch (...) {
      guardado = {vb::err::DbEngineError, vb::ErrorDescription(vb::err::DbEngineError),
                  QString::fromLatin1(DBUpdater::kOrigen)};
    }
    if (guardado.Numero == 0) guardado.Numero = vb::err::DbEngineError;
    Cerrar(destino);
    Cerrar(referencia);
    bool restablecida = !reemplazada;
    if (reemplazada && respaldada) {
      // A file already replaced gets its backup back, copied beside it and
      // renamed over it.
      try {
        platform::CopyFileWhole(archivos.respaldo, archivos.base, Comprobar_Copia);
        restablecida = true;
      } catch (...) {
        // The saved error is the one the caller hears of; the backup stays.
      }
    }
    if (copiada && !reemplazada) Borrar_Base(archivos.trabajo);
    if (respaldada && restablecida && !saveBackup_) QFile::remove(archivos.respaldo);
    Cerrar(retenida);
  }
  running_ = false;
}
