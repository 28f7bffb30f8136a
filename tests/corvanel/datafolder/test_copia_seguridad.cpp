// The backup and the restore of the working database, without the window:
// real archives checked with unzip, real databases compared through
// sqlite3's .dump, dialogs scripted.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <sys/stat.h>

#include "common/dao/database.h"
#include "common/dao/network_wait.h"
#include "common/platform/file_safety.h"
#include "common/platform/settings_store.h"
#include "common/platform/system_facts.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_format.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/carpeta_datos.h"
#include "common/controls/ventana_espera_red.h"
#include "corvanel/datafolder/contadores_backup.h"
#include "corvanel/datafolder/copia_seguridad.h"
#include "corvanel/datafolder/zip_archivo.h"
#include "archivos_prueba.h"
#include "tests/corvanel/base/base_prueba.h"
#include "tests/corvanel/datafolder/red_prueba.h"
#include "test_support.h"

namespace {

using platform::DialogKind;
using testing_support::ScriptedDialogs;
using testing_support::TempFolder;
using namespace archivos_prueba;

// These texts are fragments of the dialogs' messages. Expect matches a message that merely
// contains the given text, so an expected entry can stop before a variable part such as a date or
// a path. Where the wording matters to the letter, a test compares Seen().at(n).text as well.
const QString kGeneral = QStringLiteral("General");
const QString kCarpetaBackup = QStringLiteral("Seleccione la carpeta donde hacer el backup:");
const QString kCarpetaRestaurar = QStringLiteral("Seleccione la carpeta donde se encuentra el backup:");
const QString kAcepta = QStringLiteral("¿Acepta que desea restablecer una copia de seguridad");

// What sqlite3 writes out of a database: its whole content as SQL.
QByteArray Volcado(const QString& ruta) {
  // The database is opened read-only, so taking the dump cannot alter the file being compared. If
  // sqlite3 fails to start or prints nothing the result is empty, and two empty dumps would
  // compare equal; the round trip test therefore first asserts that its dump has content.
  QProcess p;
  p.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), ruta, QStringLiteral(".dump")});
  p.waitForFinished(60000);
  return p.readAllStandardOutput();
}

// An archive bkCorvan.zip in `carpeta` with these entries.
void Archivo_Backup(const QString& carpeta, const QList<std::pair<QByteArray, QByteArray>>& entradas) {
  Archivo_Con(carpeta + QStringLiteral("/bkCorvan.zip"), entradas);
}

// Each test gets a new fixture object, so it starts with its own working database, its own empty
// destination folder, and no backup settings. The static helpers build on one another: Backup_En
// and Restaurar script the dialogs and run the operation, and the tests then look at the files,
// the settings and the counters.
class CopiaSeguridad : public prueba_bases::BaseTrabajo {
 protected:
  // The base class goes first because the rest works on the environment it prepares. Both settings
  // sections are deleted so that a "(falta)" read later means the operation under test stored
  // nothing, and not that an earlier test did.
  void SetUp() override {
    BaseTrabajo::SetUp();
    prueba_red::Red_De_Prueba();
    vb::DeleteSetting(kGeneral);
    vb::DeleteSetting(Aviso_Backup::kSeccion);
    // Cleared here and again in TearDown, so a test that expects it false after a failed backup
    // sees the result of that backup and not of a previous one.
    Backup_Realizado = false;
  }
  void TearDown() override {
    Backup_Realizado = false;
    // Undone in the reverse order of SetUp: the test network ends before the base class takes its
    // environment down.
    prueba_red::Fin_Red_De_Prueba();
    BaseTrabajo::TearDown();
  }

  static QString Base() { return Funciones::Ruta_Base_Trabajo(); }
  // The default "(falta)" tells a setting that was never written from one written as empty or "0".
  static QString General(const QString& clave) { return vb::GetSetting(kGeneral, clave, QStringLiteral("(falta)")); }
  static QString Contador(int tipo) {
    return vb::GetSetting(Aviso_Backup::kSeccion, Aviso_Backup::Clave_Contador(tipo), QStringLiteral("(falta)"));
  }
  static void Contadores_En_Uso() {
    // After SetUp every counter is missing, so one operation of each kind leaves all four at "1".
    // A later "0" can then come only from a reset, and a later "1" shows that no reset took place.
    for (int tipo = 1; tipo <= 4; ++tipo) CL_Rutinas::Contar_Operacion_Backup(tipo);
    vb::SaveSetting(Aviso_Backup::kSeccion, Aviso_Backup::kEventos, QStringLiteral("x7"));
  }

  // A backup into `carpeta`, answered as the user would.
  static bool Backup_En(const QString& carpeta) {
    ScriptedDialogs dialogos;
    // The folder is answered with a trailing slash on purpose: the round trip test then expects
    // kRuta_Backup to hold the path without it. Dialogs are consumed in the order written here,
    // the folder first and the final message last.
    dialogos.Expect(DialogKind::Folder, kCarpetaBackup, vb::vbOK, carpeta + u'/')
        .Expect(DialogKind::MessageBox, QStringLiteral("La copia de seguridad se grabó correctamente"), vb::vbOK);
    return Copia_Seguridad::Realizar_Backup();
  }

  // A restore for `motivo` that ends with `mensajeFinal` (all refusals end
  // with one message).
  static bool Restaurar(int motivo, const QString& carpeta, const QString& mensajeFinal, bool pregunta = true) {
    // Builds the dialog sequence from the reason. The order is the opening question, the folder,
    // for kDatosDelBackup a second question before the replacement, and then the closing message.
    // Pass pregunta = false for a restore that goes straight to the folder, as kArchivoBorrado
    // does once the database is gone.
    ScriptedDialogs dialogos;
    if (pregunta) dialogos.Expect(DialogKind::MessageBox, kAcepta, vb::vbOK);
    dialogos.Expect(DialogKind::Folder, kCarpetaRestaurar, vb::vbOK, carpeta);
    // The second question comes only after the archive has proved complete. A refusal that starts
    // with "Faltan" happens earlier, so expecting the question there would leave a scripted dialog
    // that never appears.
    if (motivo == Copia_Seguridad::kDatosDelBackup && !mensajeFinal.startsWith(QStringLiteral("Faltan")))
      dialogos.Expect(DialogKind::MessageBox, QStringLiteral("Se ha restablecido la copia de seguridad de la fecha"),
                      vb::vbOK);
    dialogos.Expect(DialogKind::MessageBox, mensajeFinal, vb::vbOK);
    return Copia_Seguridad::Restablecer_Backup(motivo);
  }

