#pragma once
// The backup and the restore of the working database, as the backup window
// runs them, without the window: what they ask and tell goes through the
// message boxes and the folder dialog (platform::AskUser), what the window
// shows through the callbacks of Avisos_Backup.
//
// A backup writes the date file Bases/Datos.ift, lets the user choose a
// folder, compacts the working database and writes the compacted copy
// (as "Base-cl.db") with the date file into the archive folder/bkCorvan.zip
// (an archive already there is updated). The archive is then opened again
// and both entries read through with their CRCs; only then does the
// compacted copy replace the working file. A failed or cancelled backup
// leaves the working file as it was. The date file goes at the end.
//
// A restore lets the user choose the folder of an archive, unpacks it into
// a work folder made for the job inside the data folder (owner-only, a
// fresh name: nothing there is emptied first, and no link someone planted
// is followed), refuses an archive with an entry outside that folder or
// one that would unpack beyond a cap or the free space, checks that the
// database is there (and the date file where the reason needs it), that it
// opens and passes the integrity check, and moves it (owner read and write,
// on disk) over the working file in one rename; a journal of the old file
// beside it goes first. The work folder is removed at every end after the
// unpacking; one left by a killed restore goes at the next start.
//
// The archive of a backup gets the working file's permissions; a folder
// whose archive name would reach a database in use is refused.
//
// Settings, section General: Ruta_Backup, Lugar_Backup, Fecha_Ultimo_Backup,
// Cantidad_Discos_Ultimo_Backup (always "0": archives are not spanned over
// disks), Archivo_Base_Ya_Copiado.

#include <QString>
#include <functional>

#include "common/platform/vb_date.h"

// Set once a backup has been written in this run; the database-update
// question reads it.
inline bool Backup_Realizado = false;

namespace Copia_Seguridad {

inline constexpr char kArchivo_Backup[] = "bkCorvan.zip";
inline constexpr char kArchivo_Fecha[] = "Datos.ift";
inline const QString kRuta_Backup = QStringLiteral("Ruta_Backup");
inline const QString kLugar_Backup = QStringLiteral("Lugar_Backup");
inline const QString kFecha_Ultimo_Backup = QStringLiteral("Fecha_Ultimo_Backup");
inline const QString kCantidad_Discos = QStringLiteral("Cantidad_Discos_Ultimo_Backup");
inline const QString kArchivo_Base_Ya_Copiado = QStringLiteral("Archivo_Base_Ya_Copiado");

// The reasons for a restore, the check boxes chkConfirmacion.
enum Motivo : int {
  kSinMotivo = -1,
  kNuevaComputadora = 0,
  kArchivoBorrado = 1,
  kPerdidoPorVirus = 2,
  kArchivoDanado = 3,
  kDatosDelBackup = 4,
};

// The data folder's Bases/Datos.ift.
QString Ruta_Archivo_Fecha();

// Puts the checked database file `copia` in place of the working file
// `base` in one step (a rename in the same folder, flushed to disk, with
// the old file's journal played back and removed first); raises a run-time
// error when it cannot.
void Poner_Base_En_Lugar(const QString& copia, const QString& base);
// Whether `ruta` is a sound working database of the program (it holds the
// settings table and passes the integrity check, made while the windows
// keep answering: *cancelada, when given, says whether the user gave the
// check up, and the answer is then no).
bool Base_Del_Programa_Sana(const QString& ruta, bool* cancelada = nullptr);

// What the window shows while an operation runs; each may be left unset.
struct Avisos_Backup {
  std::function<void(bool visible)> Mostrar_Progreso;  // pgb1 shown at 0, or hidden
  std::function<void(int porcentaje)> Progreso;        // pgb1's value
  std::function<void()> Ultimo_Backup_Cambiado;        // the last-backup texts to fill again
  std::function<void()> Limpiar_Motivos;               // the reason boxes to clear
  // Told each step of a restore: "antes" (just before the unpacking),
  // "descomprimiendo" (part-way through it), "descomprimido", "verificado",
  // "copiado" (the checked copy ready to be renamed over the working file),
  // "reemplazado", "limpio" (the work folder removed). For tests that end a
  // restore part-way.
  std::function<void(const QString& paso)> Paso;
};

// The one line of a date file: the day as "dd/mm/yy" and CR LF.
QByteArray Contenido_Archivo_Fecha(const vb::Date& dia);
// The day a date file's first line `linea` names, as it stands: two-digit
// day, month and year, split twice by the same "/", "-" or "." (the date
// separator of the PC that wrote it), with blanks around it; empty when it
// names no day (another text, an impossible date, bytes of a damaged file).
QString Fecha_Del_Archivo_Fecha(const QByteArray& linea);

// The folder chosen for a backup or a restore: the folder dialog, started
// at Ruta_Backup (the home folder when it is empty or no folder here, as
// "C:\"), with
// `encabezado` and `opciones` (-1 or 512). Empty when cancelled; one
// trailing "/" is removed ("/" stays).
QString Elegir_Carpeta(const QString& encabezado, int opciones);

// The backup (click of cmdBackup). True when the archive was written and
// the working file replaced by its compacted copy.
bool Realizar_Backup(const Avisos_Backup& avisos = {});

// The restore (click of cmdRestablecer) for the reason ticked (kSinMotivo
// when none, as in the restore-only mode). True when the working file was
// replaced.
bool Restablecer_Backup(int motivo, const Avisos_Backup& avisos = {});

}  // namespace Copia_Seguridad
