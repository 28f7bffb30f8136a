// The file of a bull-register update: a zip file's table or a plain table
// brought as Toro.dbf into a work folder of its own in the data folder,
// checked, imported, and the work folder removed after.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <sys/stat.h>

#include "common/platform/file_safety.h"
#include "common/platform/vb_error.h"
#include "corvanel/mainwindow/archivo_toros.h"
#include "test_support.h"
#include "tests/corvanel/mainwindow/archivos_prueba.h"

namespace {

using archivos_prueba::Contenido;
using archivos_prueba::Escribir;
using archivos_prueba::Escribir_DBF;
using archivos_prueba::Escribir_Zip;

// Fixture that runs the bull-register update on a data folder inside a temporary folder and
// records what the import callback was given. Its Actualizar() makes the data folder, starts the
// update and, while the import runs, copies the table's bytes, its folder and that folder's file
// list into members. Tests then compare these copies and list the data folder for leftovers. Two
// tests call Archivo_Toros::Actualizar directly because their import has to fail or kill the
// process.
class ArchivoToros : public ::testing::Test {
 protected:
  QString Datos() const { return carpeta_.file(QStringLiteral("datos")); }
  QString Temp() const { return Datos() + QStringLiteral("/Temp"); }
  // What the data folder holds besides the files a test put there.
  QStringList En_Datos() const {
    // Hidden and System entries are included so that a leftover with a dot name, a pipe or a
    // broken link is also seen; sorting by name makes the list comparable with a fixed one.
    return QDir(Datos()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  }

  // Runs the update; the import records what it found in its folder.
  bool Actualizar(const QString& elegido) {
    // Cleared for each run, since one test calls this in a loop. The other recorded members keep
    // old values, so they mean something only when importado_ is true.
    importado_ = false;
    QDir().mkpath(Datos());
    return Archivo_Toros::Actualizar(elegido, Datos(), [this](const QString& tabla) {
      importado_ = true;
      const QFileInfo info(tabla);
      carpetaTabla_ = info.absolutePath();
      // Read during the import, because the folder is gone once the update returns.
      enTemp_ = QDir(carpetaTabla_).entryList(QDir::Files);
      tabla_ = Contenido(tabla);
      EXPECT_EQ(info.fileName(), QStringLiteral("Toro.dbf"));
      EXPECT_EQ(QFileInfo(carpetaTabla_).absolutePath(), QFileInfo(Datos()).absoluteFilePath());
      // Qt keeps permissions as hexadecimal digits, with group and others in the last two. A
      // folder of mode 0755 would give 0x0055 here and fail.
      EXPECT_EQ(QFileInfo(carpetaTabla_).permissions() & 0x0077, 0);  // no one but the owner
    });
  }

  testing_support::TempFolder carpeta_;
  bool importado_ = false;
  QString carpetaTabla_;
  QStringList enTemp_;
  QByteArray tabla_;
};

TEST_F(ArchivoToros, TheTableOfAZipReachesTheImportAsTempToroDbfWhateverItsPathAndCase) {
  const QByteArray dbf = Escribir_DBF(carpeta_.file(QStringLiteral("fuente.dbf")));
  const QString zip = carpeta_.file(QStringLiteral("padron.zip"));
  // Followed literally from a work folder inside datos, this entry's path would climb out and end
  // at datos/TORO.DBF. The text file before it shows that the search goes on past other entries.
  Escribir_Zip(zip, {{QStringLiteral("leame.txt"), "hola"}, {QStringLiteral("../../datos/TORO.DBF"), dbf}});
  // What another operation keeps in Temp is neither read nor removed.
  QDir().mkpath(Temp());
  Escribir(Temp() + QStringLiteral("/viejo.dbf"), "viejo");

  EXPECT_TRUE(Actualizar(zip));
  EXPECT_TRUE(importado_);
  // The exact list proves two things: leame.txt was not unpacked, and the table's folder is not
  // Temp, where viejo.dbf lies.
  EXPECT_EQ(enTemp_, QStringList{QStringLiteral("Toro.dbf")});
  EXPECT_EQ(tabla_, dbf);
  EXPECT_FALSE(QFileInfo::exists(carpetaTabla_));
  EXPECT_EQ(En_Datos(), QStringList{QStringLiteral("Temp")});
  EXPECT_EQ(Contenido(Temp() + QStringLiteral("/viejo.dbf")), QByteArray("viejo"));
  // Nothing was written outside Temp.
  EXPECT_FALSE(QFile::exists(carpeta_.file(QStringLiteral("datos/TORO.DBF"))));
  EXPECT_FALSE(QFile::exists(carpeta_.file(QStringLiteral("TORO.DBF"))));
}

TEST_F(ArchivoToros, APlainTableIsCopied) {
  // The chosen name is not Toro.dbf, yet the check inside the import callback still demands that
  // name.
  const QString elegido = carpeta_.file(QStringLiteral("Toros 2024.dbf"));
  const QByteArray dbf = Escribir_DBF(elegido);
  EXPECT_TRUE(Actualizar(elegido));
  EXPECT_TRUE(importado_);
  EXPECT_EQ(tabla_, dbf);
  EXPECT_TRUE(En_Datos().isEmpty());
  EXPECT_TRUE(QFile::exists(elegido));
}

TEST_F(ArchivoToros, AFileThatGivesNoTableImportsNothing) {
  const QByteArray dbf = Escribir_DBF(carpeta_.file(QStringLiteral("fuente.dbf")));
  const auto ruta = [this](const char* nombre) { return carpeta_.file(QString::fromLatin1(nombre)); };
  // The content is a valid table and the name is one letter off, so the name alone must refuse it;
  // the next file has the right name and the wrong content.
  Escribir_Zip(ruta("sin_tabla.zip"), {{QStringLiteral("Toros.dbf"), dbf}});
  Escribir_Zip(ruta("no_es_tabla.zip"), {{QStringLiteral("Toro.dbf"), "esto no es una tabla"}});
  // Only a name ending ".zip" in small letters is read as a zip file.
  Escribir_Zip(ruta("MAYUSCULAS.ZIP"), {{QStringLiteral("Toro.dbf"), dbf}});
  Escribir(ruta("roto.zip"), "PK no es un zip");
  Escribir(ruta("texto.dbf"), "una linea");
  // The last two names are never created, which covers a missing file by both the table and the
  // zip route.
  for (const char* nombre :
       {"sin_tabla.zip", "no_es_tabla.zip", "MAYUSCULAS.ZIP", "roto.zip", "texto.dbf", "no_existe.dbf", "no_existe.zip"}) {
    SCOPED_TRACE(nombre);
    EXPECT_FALSE(Actualizar(ruta(nombre)));
    EXPECT_FALSE(importado_);
    EXPECT_TRUE(En_Datos().isEmpty());
  }
}

TEST_F(ArchivoToros, AnErrorOfTheImportGoesOnAfterTempIsEmptied) {
  const QString elegido = carpeta_.file(QStringLiteral("Toro.dbf"));
  Escribir_DBF(elegido);
  QDir().mkpath(Datos());
  // The import's error must reach the caller with its number intact, and the empty data folder
  // below shows that the clean-up also happens on that path.
  const int error = testing_support::ErrorOf([&] {
    Archivo_Toros::Actualizar(elegido, Datos(),
                              [](const QString&) { vb::Raise(3078, QStringLiteral("falta la tabla")); });
  });
  EXPECT_EQ(error, 3078);
  EXPECT_TRUE(En_Datos().isEmpty());
}

TEST_F(ArchivoToros, ALinkNamedTempLeadsNothingOutOfTheDataFolder) {
  const QString ajena = carpeta_.file(QStringLiteral("ajena"));
  QDir().mkpath(ajena);
  Escribir(ajena + QStringLiteral("/importante.dbf"), "datos de otro");
  QDir().mkpath(Datos());
  // A fatal check: without the link the rest of the test would prove nothing.
  ASSERT_TRUE(QFile::link(ajena, Temp()));
  const QString elegido = carpeta_.file(QStringLiteral("Toro.dbf"));
  Escribir_DBF(elegido);
  EXPECT_TRUE(Actualizar(elegido));
  EXPECT_EQ(Contenido(ajena + QStringLiteral("/importante.dbf")), QByteArray("datos de otro"));
  EXPECT_EQ(QDir(ajena).entryList(QDir::Files), QStringList{QStringLiteral("importante.dbf")});
  // The link itself must also survive, neither followed nor replaced by a real folder.
  EXPECT_EQ(En_Datos(), QStringList{QStringLiteral("Temp")});
  EXPECT_TRUE(QFileInfo(Temp()).isSymLink());
}

TEST_F(ArchivoToros, APipeOrADeviceIsNotCopied) {
  const QString tuberia = carpeta_.file(QStringLiteral("tuberia.dbf"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(tuberia).constData(), 0600), 0);
  // Opening a pipe that has no writer waits, and /dev/zero never ends, so an update that tried to
  // copy either would hang or fill the disk.
  for (const QString& elegido : {tuberia, QStringLiteral("/dev/zero")}) {
    SCOPED_TRACE(elegido.toStdString());
    EXPECT_FALSE(Actualizar(elegido));
    EXPECT_FALSE(importado_);
    EXPECT_TRUE(En_Datos().isEmpty());
  }
}

}  // namespace

namespace {

// An update in a child process, ended by SIGKILL while it imports, on the
// data folder CORVANEL_CARPETA_DATOS. Run only by the test below.
TEST_F(ArchivoToros, DISABLED_AnUpdateOfAChildIsKilledWhileItImports) {
  const QString datos = qEnvironmentVariable("CORVANEL_CARPETA_DATOS");
  ASSERT_FALSE(datos.isEmpty());
  const QString elegido = carpeta_.file(QStringLiteral("Toro.dbf"));
  Escribir_DBF(elegido);
  // SIGKILL cannot be caught and runs no destructors, so the work folder stays on disk as after a
  // real crash.
  Archivo_Toros::Actualizar(elegido, datos, [](const QString&) { ::raise(SIGKILL); });
  ADD_FAILURE() << "the update went past its import";
}

TEST_F(ArchivoToros, AKilledUpdateLeavesNoWorkFolderAfterTheNextStart) {
  QDir().mkpath(Datos());
  QString salida;
  // The child has a temporary folder of its own, so the parent hands over its data folder through
  // the environment and can inspect what the child left.
  ASSERT_TRUE(testing_support::RunChildTest(QStringLiteral("ArchivoToros.DISABLED_AnUpdateOfAChildIsKilledWhileItImports"),
                                            {{QStringLiteral("CORVANEL_CARPETA_DATOS"), Datos()}}, &salida))
      << salida.toStdString();
  // Fatal, because first() on the next line needs an element.
  ASSERT_EQ(En_Datos().size(), 1);
  EXPECT_TRUE(En_Datos().first().startsWith(QLatin1String(platform::kPrivateTempPrefix)));
  EXPECT_EQ(platform::RemoveStaleTempFolders(Datos()), 1);
  EXPECT_TRUE(En_Datos().isEmpty());
}

}  // namespace