  // Nothing in the data folder but Bases/ and its two databases.
  void Nada_Fuera_De_Bases() const {
    // Hidden entries are listed too, so a work folder with a dot name left behind by a backup or a
    // restore also fails the check.
    EXPECT_EQ(QDir(carpeta_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("Bases")});
    EXPECT_FALSE(QFileInfo::exists(Funciones::Carpeta_Bases() + QStringLiteral("/Datos.ift")));
  }

  // Lies outside the data folder, so the archives written here do not disturb Nada_Fuera_De_Bases.
  TempFolder destino_;
};

TEST_F(CopiaSeguridad, ABackupThenARestoreGiveBackTheSameDatabaseAndResetTheCounters) {
  if (testing_support::En_Servidor()) GTEST_SKIP() << "compara volcados del archivo (programa sqlite3); la copia del servidor la prueba RedTraspaso";
  // The date pattern and the clock are both fixed because the same day is checked in two forms:
  // "15/03/24" with a line end inside the archive, and "15/03/2024" in the settings, which follows
  // the short date pattern.
  testing_support::FixedShortDatePattern patron(QStringLiteral("dd/MM/yyyy"));
  testing_support::FixedClock reloj(vb::Date::FromQDate(QDate(2024, 3, 15)));
  Guardar_Valor(QStringLiteral("Antes del backup"), QStringLiteral("1"));
  const QByteArray antes = Volcado(Base());
  ASSERT_FALSE(antes.isEmpty());
  Contadores_En_Uso();

  ASSERT_TRUE(Backup_En(destino_.path()));
  const QString archivo = destino_.file(QStringLiteral("bkCorvan.zip"));
  const auto [codigo, salida] = Unzip({QStringLiteral("-t"), archivo});
  EXPECT_EQ(codigo, 0) << salida.toStdString();
  // The lists are compared in order: the small date file must be the first entry and the database
  // the second.
  EXPECT_EQ(Entradas_Segun_Unzip(archivo),
            (QStringList{QStringLiteral("Datos.ift"), QStringLiteral("Base-cl.db")}));
  EXPECT_EQ(Unzip({QStringLiteral("-p"), archivo, QStringLiteral("Datos.ift")}).second, QStringLiteral("15/03/24\r\n"));
  EXPECT_TRUE(Backup_Realizado);
  EXPECT_EQ(General(Copia_Seguridad::kRuta_Backup), destino_.path());
  EXPECT_EQ(General(Copia_Seguridad::kFecha_Ultimo_Backup), QStringLiteral("15/03/2024"));
  EXPECT_EQ(General(Copia_Seguridad::kCantidad_Discos), QStringLiteral("0"));
  for (int tipo = 1; tipo <= 4; ++tipo) EXPECT_EQ(Contador(tipo), QStringLiteral("0")) << tipo;
  Nada_Fuera_De_Bases();
  EXPECT_EQ(Volcado(Base()), antes);

  // Later changes, then the restore for a damaged file.
  Guardar_Valor(QStringLiteral("Después del backup"), QStringLiteral("2"));
  Contadores_En_Uso();
  // SQLite finds a rollback journal by the name of its database. A journal that belonged to the
  // replaced file must not stay beside the restored one, where it would be taken as its own. The
  // temporary QFile creates an empty one and closes it at the end of the statement.
  QFile(Base() + QStringLiteral("-journal")).open(QIODevice::WriteOnly);  // left by the old file
  ASSERT_TRUE(Restaurar(Copia_Seguridad::kArchivoDanado, destino_.path(),
                        QStringLiteral("La copia de seguridad realizada el día 15/03/24 se restableció correctamente.")));
  // The dump equals the one taken before the backup, so the row "Después del backup", saved in
  // between, has to be gone.
  EXPECT_EQ(Volcado(Base()), antes);
  // Qt reports the current user's rights in the User bits besides the Owner bits. With those
  // masked off, what remains must be exactly owner read and write (0600), with nothing for the
  // group or for others.
  EXPECT_EQ(QFileInfo(Base()).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  EXPECT_FALSE(QFileInfo::exists(Base() + QStringLiteral("-journal")));
  for (int tipo = 1; tipo <= 4; ++tipo) EXPECT_EQ(Contador(tipo), QStringLiteral("0")) << tipo;
  EXPECT_EQ(General(Copia_Seguridad::kArchivo_Base_Ya_Copiado), QStringLiteral("1"));
  EXPECT_EQ(General(Copia_Seguridad::kFecha_Ultimo_Backup), QStringLiteral("15/03/2024"));
  Nada_Fuera_De_Bases();
}

TEST_F(CopiaSeguridad, ACancelledOrFailedBackupLeavesTheWorkingFileAsItWas) {
  Contadores_En_Uso();
  // The comparison is byte by byte, stricter than a dump: a rewrite that kept the same content but
  // changed the file would also be noticed.
  const QByteArray antes = Leer(Base());
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::Folder, kCarpetaBackup, vb::vbCancel);
    EXPECT_FALSE(Copia_Seguridad::Realizar_Backup());
  }
  EXPECT_EQ(Leer(Base()), antes);
  Nada_Fuera_De_Bases();

  // A folder that is not there: the archive cannot be written.
  const QString falta = destino_.file(QStringLiteral("no-existe"));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::Folder, kCarpetaBackup, vb::vbOK, falta)
        .Expect(DialogKind::MessageBox, QStringLiteral("No se pudo grabar la copia de seguridad en ") + falta, vb::vbOK);
    EXPECT_FALSE(Copia_Seguridad::Realizar_Backup());
    // The icon of a message box sits in bits 0x70 of its flags, apart from the buttons in the low
    // bits. vbCritical is 0x10 and vbInformation 0x40, so the mask isolates the icon whatever
    // buttons go with it.
    EXPECT_EQ(dialogos.Seen().back().flags & 0x70, vb::vbCritical);
  }
  EXPECT_EQ(Leer(Base()), antes);
  Nada_Fuera_De_Bases();
  EXPECT_FALSE(Backup_Realizado);
  // A failed backup must not be remembered as the last one: its folder is not stored, and the
  // counter stays at the "1" set at the start, so the operations still count as not backed up.
  EXPECT_EQ(General(Copia_Seguridad::kRuta_Backup), QStringLiteral("(falta)"));
  EXPECT_EQ(Contador(1), QStringLiteral("1"));
}

