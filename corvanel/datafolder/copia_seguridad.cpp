#include "corvanel/datafolder/copia_seguridad.h"

#include <QCoreApplication>
#include <QDate>
#include <QMetaObject>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <atomic>
#include <cerrno>
#include <memory>
#include <optional>
#include <sys/stat.h>

#include "common/controls/common_dialog.h"
#include "common/dao/database.h"
#include "common/dao/network_wait.h"
#include "common/platform/dialogs.h"
#include "common/platform/file_copy.h"
#include "common/platform/file_safety.h"
#include "common/platform/settings_store.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_format.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/base/claves_registro.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/datafolder/conexion_servidor.h"
#include "corvanel/datafolder/contadores_backup.h"
#include "corvanel/datafolder/copia_servidor.h"
#include "corvanel/datafolder/zip_archivo.h"

namespace Copia_Seguridad {
namespace {

using Claves_Registro::kGeneral;
using Corvanelo::ZipArchivo;

// A failed write of the archive, carried out of the compaction so that the
// compacted copy goes and the working file stays.
struct Fallo_Archivo {
  int codigo;
};

// Each archive that libzip cannot update is deleted and written again, at
// most this many times.
constexpr int kReintentos_No_Actualizable = 2;

QString Titulo() { return QString::fromLatin1(vb::kProgramTitle); }

void Paso(const Avisos_Backup& avisos, const char* paso) {
  if (avisos.Paso) avisos.Paso(QString::fromLatin1(paso));
}

void Informar_Omitido(const QString& nombre) {
  vb::MsgBox(QStringLiteral("Error, el archivo ") + nombre + QStringLiteral("no se pudo grabar en el backup"),
             vb::vbCritical);
}

void Mostrar_Progreso(const Avisos_Backup& avisos, bool visible) {
  if (avisos.Mostrar_Progreso) avisos.Mostrar_Progreso(visible);
}

// Deletes every file of `carpeta` named bkCorvan.*.
void Borrar_Archivos_Backup(const QString& carpeta) {
  const QDir dir(carpeta);
  for (const QString& nombre : dir.entryList({QStringLiteral("bkCorvan.*")}, QDir::Files | QDir::Hidden))
    QFile::remove(dir.filePath(nombre));
}

// Whether the archive just written reads back whole and holds both entries.
int Verificar_Archivo(ZipArchivo& zip) {
  const int prueba = zip.TestZipFile();
  if (prueba != ZipArchivo::kExito) return prueba;
  QStringList nombres;
  const int contenido = zip.GetZipContents(nombres);
  if (contenido != ZipArchivo::kExito) return contenido;
  for (const char* entrada : {kArchivo_Fecha, Funciones::kArchivo_Base_Trabajo})
    if (!nombres.contains(QLatin1String(entrada))) return ZipArchivo::kErrorLectura;
  return ZipArchivo::kExito;
}

// The databases the program keeps open, which no file the user names may
// overwrite.
QStringList Bases_En_Uso() { return {Funciones::Ruta_Base_Trabajo(), Funciones::Ruta_Base_Toros()}; }

// The permissions of the backup archive: those of the working file, never
// more than the folder's new files get (owner-only; the group too in a
// shared data folder).
unsigned Modo_Archivo_Backup() {
  const unsigned carpeta = platform::NewFileMode(Funciones::Carpeta_Bases());
  struct stat st {};
  if (::stat(QFile::encodeName(Funciones::Ruta_Base_Trabajo()).constData(), &st) != 0) return carpeta;
  return (static_cast<unsigned>(st.st_mode) & carpeta) | 0600;
}

[[noreturn]] void Fallo_Reemplazo(const QString& de, const QString& a) {
  vb::Raise(vb::err::PathFileAccessError, QStringLiteral("No se pudo mover %1 a %2").arg(de, a),
            QStringLiteral("Corvanel"));
}

// A transaction a crash cut short left its journal beside the working
// file: the engine plays it back when the file is next read, which makes
// the old file whole again before its journal may go.
void Deshacer_Transaccion_Cortada(const QString& base) {
  if (!QFileInfo(base).isFile() || QFileInfo(base + QStringLiteral("-journal")).size() <= 0) return;
  try {
    dao::Database vieja = dao::DefaultWorkspace().OpenDatabase(base);
    vieja.TableExists(QStringLiteral("Valores_Configuracion"));
    vieja.Close();
  } catch (const vb::RuntimeError&) {
    // A file that cannot be read is no whole database anyway: the restore
    // replaces it.
  }
}

// Moves the checked database `copia` of the work folder over the working
// file `base` in one step: given the mode of the folder's new files and
// flushed to disk first; a journal left by the old file is played back
// into it and goes just before (it would be played back into the new
// one). `listo` is told when everything is ready for the rename. On
// another disk the file is copied whole beside `base` and renamed.
void Poner_En_Lugar(const QString& copia, const QString& base, const std::function<void()>& listo) {
  const QString carpeta = QFileInfo(base).absolutePath();
  if (::chmod(QFile::encodeName(copia).constData(), platform::NewFileMode(carpeta)) != 0 ||
      !platform::SyncToDisk(copia, false))
    Fallo_Reemplazo(copia, base);
  Deshacer_Transaccion_Cortada(base);
  QFile::remove(base + QStringLiteral("-journal"));
  listo();
  if (::rename(QFile::encodeName(copia).constData(), QFile::encodeName(base).constData()) == 0) {
    platform::SyncToDisk(carpeta, true);
    return;
  }
  if (errno != EXDEV) Fallo_Reemplazo(copia, base);
  platform::CopyFileWhole(copia, base);
}

// The work of a backup that runs off the window thread (see Realizar_Backup)
// and what it hands back.
struct Trabajo_Backup {
  dao::CancelSwitch corte;  // "Cancelar" of the wait window
  int resultado = ZipArchivo::kExito;
  std::optional<QString> error;  // the copy could not be made: why
  QStringList omitidos;          // the files the archive could not take
};

// What work that runs on another thread tells the window (its progress, a
// step of a restore): handed to the window thread, which passes it on while
// the object lives (made and destroyed there); told right away when the
// work runs on the window thread itself.
class Avisos_Entre_Hilos {
 public:
  explicit Avisos_Entre_Hilos(const Avisos_Backup& avisos) : estado_(std::make_shared<Estado>()) {
    estado_->avisos = &avisos;
  }
  ~Avisos_Entre_Hilos() { estado_->vivo = false; }
  Avisos_Entre_Hilos(const Avisos_Entre_Hilos&) = delete;
  Avisos_Entre_Hilos& operator=(const Avisos_Entre_Hilos&) = delete;