// On a server the backup reads one snapshot without the writers' lock:
// another computer in the middle of a write neither stops it nor waits for
// it, and a failure says nothing of compacting.
TEST_F(CopiaSeguridad, OnAServerTheBackupTakesASnapshotWhileAnotherComputerWrites) {
  if (!testing_support::En_Servidor()) GTEST_SKIP() << "la copia de un archivo la prueban las demás";
  // This second connection plays the other computer. Its UPDATE assigns each value to itself: the
  // transaction holds a real write open without changing any content, and it is still open while
  // Backup_En runs.
  dao::Database otro = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo());
  otro.BeginTrans();
  otro.Execute(QStringLiteral("UPDATE Valores_Configuracion SET Valor = Valor"));
  EXPECT_TRUE(Backup_En(destino_.path()));
  EXPECT_TRUE(QFileInfo::exists(destino_.file(QStringLiteral("bkCorvan.zip"))));
  otro.CommitTrans();  // its write went through meanwhile

  // Without the blank database the snapshot has no file to go to: the
  // program looks for it in an empty folder (the build's own copy is read
  // by every test program running meanwhile).
  testing_support::TempFolder sin_plantilla;
  platform::SetProgramFolderForTests(sin_plantilla.path());
  // The destructor puts the program folder back even when an assertion leaves the test early. It
  // is declared after sin_plantilla, so it runs first, before that folder is deleted.
  struct Devolver {
    ~Devolver() { platform::SetProgramFolderForTests({}); }
  } devolver;
  ASSERT_FALSE(QFileInfo::exists(Funciones::Ruta_Plantilla_Trabajo()));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::Folder, kCarpetaBackup, vb::vbOK, destino_.path())
        .Expect(DialogKind::MessageBox,
                QStringLiteral("No se pudo copiar la base de datos del servidor, no se realizó la copia de seguridad ("),
                vb::vbOK);
    EXPECT_FALSE(Copia_Seguridad::Realizar_Backup());
    EXPECT_FALSE(dialogos.Seen().back().text.contains(QStringLiteral("compactar")));
  }
}

TEST_F(CopiaSeguridad, AFileTheArchiveCannotTakeIsReportedAndTheBackupFails) {
  // With this setting at "0" the backup also asks for a labelled disc after the folder. SetUp
  // deletes the setting, which is why the other tests script no such dialog.
  vb::SaveSetting(kGeneral, Copia_Seguridad::kLugar_Backup, QStringLiteral("0"));
  // A folder where the date file goes: it can be neither written nor read.
  ASSERT_TRUE(QDir().mkpath(Copia_Seguridad::Ruta_Archivo_Fecha()));
  const QByteArray antes = Leer(Base());
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::Folder, kCarpetaBackup, vb::vbOK, destino_.path())
        .Expect(DialogKind::MessageBox, QStringLiteral("Inserte un disco etiquetado backup Corvanelo"), vb::vbOK)
        .Expect(DialogKind::MessageBox, QStringLiteral("Error, el archivo Datos.iftno se pudo grabar en el backup"),
                vb::vbOK)
        .Expect(DialogKind::MessageBox,
                QStringLiteral("El resultado de la operación ha arrojado un error, código de error 527"), vb::vbOK);
    EXPECT_FALSE(Copia_Seguridad::Realizar_Backup());
    // Index 0 is the folder dialog, so 1 is the request for the disc, an information, and 2 is the
    // file that could not be saved, an error.
    EXPECT_EQ(dialogos.Seen().at(1).flags & 0x70, vb::vbInformation);
    EXPECT_EQ(dialogos.Seen().at(2).flags & 0x70, vb::vbCritical);
  }
  EXPECT_EQ(Leer(Base()), antes);
  EXPECT_FALSE(Backup_Realizado);
}

TEST_F(CopiaSeguridad, ReasonFourAsksAgainWithTheBackupsDateAndACancelReplacesNothing) {
  ASSERT_TRUE(Backup_En(destino_.path()));
  const QByteArray antes = Leer(Base());
  ScriptedDialogs dialogos;
  // Two confirmations are involved: the first allows the restore to start, and the second comes
  // once the backup is unpacked in a temporary place and its date is known. Cancelling the second
  // must still leave the working file byte for byte as it was, with the unpacked files removed.
  dialogos.Expect(DialogKind::MessageBox, kAcepta, vb::vbOK)
      .Expect(DialogKind::Folder, kCarpetaRestaurar, vb::vbOK, destino_.path())
      .Expect(DialogKind::MessageBox,
              QStringLiteral("Se ha restablecido la copia de seguridad de la fecha ") +
                  vb::Format(vb::Today(), QStringLiteral("dd/mm/yy")) +
                  QStringLiteral(" a un directorio temporal. Se procederá a remplazar la base de datos existente."),
              vb::vbCancel)
      .Expect(DialogKind::MessageBox, QStringLiteral("Se canceló la operación de restablecer"), vb::vbOK);
  EXPECT_FALSE(Copia_Seguridad::Restablecer_Backup(Copia_Seguridad::kDatosDelBackup));
  EXPECT_EQ(Leer(Base()), antes);
  Nada_Fuera_De_Bases();
}

TEST_F(CopiaSeguridad, AnArchiveThatCannotBeUpdatedIsDeletedAndWrittenAgain) {
  QFile basura(destino_.file(QStringLiteral("bkCorvan.zip")));
  ASSERT_TRUE(basura.open(QIODevice::WriteOnly));
  // 5000 '#' characters are no zip archive, so adding entries to the file is impossible and the
  // backup has to start it afresh. The .z01 beside it is named like a part of a split zip; it must
  // go too, or it would stay next to an archive it does not belong to.
  basura.write(QByteArray(5000, '#'));
  basura.close();
  QFile(destino_.file(QStringLiteral("bkCorvan.z01"))).open(QIODevice::WriteOnly);
  ASSERT_TRUE(Backup_En(destino_.path()));
  EXPECT_EQ(Unzip({QStringLiteral("-t"), destino_.file(QStringLiteral("bkCorvan.zip"))}).first, 0);
  EXPECT_FALSE(QFileInfo::exists(destino_.file(QStringLiteral("bkCorvan.z01"))));
}

TEST_F(CopiaSeguridad, ReasonOneWithTheDatabasePresentIsRefusedBeforeAnyQuestion) {
  if (testing_support::En_Servidor()) GTEST_SKIP() << "quita el archivo";
  const QByteArray antes = Leer(Base());
  ScriptedDialogs dialogos;
  // A single dialog is scripted: the refusal comes before the opening question and before the
  // folder, because this reason is for a deleted database and the file is still there.
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("No sería necesario restablecer una copia de seguridad"),
                  vb::vbOK);
  EXPECT_FALSE(Copia_Seguridad::Restablecer_Backup(Copia_Seguridad::kArchivoBorrado));
  EXPECT_EQ(Leer(Base()), antes);

  // With the file gone, the restore asks nothing before the folder.
  ASSERT_TRUE(Backup_En(destino_.path()));
  const QByteArray volcado = Volcado(Base());
  // The backup has to be made before the file is removed. From here on kArchivoBorrado is a valid
  // reason, and the dump taken just before is what the restore must bring back.
  ASSERT_TRUE(QFile::remove(Base()));
  ASSERT_TRUE(Restaurar(Copia_Seguridad::kArchivoBorrado, destino_.path(), QStringLiteral("se restableció correctamente"),
                        false));
  EXPECT_EQ(Volcado(Base()), volcado);
}

TEST_F(CopiaSeguridad, ArchivesThatDoNotHoldASoundBackupReplaceNothing) {
  const QByteArray base = Leer(Base());
  QByteArray danada = base;
  // Flips bits in bytes 1500, 1597, 1694 and so on to the end. XOR with a nonzero value changes
  // each byte it touches, while SQLite's 100-byte header stays intact. The file still looks like a
  // database from its start, so only a check of its pages can reject it.
  for (int i = 1500; i < danada.size(); i += 97) danada[i] = char(danada[i] ^ 0x5A);
  struct Caso {
    const char* nombre;
    QList<std::pair<QByteArray, QByteArray>> entradas;
    int motivo;
    QString mensaje;
  };
  // Each case fails at a different point: a missing date file, a missing database, an entry path
  // that leaves the work folder, and a database that is damaged or foreign. The "../x" case
  // includes a good database to show that one bad path refuses the whole archive. The last case is
  // a readable database, so being valid SQLite is not enough.
  const QList<Caso> casos{
      {"reason 4 without date file", {{"Base-cl.db", base}}, Copia_Seguridad::kDatosDelBackup,
       QStringLiteral("Faltan archivos en la copia de seguridad, no se finalizó la operación")},
      {"no database", {{"Datos.ift", "15/03/24\r\n"}}, Copia_Seguridad::kArchivoDanado,
       QStringLiteral("No se encotró el archivo temporal")},
      {"entry leaving Temp", {{"Base-cl.db", base}, {"../x", "fuera"}}, Copia_Seguridad::kNuevaComputadora,
       QStringLiteral("código de error 1000, descripción:  El archivo comprimido contiene una ruta no permitida")},
      {"absolute entry", {{"/tmp/corvanel-fuera", "fuera"}}, Copia_Seguridad::kNuevaComputadora,
       QStringLiteral("código de error 1000")},
      {"damaged database", {{"Base-cl.db", danada}}, Copia_Seguridad::kArchivoDanado,
       QStringLiteral("está dañado o no es una base de datos del programa")},
      {"no database at all", {{"Base-cl.db", "esto no es una base"}}, Copia_Seguridad::kArchivoDanado,
       QStringLiteral("está dañado o no es una base de datos del programa")},
      {"another program's database", {{"Base-cl.db", Leer(Funciones::Ruta_Base_Toros())}},
       Copia_Seguridad::kArchivoDanado, QStringLiteral("está dañado o no es una base de datos del programa")},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // Every pass writes bkCorvan.zip again under the same name, with the entries of its own case.
    Archivo_Backup(destino_.path(), caso.entradas);
    EXPECT_FALSE(Restaurar(caso.motivo, destino_.path(), caso.mensaje));
    // Checked inside the loop, so the trace names the case that altered the working file or left
    // something behind.
    EXPECT_EQ(Leer(Base()), base);
    Nada_Fuera_De_Bases();
    // The absolute entry must not have been unpacked at its own path, outside the work folder,
    // before the refusal.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/corvanel-fuera")));
  }
}

TEST_F(CopiaSeguridad, AFolderWithoutTheArchiveAsksForTheFolderAgain) {
  ASSERT_TRUE(Backup_En(destino_.path()));
  TempFolder vacia;
  ScriptedDialogs dialogos;
  // After the warning only the folder is asked again; the opening question is not repeated. The
  // restore then goes on with the second folder as if it had been the first choice.
  dialogos.Expect(DialogKind::MessageBox, kAcepta, vb::vbOK)
      .Expect(DialogKind::Folder, kCarpetaRestaurar, vb::vbOK, vacia.path())
      .Expect(DialogKind::MessageBox, QStringLiteral("La ubicación que seleccionó no contiene una copia de backup"),
              vb::vbOK)
      .Expect(DialogKind::Folder, kCarpetaRestaurar, vb::vbOK, destino_.path())
      .Expect(DialogKind::MessageBox, QStringLiteral("se restableció correctamente"), vb::vbOK);
  EXPECT_TRUE(Copia_Seguridad::Restablecer_Backup(Copia_Seguridad::kNuevaComputadora));
  // The folder dialog starts at the folder of the last backup.
  EXPECT_EQ(dialogos.Seen().at(1).details.value(QStringLiteral("startFolder")).toString(), destino_.path());
}