  // Any thread: each new percentage.
  void Progreso(int porcentaje) const {
    if (estado_->ultimo.exchange(porcentaje) == porcentaje) return;
    Al_Hilo_De_Ventanas([porcentaje](const Avisos_Backup& avisos) {
      if (avisos.Progreso) avisos.Progreso(porcentaje);
    });
  }
  void Paso(const char* paso) const {
    Al_Hilo_De_Ventanas([paso](const Avisos_Backup& avisos) { Copia_Seguridad::Paso(avisos, paso); });
  }

 private:
  struct Estado {
    const Avisos_Backup* avisos = nullptr;
    std::atomic<int> ultimo{-1};
    bool vivo = true;  // the window thread's alone
  };
  void Al_Hilo_De_Ventanas(std::function<void(const Avisos_Backup&)> aviso) const {
    if (dao::NetworkWait::OnWindowThread()) {
      aviso(*estado_->avisos);
      return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [estado = estado_, aviso = std::move(aviso)] {
          if (estado->vivo) aviso(*estado->avisos);
        },
        Qt::QueuedConnection);
  }
  std::shared_ptr<Estado> estado_;
};

// Writes the archive of `carpeta` from the date file and the compacted copy
// `copia`, deleting an archive that cannot be updated and trying again, and
// checks it; on any thread. `avance` is told how far it is (0 to 100). The
// result code (518 when `trabajo` was cancelled).
int Grabar_Archivo(const QString& carpeta, const QString& copia, Trabajo_Backup& trabajo,
                   const std::function<void(int)>& avance) {
  ZipArchivo zip;
  zip.GlobalStatus = avance;
  zip.SkippingFile = [&trabajo](const QString& nombre) { trabajo.omitidos << nombre; };
  zip.Cancel = [&trabajo] { return trabajo.corte.Cancelled(); };
  avance(0);
  zip.setBasePath(Funciones::Carpeta_Bases());
  zip.setZipFilename(QDir(carpeta).filePath(QLatin1String(kArchivo_Backup)));
  zip.setArchiveMode(Modo_Archivo_Backup());
  zip.setFilesToProcess({});
  zip.AddFilesToProcess(QLatin1String(kArchivo_Fecha));
  zip.AddFilesToProcess(copia, QLatin1String(Funciones::kArchivo_Base_Trabajo));
  int resultado = ZipArchivo::kExito;
  for (int intento = 0;; ++intento) {
    resultado = zip.Zip();
    if (resultado != ZipArchivo::kNoSeActualiza || intento == kReintentos_No_Actualizable) break;
    Borrar_Archivos_Backup(carpeta);
  }
  if (resultado == ZipArchivo::kExito) resultado = Verificar_Archivo(zip);
  return resultado;
}

// The copy of the working database (the server's snapshot, or the file
// compacted) and the archive of `carpeta` written from it and read back;
// the compacted copy of a file replaces it once the archive is whole. It
// blocks for as long as that takes: it runs off the window thread, and
// `trabajo`'s switch gives it up. `avance` (any thread) is told how far it
// is: the server's rows read up to half way, then the archive.
void Hacer_Backup(const QString& carpeta, const std::optional<Conexion_Servidor::Datos>& servidor,
                  Trabajo_Backup& trabajo, const std::function<void(int)>& avance) {
  const dao::CancelSwitch::Scope corte(trabajo.corte);
  const int desde = servidor ? 50 : 0;
  try {
    const auto grabar = [&](const QString& copia) {
      const int codigo = Grabar_Archivo(carpeta, copia, trabajo,
                                        [&](int porcentaje) { avance(desde + porcentaje * (100 - desde) / 100); });
      if (codigo != ZipArchivo::kExito) throw Fallo_Archivo{codigo};
      return codigo;
    };
    if (servidor) {
      Copia_Servidor::Grabar_Instantanea(*servidor, grabar, [&](const QString&, qint64 filas, qint64 total) {
        avance(total > 0 ? static_cast<int>(filas * desde / total) : 0);
        return !trabajo.corte.Cancelled();
      });
    } else {
      dao::DefaultWorkspace().CompactDatabase(Funciones::Ruta_Base_Trabajo(), grabar);
    }
  } catch (const Fallo_Archivo& fallo) {
    trabajo.resultado = fallo.codigo;
  } catch (const vb::RuntimeError& e) {
    trabajo.error = e.Description();
  }
  // Given up part-way, whatever the step that stopped said.
  if ((trabajo.error || trabajo.resultado != ZipArchivo::kExito) && trabajo.corte.Cancelled()) {
    trabajo.error.reset();
    trabajo.resultado = ZipArchivo::kCanceladoUsuario;
  }
}

void Informar_Resultado_Backup(int resultado, const QString& carpeta) {
  switch (resultado) {
    case ZipArchivo::kNoSeAbreArchivo:
      vb::MsgBox(QStringLiteral("No se pudo grabar la copia de seguridad en ") + carpeta, vb::vbCritical);
      break;
    case ZipArchivo::kDiscoCancelado:
    case ZipArchivo::kDiscoNoVacioCancelado:
    case ZipArchivo::kCanceladoUsuario:
      vb::MsgBox(QStringLiteral("Se canceló la operación de backup"), vb::vbExclamation);
      break;
    default:
      vb::MsgBox(QStringLiteral("El resultado de la operación ha arrojado un error, código de error ") +
                     QString::number(resultado),
                 vb::vbCritical);
      break;
  }
}

// A restore the server refused, for `por_que`.
QString No_Restablecida_En_Servidor(const QString& por_que) {
  return QStringLiteral("No se restableció la copia de seguridad en el servidor: ") + por_que;
}

// The day of a date file (Fecha_Del_Archivo_Fecha), or an empty text. A
// date file holds a few characters; more than a line's worth is not read.
QString Leer_Fecha(const QString& ruta) { return Fecha_Del_Archivo_Fecha(platform::ReadFirstLine(ruta, 64)); }

// Whether the unpacked database opens, is one of this program (it has the
// settings table) and passes the integrity check. The check of a large
// file takes a second or more: it runs on a thread of its own while the
// windows keep answering, under the wait window whose "Cancelar" gives it
// up (*cancelada, when given, then says so, and the answer is no).
bool Base_Sana(const QString& ruta, bool* cancelada = nullptr) {
  if (cancelada) *cancelada = false;
  try {
    dao::Database base = dao::DefaultWorkspace().OpenDatabase(ruta, false, true);
    const bool delPrograma = base.TableExists(QStringLiteral("Valores_Configuracion"));
    base.Close();
    if (!delPrograma) return false;
    auto problemas = std::make_shared<QStringList>();
    dao::NetworkWait espera(QStringLiteral("Comprobando la base de datos copiada..."));
    if (espera.Run([ruta, problemas] { *problemas = dao::DefaultWorkspace().IntegrityCheck(ruta); }) !=
        dao::NetworkWait::Ready) {
      if (cancelada) *cancelada = true;
      return false;
    }
    return problemas->isEmpty();
  } catch (const vb::RuntimeError&) {
    return false;
  }
}

}  // namespace

void Poner_Base_En_Lugar(const QString& copia, const QString& base) { Poner_En_Lugar(copia, base, [] {}); }
bool Base_Del_Programa_Sana(const QString& ruta, bool* cancelada) { return Base_Sana(ruta, cancelada); }

QString Ruta_Archivo_Fecha() { return Funciones::Carpeta_Bases() + u'/' + QLatin1String(kArchivo_Fecha); }

QByteArray Contenido_Archivo_Fecha(const vb::Date& dia) {
  return vb::Format(dia, QStringLiteral("dd/mm/yy")).toLatin1() + "\r\n";
}

QString Fecha_Del_Archivo_Fecha(const QByteArray& linea) {
  const QString texto = QString::fromLatin1(linea).trimmed();
  static const QRegularExpression forma(QStringLiteral("^([0-9]{2})([-/.])([0-9]{2})\\2([0-9]{2})$"));
  const QRegularExpressionMatch partes = forma.match(texto);
  if (!partes.hasMatch()) return {};
  const QDate dia(vb::ExpandYear(partes.captured(4).toInt()), partes.captured(3).toInt(), partes.captured(1).toInt());
  return dia.isValid() ? texto : QString();
}

QString Elegir_Carpeta(const QString& encabezado, int opciones) {
  QString inicio = vb::GetSetting(kGeneral, kRuta_Backup);
  // The designed start "C:\" (a drive's root) or any folder that is not
  // here gives way to the home folder.
  if (inicio.isEmpty() || !QFileInfo(inicio).isDir()) inicio = QDir::homePath();
  Corvanelo::CommonDialogExObject dialogo;
  dialogo.setFolderName(inicio);
  dialogo.setDialogHeader(encabezado);
  dialogo.ShowFolder(opciones);
  QString carpeta;
  if (!dialogo.Cancelled()) {
    carpeta = dialogo.FolderName();
    if (carpeta.size() > 1 && (carpeta.endsWith(QLatin1Char('/')) || carpeta.endsWith(QLatin1Char('\\'))))
      carpeta.chop(1);
  }
  QCoreApplication::processEvents();
  return carpeta;
}

bool Realizar_Backup(const Avisos_Backup& avisos) {
  const QString fecha = Ruta_Archivo_Fecha();
  {
    // Written as a new file: whatever has that name (a link planted in a
    // shared folder) goes first, and is never written through.
    QFile::remove(fecha);
    QFile archivo(fecha);
    if (archivo.open(QIODevice::WriteOnly | QIODevice::NewOnly)) archivo.write(Contenido_Archivo_Fecha(vb::Today()));
  }
  bool hecho = false;
  QString carpeta = Elegir_Carpeta(QStringLiteral("Seleccione la carpeta donde hacer el backup:"), -1);
  if (!carpeta.isEmpty()) {
    const QString rechazo =
        platform::RefuseDatabaseTarget(QDir(carpeta).filePath(QLatin1String(kArchivo_Backup)), Bases_En_Uso());
    if (!rechazo.isEmpty()) {
      vb::MsgBox(rechazo, vb::vbCritical);
      carpeta.clear();
    }
  }
  if (!carpeta.isEmpty()) {
    if (vb::GetSettingLong(kGeneral, kLugar_Backup, 1) == 0)
      vb::MsgBox(QStringLiteral("Inserte un disco etiquetado backup ") + Titulo(), vb::vbInformation);
    Pantalla::Fijar_Puntero(Qt::WaitCursor);
    // The copy and the archive take a while with a large database: they run
    // off the window thread, the bar showing how far they are, under the
    // wait window whose "Cancelar" gives them up (nothing written stays,
    // the working database as it was).
    const std::optional<Conexion_Servidor::Datos> servidor =
        Copia_Servidor::En_Servidor() ? Conexion_Servidor::Activa() : std::nullopt;
    Trabajo_Backup trabajo;
    if (avisos.Progreso) avisos.Progreso(0);
    Mostrar_Progreso(avisos, true);
    {
      const Avisos_Entre_Hilos aviso(avisos);
      dao::NetworkWait espera(QStringLiteral("Realizando la copia de seguridad..."));
      espera.Run([&] { Hacer_Backup(carpeta, servidor, trabajo, [&](int p) { aviso.Progreso(p); }); },
                 [&] { trabajo.corte.Cancel(); });
    }
    for (const QString& nombre : std::as_const(trabajo.omitidos)) Informar_Omitido(nombre);
    const int resultado = trabajo.resultado;
    if (trabajo.error) {
      Pantalla::Fijar_Puntero(Qt::ArrowCursor);
      Mostrar_Progreso(avisos, false);
      vb::MsgBox((servidor ? QStringLiteral("No se pudo copiar la base de datos del servidor, no se realizó la copia "
                                            "de seguridad (")
                           : QStringLiteral("No se pudo compactar la base de datos, no se realizó la copia de "
                                            "seguridad (")) +
                     *trabajo.error + QStringLiteral(")"),
                 vb::vbCritical);
      QFile::remove(fecha);
      return false;
    }
    Pantalla::Fijar_Puntero(Qt::ArrowCursor);
    if (resultado == ZipArchivo::kExito) {
      vb::MsgBox(QStringLiteral("La copia de seguridad se grabó correctamente"), vb::vbInformation);
      vb::SaveSetting(kGeneral, kRuta_Backup, carpeta);
      vb::SaveSetting(kGeneral, kFecha_Ultimo_Backup, vb::DateText(vb::Today()));
      vb::SaveSetting(kGeneral, kCantidad_Discos, QStringLiteral("0"));
      if (avisos.Ultimo_Backup_Cambiado) avisos.Ultimo_Backup_Cambiado();
      CL_Rutinas::Reiniciar_Contadores_Backup();
      Backup_Realizado = true;
      hecho = true;
    } else {
      Informar_Resultado_Backup(resultado, carpeta);
    }
    Mostrar_Progreso(avisos, false);
  }
  QFile::remove(fecha);
  return hecho;
}

bool Restablecer_Backup(int motivo, const Avisos_Backup& avisos) {
  const QString base = Funciones::Ruta_Base_Trabajo();
  if (motivo == kArchivoBorrado || motivo == kPerdidoPorVirus) {
    // On a database server the server says whether its database is there.
    bool existe = QFileInfo::exists(base);
    if (Copia_Servidor::En_Servidor()) {
      QString error;
      const Copia_Servidor::Estado_Base estado = Copia_Servidor::Estado(&error);
      if (estado == Copia_Servidor::Estado_Base::Sin_Conexion) {
        vb::MsgBox(QStringLiteral("No se pudo saber si la base de datos del servidor existe, no se restableció la "
                                  "copia de seguridad. ") +
                       error,
                   vb::vbCritical);
        return false;
      }
      existe = estado == Copia_Servidor::Estado_Base::Presente;
    }
    if (existe) {
      vb::MsgBox(QStringLiteral(
                     "No sería necesario restablecer una copia de seguridad por la causa señalada porque existe un "
                     "archivo actual de base de datos. Si usted considera que debería poder restablecer la copia de "
                     "seguridad porque no encuentra el archivo de la base de datos consulte sobre el tema al soporte "
                     "técnico."),
                 vb::vbCritical);
      return false;
    }
  } else if (vb::MsgBox(QStringLiteral("¿Acepta que desea restablecer una copia de seguridad hecha anteriormente? Si "
                                       "no está seguro cancele ahora, y consulte sobre el tema."),
                        vb::vbExclamation | vb::vbOKCancel | vb::vbDefaultButton2) == vb::vbCancel) {
    return false;
  }

  // The archive is unpacked into a work folder made for this restore
  // (owner-only, a fresh name), never into a folder someone else may have
  // prepared; the folder goes at every end. Nothing already in the data
  // folder is emptied, so an archive kept under it is read as it is.
  std::optional<platform::PrivateTempFolder> temporal;
  ZipArchivo zip;
  // Unpacking a large archive takes a while: it runs off the window thread,
  // under the wait window whose "Cancelar" gives it up.
  std::atomic<bool> descompresion_cancelada{false};
  zip.Cancel = [&descompresion_cancelada] { return descompresion_cancelada.load(); };
  int resultado = ZipArchivo::kExito;
  for (;;) {
    const QString carpeta = Elegir_Carpeta(QStringLiteral("Seleccione la carpeta donde se encuentra el backup:"), 512);
    if (carpeta.isEmpty()) return false;
    // Refused while other computers use the server's database: said before
    // the archive is read (a large one takes minutes), and looked at again
    // as the server's database is replaced.
    if (Copia_Servidor::En_Servidor()) {
      const quint64 cancelaciones = dao::UserCancels();
      const QString rechazo = Copia_Servidor::Rechazo_Restaurar();
      if (dao::UserCancels() != cancelaciones) {
        vb::MsgBox(QStringLiteral("Se canceló la operación de restablecer"), vb::vbExclamation);
        return false;
      }
      if (!rechazo.isEmpty()) {
        vb::MsgBox(No_Restablecida_En_Servidor(rechazo), vb::vbCritical);
        return false;
      }
      if (!Copia_Servidor::Seguir_Sin_Ausentes()) {
        vb::MsgBox(QStringLiteral("Se canceló la operación de restablecer"), vb::vbExclamation);
        return false;
      }
    }
    if (!temporal) {
      QDir().mkpath(Funciones::Carpeta_Datos());
      temporal.emplace(Funciones::Carpeta_Datos());
      if (!temporal->isValid()) {
        vb::MsgBox(QStringLiteral("No se pudo crear una carpeta de trabajo en ") + Funciones::Carpeta_Datos() +
                       QStringLiteral(", no se restableció la copia de seguridad"),
                   vb::vbCritical);
        return false;
      }
    }
    if (avisos.Progreso) avisos.Progreso(0);
    Mostrar_Progreso(avisos, true);
    zip.setUnzipToFolder(temporal->path());
    zip.setZipFilename(QDir(carpeta).filePath(QLatin1String(kArchivo_Backup)));
    Pantalla::Fijar_Puntero(Qt::WaitCursor);
    Paso(avisos, "antes");
    {
      const Avisos_Entre_Hilos aviso(avisos);
      bool enCurso = false;
      zip.GlobalStatus = [&aviso, &enCurso](int porcentaje) {
        aviso.Progreso(porcentaje);
        if (!enCurso && porcentaje > 0 && porcentaje < 100) {
          enCurso = true;
          aviso.Paso("descomprimiendo");
        }
      };
      dao::NetworkWait espera(QStringLiteral("Descomprimiendo la copia de seguridad..."));
      espera.Run([&] { resultado = zip.Unzip(); }, [&] { descompresion_cancelada = true; });
      zip.GlobalStatus = {};
    }
    Pantalla::Fijar_Puntero(Qt::ArrowCursor);
    if (resultado == ZipArchivo::kCanceladoUsuario) resultado = ZipArchivo::kDiscoCancelado;
    if (resultado != ZipArchivo::kNoSeAbreArchivo) break;
    Mostrar_Progreso(avisos, false);
    if (vb::MsgBox(QStringLiteral("La ubicación que seleccionó no contiene una copia de backup del programa ") +
                       Titulo() + QStringLiteral(", es necesario que especifique correctamente la ubicación."),
                   vb::vbOKCancel) == vb::vbCancel) {
      resultado = ZipArchivo::kDiscoCancelado;
      break;
    }
  }
  Mostrar_Progreso(avisos, false);

  // Every end from here on removes the work folder.
  auto terminar = [&](const QString& mensaje, int icono) {
    if (!mensaje.isEmpty()) vb::MsgBox(mensaje, icono);
    temporal.reset();
    return false;
  };
  if (resultado == ZipArchivo::kDiscoCancelado)
    return terminar(QStringLiteral("Se canceló la operación de restablecer"), vb::vbExclamation);
  if (resultado != ZipArchivo::kExito && resultado != ZipArchivo::kAdvertencias) {
    const QString detalle = zip.ErrorDetail();
    return terminar(QStringLiteral("El resultado de la operación de descompresión ha arrojado un error, código de "
                                   "error ") +
                        QString::number(resultado) + QStringLiteral(", descripción:  ") +
                        (detalle.isEmpty() ? ZipArchivo::GetErrorDescription(0, resultado) : detalle),
                    vb::vbCritical);
  }
  Paso(avisos, "descomprimido");

  const QString copia = temporal->filePath(QLatin1String(Funciones::kArchivo_Base_Trabajo));
  const QString fechaCopia = temporal->filePath(QLatin1String(kArchivo_Fecha));
  if (!QFileInfo(copia).isFile()) return terminar(QStringLiteral("No se encotró el archivo temporal"), vb::vbCritical);
  if (motivo == kDatosDelBackup) {
    if (!QFileInfo(fechaCopia).isFile())
      return terminar(QStringLiteral("Faltan archivos en la copia de seguridad, no se finalizó la operación"),
                      vb::vbCritical);
    // A date file that names no day (damaged) is not shown.
    const QString dia = Leer_Fecha(fechaCopia);
    const QString cual = dia.isEmpty() ? QStringLiteral("de fecha desconocida")
                                       : QStringLiteral("de la fecha ") + dia;
    if (vb::MsgBox(QStringLiteral("Se ha restablecido la copia de seguridad ") + cual +
                       QStringLiteral(" a un directorio temporal. Se procederá a remplazar la base de datos existente."),
                   vb::vbInformation | vb::vbOKCancel) == vb::vbCancel)
      return terminar(QStringLiteral("Se canceló la operación de restablecer"), vb::vbExclamation);
  }
  bool cancelada = false;
  if (!Base_Sana(copia, &cancelada)) {
    if (cancelada) return terminar(QStringLiteral("Se canceló la operación de restablecer"), vb::vbExclamation);
    return terminar(QStringLiteral("El archivo de la base de datos de la copia de seguridad está dañado o no es una "
                                   "base de datos del programa, no se restableció la copia de seguridad"),
                    vb::vbCritical);
  }
  Paso(avisos, "verificado");
  if (avisos.Limpiar_Motivos) avisos.Limpiar_Motivos();
  const QString fecha = Leer_Fecha(fechaCopia);

  if (Copia_Servidor::En_Servidor()) {
    // Writing a large database on the server takes a while: the bar shows
    // how far it is.
    Mostrar_Progreso(avisos, true);
    bool guardada = false;
    const QString error = Copia_Servidor::Restaurar(
        copia, [&avisos](int porcentaje) {
          if (avisos.Progreso) avisos.Progreso(porcentaje);
        }, &guardada);
    Mostrar_Progreso(avisos, false);
    if (!error.isEmpty()) return terminar(guardada ? error : No_Restablecida_En_Servidor(error), vb::vbCritical);
  } else try {
    QDir().mkpath(Funciones::Carpeta_Bases());
    Poner_En_Lugar(copia, base, [&] { Paso(avisos, "copiado"); });
  } catch (const vb::RuntimeError& e) {
    return terminar(QStringLiteral("No se pudo reemplazar el archivo de la base de datos, no se restableció la copia "
                                   "de seguridad (") +
                        e.Description() + QStringLiteral(")"),
                    vb::vbCritical);
  }
  Paso(avisos, "reemplazado");
  temporal.reset();
  Paso(avisos, "limpio");
  if (resultado != ZipArchivo::kExito) {
    vb::MsgBox(QStringLiteral("Verifique si la base de datos funciona correctamente."), vb::vbInformation);
  } else if (!fecha.isEmpty()) {
    vb::MsgBox(QStringLiteral("La copia de seguridad realizada el día ") + fecha +
                   QStringLiteral(" se restableció correctamente."),
               vb::vbInformation);
  } else {
    vb::MsgBox(QStringLiteral("La copia de seguridad se restableció correctamente."), vb::vbInformation);
  }
  CL_Rutinas::Reiniciar_Contadores_Backup();
  vb::SaveSetting(kGeneral, kArchivo_Base_Ya_Copiado, QStringLiteral("1"));
  return true;
}

}  // namespace Copia_Seguridad