TEST_F(CopiaSeguridad, TheFolderChoiceStartsAtHomeForTheOldDriveRootAndKeepsTheRoot) {
  // A stored "C:\" names no folder here, so the dialog has to start at the home folder instead.
  vb::SaveSetting(kGeneral, Copia_Seguridad::kRuta_Backup, QStringLiteral("C:\\"));
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::Folder, QStringLiteral("x"), vb::vbOK, QStringLiteral("/"))
      .Expect(DialogKind::Folder, QStringLiteral("x"), vb::vbCancel);
  // Since a trailing slash is dropped from a chosen folder, "/" needs care: without its slash it
  // would become empty and read as a cancelled choice. The second argument must also reach the
  // dialog's flags, which the check of 512 below confirms.
  EXPECT_EQ(Copia_Seguridad::Elegir_Carpeta(QStringLiteral("x"), 512), QStringLiteral("/"));
  EXPECT_EQ(dialogos.Seen().at(0).details.value(QStringLiteral("startFolder")).toString(), QDir::homePath());
  EXPECT_EQ(dialogos.Seen().at(0).flags & 512, 512);
  // A cancelled dialog gives an empty string, which is how a caller tells it from a chosen folder.
  EXPECT_EQ(Copia_Seguridad::Elegir_Carpeta(QStringLiteral("x"), -1), QString());
}

// Whether `ruta` is readable or writable by anyone but its owner.
bool Abierto_A_Otros(const QString& ruta) {
  // A failed stat counts as open, so a missing file cannot pass a test that expects false. The
  // mask 0077 keeps the bits of the group and of others: 0600 gives 0, while 0644 gives 044 and is
  // reported.
  struct stat st {};
  return ::stat(QFile::encodeName(ruta).constData(), &st) != 0 || (st.st_mode & 0077) != 0;
}

// A file of someone else's, outside the data folder: "datos de otro".
QString Archivo_Ajeno(const TempFolder& carpeta) {
  const QString ruta = carpeta.file(QStringLiteral("importante.txt"));
  QFile f(ruta);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("datos de otro");
  return ruta;
}

TEST_F(CopiaSeguridad, ALinkNamedTempInTheDataFolderIsNeverFollowed) {
  TempFolder ajena;
  const QString importante = Archivo_Ajeno(ajena);
  // The link leads from the data folder to a folder with someone else's file. A backup or a
  // restore that used "Temp" as its work folder would write there through the link, or delete what
  // it finds when cleaning up. Both are run, since both need a place for temporary files.
  ASSERT_TRUE(QFile::link(ajena.path(), carpeta_.file(QStringLiteral("Temp"))));
  ASSERT_TRUE(Backup_En(destino_.path()));
  ASSERT_TRUE(Restaurar(Copia_Seguridad::kArchivoDanado, destino_.path(), QStringLiteral("se restableció correctamente")));
  EXPECT_EQ(Leer(importante), QByteArray("datos de otro"));
  // The content of the file alone would not show files added beside it, so the folder's whole
  // listing is compared, hidden entries included.
  EXPECT_EQ(QDir(ajena.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{QStringLiteral("importante.txt")});
  EXPECT_TRUE(QFileInfo(carpeta_.file(QStringLiteral("Temp"))).isSymLink());
  // This removes the link itself and not the folder it points to. It must go before the last
  // check, which accepts only Bases in the data folder.
  QFile::remove(carpeta_.file(QStringLiteral("Temp")));
  Nada_Fuera_De_Bases();
}

TEST_F(CopiaSeguridad, AnArchiveKeptUnderTheDataFoldersTempIsReadAndKept) {
  const QString temp = carpeta_.file(QStringLiteral("Temp"));
  ASSERT_TRUE(QDir().mkpath(temp));
  // Here the user's archive itself lies in a folder named Temp inside the data folder. The restore
  // must read it from there and must not sweep it away with its own temporary files, so the
  // archive is compared byte by byte at the end.
  ASSERT_TRUE(Backup_En(temp));
  const QByteArray archivo = Leer(temp + QStringLiteral("/bkCorvan.zip"));
  ASSERT_FALSE(archivo.isEmpty());
  const QByteArray respaldada = Volcado(Base());
  Guardar_Valor(QStringLiteral("Después del backup"), QStringLiteral("2"));
  ASSERT_TRUE(Restaurar(Copia_Seguridad::kNuevaComputadora, temp, QStringLiteral("se restableció correctamente")));
  EXPECT_EQ(Volcado(Base()), respaldada);
  EXPECT_EQ(Leer(temp + QStringLiteral("/bkCorvan.zip")), archivo);
}

TEST_F(CopiaSeguridad, TheArchiveHasTheWorkingFilesOwnerOnlyPermissions) {
  if (testing_support::En_Servidor()) GTEST_SKIP() << "los permisos son los del archivo";
  // With this umask a file created in the ordinary way would be 0644, readable by others. The
  // archive can be owner-only only if the backup sets its permissions itself.
  const mode_t antes = ::umask(022);
  ASSERT_EQ(::chmod(QFile::encodeName(Base()).constData(), 0600), 0);
  // The result is kept in a variable so that the umask, which belongs to the whole process, is
  // restored before an assertion can leave the test.
  const bool hecho = Backup_En(destino_.path());
  ::umask(antes);
  ASSERT_TRUE(hecho);
  EXPECT_FALSE(Abierto_A_Otros(destino_.file(QStringLiteral("bkCorvan.zip"))));
  EXPECT_FALSE(Abierto_A_Otros(Base()));
}

TEST_F(CopiaSeguridad, AnArchiveNameThatReachesADatabaseIsRefusedAndWritesNothing) {
  if (testing_support::En_Servidor()) GTEST_SKIP() << "enlaza el nombre de la copia al archivo de la base";
  const QByteArray antes = Leer(Base());
  // The third target does not exist, so its link dangles. Writing through it would create a file
  // with the name of the working database's journal, which SQLite would look at on the next
  // opening; the test checks at the end that no such file appeared.
  for (const QString& base : {Base(), Funciones::Ruta_Base_Toros(), Base() + QStringLiteral("-journal")}) {
    SCOPED_TRACE(base.toStdString());
    const QByteArray contenido = Leer(base);
    const QString enlace = destino_.file(QStringLiteral("bkCorvan.zip"));
    // Removes the link of the previous pass, not the database it points to.
    QFile::remove(enlace);
    ASSERT_TRUE(QFile::link(base, enlace));
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::Folder, kCarpetaBackup, vb::vbOK, destino_.path())
        .Expect(DialogKind::MessageBox, QStringLiteral("es la base de datos en uso"), vb::vbOK);
    EXPECT_FALSE(Copia_Seguridad::Realizar_Backup());
    EXPECT_EQ(Leer(base), contenido);
    EXPECT_TRUE(QFileInfo(enlace).isSymLink());
  }
  EXPECT_EQ(Leer(Base()), antes);
  EXPECT_FALSE(Backup_Realizado);
  EXPECT_FALSE(QFileInfo::exists(Base() + QStringLiteral("-journal")));
  Nada_Fuera_De_Bases();
}

// The question and the last message name the backup's day only when its
// date file names one; a damaged one (another text, an impossible date,
// bytes, one endless line read with a bound) is never shown.
TEST_F(CopiaSeguridad, TheBackupsDateIsShownOnlyWhenTheDateFileNamesADay) {
  struct Caso {
    QByteArray contenido;
    const char* fecha;  // "" for a date unknown
    bool hasta_el_final;
  };
  // Good dates may have spaces around them and '/', '-' or '.' as the separator, but the same one
  // twice: "15/03-24" is refused. Only two cases run to the end, one for each form of the last
  // message; the others cancel at the question, which already shows the date. In the case with
  // bytes the length 15 is given (5 + 8 + 2) because the literal holds a zero byte, and its pieces
  // are split so that no digit joins a hex escape.
  const Caso casos[] = {
      {"15/03/24\r\n", "15/03/24", true},
      {"  29/02/24 \r\n", "29/02/24", false},
      {"01-12-99\r\n", "01-12-99", false},
      {"31.01.30", "31.01.30", false},
      {"99/99/99\r\n", "", true},
      {"31/04/24\r\n", "", false},
      {"29/02/23\r\n", "", false},
      {"00/01/24\r\n", "", false},
      {"15/03-24\r\n", "", false},
      {"15/03/2024\r\n", "", false},
      {"15/03/24 12:00\r\n", "", false},
      {"1/3/24\r\n", "", false},
      {"15/03\r\n", "", false},
      {"", "", false},
      {QByteArray("\x01\x02\xff\xfe\x00" "15/03/24" "\x7f\xe9", 15) + QByteArray(60, '\x90'), "", false},
      {QByteArray(1 << 20, '1'), "", false},
  };
  ASSERT_TRUE(Backup_En(destino_.path()));
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.contenido.left(20).toHex().toStdString());
    // Only the date entry is replaced; the database from the backup above stays in the archive.
    // Without it the restore would stop before the question being tested.
    Archivo_Con(destino_.file(QStringLiteral("bkCorvan.zip")), {{"Datos.ift", c.contenido}}, true);
    const QString fecha = QString::fromLatin1(c.fecha);
    const QString pregunta = QStringLiteral("Se ha restablecido la copia de seguridad ") +
                             (fecha.isEmpty() ? QStringLiteral("de fecha desconocida")
                                              : QStringLiteral("de la fecha ") + fecha) +
                             QStringLiteral(" a un directorio temporal. Se procederá a remplazar la base de datos "
                                            "existente.");
    const QString final = fecha.isEmpty() ? QStringLiteral("La copia de seguridad se restableció correctamente.")
                                          : QStringLiteral("La copia de seguridad realizada el día ") + fecha +
                                                QStringLiteral(" se restableció correctamente.");
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, kAcepta, vb::vbOK)
        .Expect(DialogKind::Folder, kCarpetaRestaurar, vb::vbOK, destino_.path())
        .Expect(DialogKind::MessageBox, pregunta, c.hasta_el_final ? vb::vbOK : vb::vbCancel)
        .Expect(DialogKind::MessageBox,
                c.hasta_el_final ? final : QStringLiteral("Se canceló la operación de restablecer"), vb::vbOK);
    EXPECT_EQ(Copia_Seguridad::Restablecer_Backup(Copia_Seguridad::kDatosDelBackup), c.hasta_el_final);
    // The size is asserted before the texts are read by index. They are then compared whole,
    // because Expect would accept a longer message that shows the damaged date after the expected
    // words.
    ASSERT_EQ(dialogos.Seen().size(), 4);
    EXPECT_EQ(dialogos.Seen().at(2).text, pregunta);
    EXPECT_EQ(dialogos.Seen().at(3).text, c.hasta_el_final ? final : QStringLiteral("Se canceló la operación de restablecer"));
    Nada_Fuera_De_Bases();
  }
}

// The day a date file names, read alone.
TEST(Fecha_Del_Archivo_Fecha, NamesADayOrNothing) {
  // A day must exist in the calendar: 29/02/00 is accepted, as 2000 was a leap year, while
  // 29/02/30 is not. The last two lines hold a superscript one in UTF-8 and a superscript three in
  // Latin-1, characters that some digit tests let through; only the plain digits 0 to 9 count.
  const QPair<QByteArray, const char*> casos[] = {
      {"15/03/24\r\n", "15/03/24"}, {"\t15/03/24", "15/03/24"}, {"29/02/00", "29/02/00"},
      {"28/02/29", "28/02/29"},    {"29/02/30", ""},              {"32/01/24", ""},
      {"15/13/24", ""},            {"aa/bb/cc", ""},              {"15 03 24", ""}, {"15a03a24", ""},
      {"15/03/24/", ""},           {"\xc2\xb9""5/03/24", ""},      {"15/0\xb3/24", ""},
  };
  for (const auto& [linea, fecha] : casos)
    EXPECT_EQ(Copia_Seguridad::Fecha_Del_Archivo_Fecha(linea), QString::fromLatin1(fecha)) << linea.toHex().toStdString();
}

TEST_F(CopiaSeguridad, ADateFilePlantedAsALinkIsReplacedNotWrittenThrough) {
  TempFolder ajena;
  const QString importante = Archivo_Ajeno(ajena);
  // Opening the date file for writing in the usual way would follow the link and overwrite the
  // other file. The backup has to put a new file in place of the link.
  ASSERT_TRUE(QFile::link(importante, Copia_Seguridad::Ruta_Archivo_Fecha()));
  ASSERT_TRUE(Backup_En(destino_.path()));
  EXPECT_EQ(Leer(importante), QByteArray("datos de otro"));
  Nada_Fuera_De_Bases();
}

// A restore in a child process, ended by SIGKILL at the step named in
// CORVANEL_PASO_FINAL, on the data folder CORVANEL_CARPETA_DATOS with the
// archive in CORVANEL_CARPETA_BACKUP. Run only by the test below.
TEST_F(CopiaSeguridad, DISABLED_ARestoreOfAChildEndsAtItsStep) {
  const QString paso = qEnvironmentVariable("CORVANEL_PASO_FINAL");
  ASSERT_FALSE(paso.isEmpty());
  // Replaces the folder that this process's own SetUp prepared with the parent's, so the restore
  // works on the database the parent examines afterwards.
  Funciones::Fijar_Carpeta_Datos(qEnvironmentVariable("CORVANEL_CARPETA_DATOS"));
  Copia_Seguridad::Avisos_Backup avisos;
  // Paso is called with the name of each step once it is reached. SIGKILL cannot be caught, so no
  // destructor or cleanup runs, which leaves the disk as a sudden end of the program would.
  avisos.Paso = [paso](const QString& hecho) {
    if (hecho == paso) ::raise(SIGKILL);
  };
  ScriptedDialogs dialogos;
  dialogos.Answer(vb::vbOK).Answer(vb::vbOK, qEnvironmentVariable("CORVANEL_CARPETA_BACKUP"));
  Copia_Seguridad::Restablecer_Backup(Copia_Seguridad::kArchivoDanado, avisos);
  // Reached only if no step had that name or the restore ended before it, so a renamed step makes
  // the test fail instead of passing without a kill.
  ADD_FAILURE() << "the restore went past " << paso.toStdString();
}

TEST_F(CopiaSeguridad, ARestoreKilledAtAnyStepLeavesADatabaseThatOpens) {
  if (testing_support::En_Servidor()) GTEST_SKIP() << "corta el reemplazo del archivo en cada paso";
  ASSERT_TRUE(Backup_En(destino_.path()));
  const QByteArray respaldada = Volcado(Base());
  Guardar_Valor(QStringLiteral("Después del backup"), QStringLiteral("2"));
  const QByteArray actual = Volcado(Base());
  // Settings still held in memory are written out before another process starts and reads them.
  vb::FlushSettings();
  for (const char* paso :
       {"antes", "descomprimiendo", "descomprimido", "verificado", "copiado", "reemplazado", "limpio"}) {
    SCOPED_TRACE(paso);
    QString salida;
    ASSERT_TRUE(testing_support::RunChildTest(QStringLiteral("CopiaSeguridad.DISABLED_ARestoreOfAChildEndsAtItsStep"),
                                              {{QStringLiteral("CORVANEL_PASO_FINAL"), QString::fromLatin1(paso)},
                                               {QStringLiteral("CORVANEL_CARPETA_DATOS"), carpeta_.path()},
                                               {QStringLiteral("CORVANEL_CARPETA_BACKUP"), destino_.path()}},
                                              &salida))
        << salida.toStdString();

    EXPECT_TRUE(dao::DefaultWorkspace().IntegrityCheck(Base()).isEmpty());
    dao::Database base = dao::DefaultWorkspace().OpenDatabase(Base());
    // An empty database would also pass the integrity check, so the number of tables shows that
    // the real one is there.
    EXPECT_GT(base.TableNames().size(), 10);
    base.Close();
    const QByteArray volcado = Volcado(Base());
    // The replacement is the dividing line. A kill at "copiado" or earlier must leave the later
    // state, with its extra row; from "reemplazado" on the backup's content must be there. No step
    // may leave a mixture.
    const bool reemplazada = qstrcmp(paso, "reemplazado") == 0 || qstrcmp(paso, "limpio") == 0;
    EXPECT_EQ(volcado, reemplazada ? respaldada : actual);
    // The next start removes the work folder the killed restore left, and
    // nothing else.
    platform::RemoveStaleTempFolders(carpeta_.path());
    Nada_Fuera_De_Bases();
    EXPECT_FALSE(QFileInfo::exists(Base() + QStringLiteral(".copia")));
    // Put the later state back for the next step.
    if (reemplazada) Guardar_Valor(QStringLiteral("Después del backup"), QStringLiteral("2"));
  }
}

// A session of a child process killed in the middle of a transaction whose
// pages already reached the working file of CORVANEL_CARPETA_DATOS: the
// file is left with a hot journal. Run only by the test below.
TEST_F(CopiaSeguridad, DISABLED_ASessionOfAChildDiesInTheMiddleOfATransaction) {
  Funciones::Fijar_Carpeta_Datos(qEnvironmentVariable("CORVANEL_CARPETA_DATOS"));
  dao::Database base = dao::DefaultWorkspace().OpenDatabase(Base());
  // A cache of one page forces SQLite to write changed pages to the file before the commit. The
  // 400 rows of 3000 bytes, about 1.2 MB, make sure that many reach it, with the original pages
  // kept only in the journal.
  base.Execute(QStringLiteral("PRAGMA cache_size = 1"));
  base.BeginTrans();
  base.Execute(QStringLiteral("CREATE TABLE Relleno (x BLOB)"));
  for (int i = 0; i < 400; ++i) base.Execute(QStringLiteral("INSERT INTO Relleno VALUES (randomblob(3000))"));
  ::raise(SIGKILL);
  ADD_FAILURE() << "the session went past its transaction";
}

TEST_F(CopiaSeguridad, ARestoreKilledBeforeItsRenameLeavesTheOldFileWholeEvenWithAHotJournal) {
  if (testing_support::En_Servidor()) GTEST_SKIP() << "el diario y el cambio de nombre son de un archivo";
  ASSERT_TRUE(Backup_En(destino_.path()));
  Guardar_Valor(QStringLiteral("Después del backup"), QStringLiteral("2"));
  const QByteArray actual = Volcado(Base());
  vb::FlushSettings();
  QString salida;
  ASSERT_TRUE(testing_support::RunChildTest(
      QStringLiteral("CopiaSeguridad.DISABLED_ASessionOfAChildDiesInTheMiddleOfATransaction"),
      {{QStringLiteral("CORVANEL_CARPETA_DATOS"), carpeta_.path()}}, &salida))
      << salida.toStdString();
  // Confirms that the first child left a journal with content; without one the rest of the test
  // would say nothing about this case.
  ASSERT_GT(QFileInfo(Base() + QStringLiteral("-journal")).size(), 0);
  // "copiado" is the last step before the new file takes the old one's name. The old file needs
  // its journal until then: if the restore deleted the journal earlier, the kill would leave the
  // pages of an unfinished transaction with no way to undo them.
  ASSERT_TRUE(testing_support::RunChildTest(QStringLiteral("CopiaSeguridad.DISABLED_ARestoreOfAChildEndsAtItsStep"),
                                            {{QStringLiteral("CORVANEL_PASO_FINAL"), QStringLiteral("copiado")},
                                             {QStringLiteral("CORVANEL_CARPETA_DATOS"), carpeta_.path()},
                                             {QStringLiteral("CORVANEL_CARPETA_BACKUP"), destino_.path()}},
                                            &salida))
      << salida.toStdString();
  EXPECT_TRUE(dao::DefaultWorkspace().IntegrityCheck(Base()).isEmpty());
  // The dump has the row saved after the backup and no table Relleno: the unfinished transaction
  // was rolled back and the restore changed nothing.
  EXPECT_EQ(Volcado(Base()), actual);
}

TEST(ContadoresBackup, EachKindCountsItsOwnChangesAndOtherKindsNothing) {
  vb::DeleteSetting(Aviso_Backup::kSeccion);
  vb::SaveSetting(Aviso_Backup::kSeccion, Aviso_Backup::kDatosProduccion, QStringLiteral("no es número"));
  // Kind 1 comes once, 2 twice, 3 once and 4 three times, which gives 1, 2, 1, 3. The values 0, 5
  // and -1 are no kind and must not add to a neighbour. The text stored above under
  // kDatosProduccion must not upset any of these counts.
  for (int tipo : {1, 2, 2, 3, 4, 4, 4, 0, 5, -1}) CL_Rutinas::Contar_Operacion_Backup(tipo);
  const QStringList esperado{"1", "2", "1", "3"};
  for (int tipo = 1; tipo <= 4; ++tipo)
    EXPECT_EQ(vb::GetSetting(Aviso_Backup::kSeccion, Aviso_Backup::Clave_Contador(tipo)), esperado[tipo - 1]) << tipo;
  CL_Rutinas::Reiniciar_Contadores_Backup();
  for (int tipo = 1; tipo <= 4; ++tipo)
    EXPECT_EQ(vb::GetSetting(Aviso_Backup::kSeccion, Aviso_Backup::Clave_Contador(tipo)), QStringLiteral("0"));
}

// The check of a large database (a second or more of it) runs while the
// windows keep answering, under the wait window; its answer is the same.
TEST_F(CopiaSeguridad, TheCheckOfALargeDatabaseKeepsTheWindowsAnswering) {
  const QString grande = carpeta_.file(QStringLiteral("grande.db"));
  {
    dao::Database base = dao::DefaultWorkspace().CreateDatabase(grande);
    // The check wants a database of the program, not just a sound one. This table with its column
    // is enough for it to be accepted, so the rest can be filler.
    base.Execute(QStringLiteral("CREATE TABLE Valores_Configuracion (Nombre_Valor TEXT)"));
    base.Execute(QStringLiteral("CREATE TABLE Relleno (Texto TEXT)"));
    // 300000 rows of 120 characters (60 random bytes in hex) make about 36 MB of text, and the
    // index below stores it a second time, so the integrity check has enough to read to take a
    // noticeable time.
    base.Execute(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 300000) "
                                "INSERT INTO Relleno SELECT hex(randomblob(60)) FROM s"));
    base.Execute(QStringLiteral("CREATE INDEX Relleno_Texto ON Relleno (Texto)"));
    base.Close();
  }
  // Setting an empty maker returns the one in use, which is kept and put back at the end. Instalar
  // then installs the program's real wait window for this test.
  const dao::WaitWindowMaker anterior = dao::SetWaitWindowMaker({});
  frmEspera_Red::Instalar();
  {
    testing_support::WindowThreadWatch ventanas;
    // Starts as true so that the false expected below proves the check wrote its answer, instead
    // of leaving the variable untouched.
    bool cancelada = true;
    EXPECT_TRUE(Copia_Seguridad::Base_Del_Programa_Sana(grande, &cancelada));
    EXPECT_FALSE(cancelada);
    // Measures the longest time the window thread went without attending to its events; a check
    // run directly on that thread would show up as one long gap.
    EXPECT_LT(ventanas.LongestGapMs(), testing_support::WindowThreadWatch::kLongestPauseMs);
  }
  dao::SetWaitWindowMaker(anterior);
}

}  // namespace
