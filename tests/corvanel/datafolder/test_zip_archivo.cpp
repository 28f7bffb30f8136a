// The program's zip archives, written with libzip and checked with the
// outside unzip program; unpacking refuses entries that would land outside
// its folder.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "corvanel/datafolder/zip_archivo.h"
#include "archivos_prueba.h"
#include "test_support.h"

namespace {

using Corvanelo::ZipArchivo;
using testing_support::TempFolder;
using namespace archivos_prueba;

// Creates missing parent folders first, so a test can name a path such as base/Datos.ift directly.
// An existing file is truncated, and the QFile closes on leaving the function, so its bytes are on
// disk before the next step. The ASSERT leaves this helper only; the calling test goes on.
void Escribir(const QString& ruta, const QByteArray& contenido) {
  QDir().mkpath(QFileInfo(ruta).absolutePath());
  QFile archivo(ruta);
  ASSERT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
  archivo.write(contenido);
}

class ZipArchivoPrueba : public ::testing::Test {
 protected:
  // googletest builds a new fixture object for each test, so files written by one test are not
  // seen by the next.
  TempFolder carpeta_;
  QString Ruta(const QString& nombre) const { return carpeta_.file(nombre); }
};

TEST_F(ZipArchivoPrueba, WritesAStandardArchiveThatUnzipTestsAndReportsProgressToTheEnd) {
  Escribir(Ruta(QStringLiteral("base/Datos.ift")), "15/03/24\r\n");
  QByteArray grande;
  // Builds a long, varied run of digits: 0, 7919, 5831 and so on, the third being 15838 - 10007.
  // The largest product, 199999 * 7919 = 1583792081, still fits an int.
  for (int i = 0; i < 200000; ++i) grande += QByteArray::number(i * 7919 % 10007);
  Escribir(Ruta(QStringLiteral("otro/copia.tmp")), grande);
  ZipArchivo zip;
  QList<int> avance;
  // The callback holds avance by reference and stays set for the later Unzip too, which is why the
  // list is cleared between the two runs.
  zip.GlobalStatus = [&](int p) { avance << p; };
  zip.setBasePath(Ruta(QStringLiteral("base")));
  zip.setZipFilename(Ruta(QStringLiteral("bk.zip")));
  zip.AddFilesToProcess(QStringLiteral("Datos.ift"));
  // With a second argument the entry takes that name instead of the source path: otro/copia.tmp,
  // which lies outside the base folder, is listed and unpacked as Base-cl.db.
  zip.AddFilesToProcess(Ruta(QStringLiteral("otro/copia.tmp")), QStringLiteral("Base-cl.db"));
  ASSERT_EQ(zip.Zip(), 0);

  const auto [codigo, salida] = Unzip({QStringLiteral("-t"), Ruta(QStringLiteral("bk.zip"))});
  EXPECT_EQ(codigo, 0) << salida.toStdString();
  EXPECT_EQ(Entradas_Segun_Unzip(Ruta(QStringLiteral("bk.zip"))),
            (QStringList{QStringLiteral("Datos.ift"), QStringLiteral("Base-cl.db")}));
  // This has to be an ASSERT, because last() on an empty list is not allowed.
  ASSERT_FALSE(avance.isEmpty());
  EXPECT_EQ(avance.last(), 100);
  // Repeated percentages pass, as in 0, 40, 40, 100; a step back, as in 40, 39, fails.
  EXPECT_TRUE(std::is_sorted(avance.begin(), avance.end()));
  EXPECT_EQ(zip.TestZipFile(), 0);

  // Back out, byte for byte, with progress.
  avance.clear();
  zip.setUnzipToFolder(Ruta(QStringLiteral("salida")));
  ASSERT_EQ(zip.Unzip(), 0);
  EXPECT_EQ(Leer(Ruta(QStringLiteral("salida/Base-cl.db"))), grande);
  EXPECT_EQ(Leer(Ruta(QStringLiteral("salida/Datos.ift"))), QByteArray("15/03/24\r\n"));
  EXPECT_EQ(avance.last(), 100);
}

// Cancel gives the work up as it goes (518): a new archive is not left
// behind, nor anything written beside it, and one already there stays as
// it was; unpacking and reading an archive through stop as well.
TEST_F(ZipArchivoPrueba, CancelGivesTheWorkUpAndLeavesTheArchiveThereAsItWas) {
  QByteArray grande;
  // The qint64 is needed here: with 400000 rounds the product reaches 3167592081, beyond a 32-bit
  // int.
  for (int i = 0; i < 400000; ++i) grande += QByteArray::number(qint64(i) * 7919 % 100003);
  Escribir(Ruta(QStringLiteral("Base-cl.db")), grande);
  // Lists every file whose name begins with bk, so a leftover with a longer name than bk.zip would
  // show up as well. It reads the folder anew at each call.
  const auto archivos = [&] {
    return QDir(carpeta_.path()).entryList({QStringLiteral("bk*")}, QDir::Files | QDir::Hidden);
  };
  // The order matters, because both rounds share one folder: the round without an archive must
  // come first, and must leave none, before the second creates its own.
  for (const bool habia : {false, true}) {
    SCOPED_TRACE(habia ? "archive there" : "new archive");
    if (habia) Archivo_Con(Ruta(QStringLiteral("bk.zip")), {{"Base-cl.db", "vieja"}});
    const QByteArray antes = Leer(Ruta(QStringLiteral("bk.zip")));
    ZipArchivo zip;
    bool empezado = false;
    // Cancel answers yes only after a percentage above 0 has been reported, so the work is stopped
    // once under way and not before it begins. The check on empezado below proves that this point
    // was reached.
    zip.GlobalStatus = [&](int p) { empezado = empezado || p > 0; };
    zip.Cancel = [&] { return empezado; };
    zip.setBasePath(carpeta_.path());
    zip.setZipFilename(Ruta(QStringLiteral("bk.zip")));
    zip.AddFilesToProcess(QStringLiteral("Base-cl.db"));
    EXPECT_EQ(zip.Zip(), ZipArchivo::kCanceladoUsuario);
    EXPECT_TRUE(empezado);
    EXPECT_EQ(archivos(), habia ? QStringList{QStringLiteral("bk.zip")} : QStringList());
    EXPECT_EQ(Leer(Ruta(QStringLiteral("bk.zip"))), antes);
  }
  ZipArchivo zip;
  zip.setBasePath(carpeta_.path());
  zip.setZipFilename(Ruta(QStringLiteral("bk.zip")));
  zip.AddFilesToProcess(QStringLiteral("Base-cl.db"));
  ASSERT_EQ(zip.Zip(), 0);
  // From here Cancel says yes from the very first question, against a complete archive, so each of
  // the three reading calls must return the cancel code by itself.
  zip.Cancel = [] { return true; };
  zip.setUnzipToFolder(Ruta(QStringLiteral("salida")));
  EXPECT_EQ(zip.Unzip(), ZipArchivo::kCanceladoUsuario);
  EXPECT_EQ(zip.TestZipFile(), ZipArchivo::kCanceladoUsuario);
  EXPECT_EQ(zip.UnzipEntry(QStringLiteral("Base-cl.db"), Ruta(QStringLiteral("una.db"))),
            ZipArchivo::kCanceladoUsuario);
  EXPECT_FALSE(QFileInfo::exists(Ruta(QStringLiteral("una.db"))));
  // Once the callback is cleared the same object works again: a cancelled call leaves no lasting
  // state behind.
  zip.Cancel = {};
  EXPECT_EQ(zip.TestZipFile(), 0);
}

TEST_F(ZipArchivoPrueba, AnArchiveThereIsUpdatedAndOneThatIsNoArchiveAnswers510) {
  // Only Base-cl.db is handed to Zip below. It must replace the old entry of that name, while
  // nota.txt, which is not in the list, has to survive the update.
  Archivo_Con(Ruta(QStringLiteral("bk.zip")), {{"Base-cl.db", "vieja"}, {"nota.txt", "queda"}});
  Escribir(Ruta(QStringLiteral("Base-cl.db")), "nueva");
  ZipArchivo zip;
  zip.setBasePath(carpeta_.path());
  zip.setZipFilename(Ruta(QStringLiteral("bk.zip")));
  zip.AddFilesToProcess(QStringLiteral("Base-cl.db"));
  ASSERT_EQ(zip.Zip(), 0);
  zip.setUnzipToFolder(Ruta(QStringLiteral("salida")));
  ASSERT_EQ(zip.Unzip(), 0);
  EXPECT_EQ(Leer(Ruta(QStringLiteral("salida/Base-cl.db"))), QByteArray("nueva"));
  EXPECT_EQ(Leer(Ruta(QStringLiteral("salida/nota.txt"))), QByteArray("queda"));

  // The object and its file list are the ones that just succeeded, so the different result can
  // come only from what now lies at bk.zip. Those 4000 bytes must be left alone, not overwritten
  // with a new archive.
  Escribir(Ruta(QStringLiteral("bk.zip")), QByteArray(4000, 'x'));
  EXPECT_EQ(zip.Zip(), ZipArchivo::kNoSeActualiza);
  EXPECT_EQ(Leer(Ruta(QStringLiteral("bk.zip"))), QByteArray(4000, 'x'));
}

TEST_F(ZipArchivoPrueba, ResultCodesOfTheComponent) {
  ZipArchivo zip;
  zip.setBasePath(carpeta_.path());
  zip.setZipFilename(Ruta(QStringLiteral("no-existe/bk.zip")));
  // With no files added this answer comes first, even though the archive's folder does not exist.
  // Once a.txt is added, the same path gives kNoSeAbreArchivo, and the folder is not created on
  // the way.
  EXPECT_EQ(zip.Zip(), ZipArchivo::kNadaQueHacer);
  Escribir(Ruta(QStringLiteral("a.txt")), "a");
  zip.AddFilesToProcess(QStringLiteral("a.txt"));
  EXPECT_EQ(zip.Zip(), ZipArchivo::kNoSeAbreArchivo);
  EXPECT_FALSE(QFileInfo::exists(Ruta(QStringLiteral("no-existe"))));

  // A file that cannot be read is reported and left out; the rest is written.
  QStringList omitidos;
  zip.SkippingFile = [&](const QString& nombre) { omitidos << nombre; };
  zip.setZipFilename(Ruta(QStringLiteral("bk.zip")));
  // The file list carries over between calls to Zip: a.txt is still in it from before, so this run
  // has one readable file and one missing one. SkippingFile receives the name as it was added, not
  // the full path.
  zip.AddFilesToProcess(QStringLiteral("falta.txt"));
  EXPECT_EQ(zip.Zip(), ZipArchivo::kArchivosOmitidos);
  EXPECT_EQ(omitidos, QStringList{QStringLiteral("falta.txt")});
  EXPECT_EQ(Entradas_Segun_Unzip(Ruta(QStringLiteral("bk.zip"))), QStringList{QStringLiteral("a.txt")});

  zip.setZipFilename(Ruta(QStringLiteral("no-esta.zip")));
  EXPECT_EQ(zip.Unzip(), ZipArchivo::kNoSeAbreArchivo);
  Escribir(Ruta(QStringLiteral("basura.zip")), QByteArray(3000, 'z'));
  zip.setZipFilename(Ruta(QStringLiteral("basura.zip")));
  EXPECT_EQ(zip.Unzip(), ZipArchivo::kNoEsZip);
  EXPECT_EQ(zip.TestZipFile(), ZipArchivo::kNoEsZip);

  // Only a non-empty text is required for each code, so the wording can change without breaking
  // this test.
  for (int codigo : {0, 503, 505, 510, 517, 519, 526, 527, 528, 1000, 4242})
    EXPECT_FALSE(ZipArchivo::GetErrorDescription(0, codigo).isEmpty()) << codigo;
}

TEST_F(ZipArchivoPrueba, ADamagedEntryFailsItsCrcCheck) {
  QByteArray datos;
  for (int i = 0; i < 50000; ++i) datos += char('a' + i % 23);
  Archivo_Con(Ruta(QStringLiteral("bk.zip")), {{"Base-cl.db", datos}});
  QByteArray bytes = Leer(Ruta(QStringLiteral("bk.zip")));
  // A byte in the middle of the compressed data.
  bytes[bytes.size() / 3] = char(bytes[bytes.size() / 3] ^ 0x55);
  // XOR with a non-zero value always changes the byte, and the file keeps its length. The archive
  // must still open, so the expected answer is the read error and not kNoEsZip.
  Escribir(Ruta(QStringLiteral("bk.zip")), bytes);
  ZipArchivo zip;
  zip.setZipFilename(Ruta(QStringLiteral("bk.zip")));
  EXPECT_EQ(zip.TestZipFile(), ZipArchivo::kErrorLectura);
  zip.setUnzipToFolder(Ruta(QStringLiteral("salida")));
  EXPECT_EQ(zip.Unzip(), ZipArchivo::kErrorLectura);
}

TEST_F(ZipArchivoPrueba, AnEntryOutsideTheFolderRefusesTheWholeArchive) {
  // Each name would leave the folder by its own route: parent steps, an absolute path, backslashes
  // as separators, or a drive letter. In a/../../x the first step back only undoes a; the second
  // climbs above the folder.
  for (const char* malo : {"../x", "a/../../x", "/tmp/x", "\\x", "a\\..\\..\\x", "C:/x", "./../x"}) {
    SCOPED_TRACE(malo);
    // A new root for each name keeps the listing below exact: bk.zip must be the only thing in it,
    // so not even the Temp folder may be created. The good entry comes first in the archive, so
    // names have to be checked before the first write.
    TempFolder raiz;
    Archivo_Con(raiz.file(QStringLiteral("bk.zip")), {{"Base-cl.db", "bien"}, {malo, "mal"}});
    ZipArchivo zip;
    zip.setZipFilename(raiz.file(QStringLiteral("bk.zip")));
    zip.setUnzipToFolder(raiz.file(QStringLiteral("Temp")));
    EXPECT_EQ(zip.Unzip(), ZipArchivo::kEntradaInsegura);
    // Nothing written at all: not the good entry, not the bad one.
    EXPECT_EQ(QDir(raiz.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"bk.zip"});
    // Another program may own a file at /tmp/x, so its mere existence is no failure; only the
    // content of the bad entry counts.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/x")) && Leer(QStringLiteral("/tmp/x")) == "mal");
  }
}

TEST_F(ZipArchivoPrueba, ALinkAlreadyInTheFolderDoesNotLeadAFileOutOfIt) {
  TempFolder fuera;
  ASSERT_TRUE(QDir().mkpath(Ruta(QStringLiteral("Temp"))));
  ASSERT_TRUE(QFile::link(fuera.path(), Ruta(QStringLiteral("Temp/sub"))));
  // The target blanco does not exist. Writing through this link would create it in the outside
  // folder, where the empty listing below would no longer hold.
  ASSERT_TRUE(QFile::link(fuera.file(QStringLiteral("blanco")), Ruta(QStringLiteral("Temp/archivo"))));
  Archivo_Con(Ruta(QStringLiteral("bk.zip")), {{"archivo", "nuevo"}, {"sub/x", "mal"}});
  ZipArchivo zip;
  zip.setZipFilename(Ruta(QStringLiteral("bk.zip")));
  zip.setUnzipToFolder(Ruta(QStringLiteral("Temp")));
  // Both names are plain relative ones, so the refusal comes from the link found on disk. Unlike a
  // bad name, this does not stop the whole archive beforehand: archivo, which precedes sub/x, has
  // already been written.
  EXPECT_EQ(zip.Unzip(), ZipArchivo::kEntradaInsegura);
  EXPECT_EQ(QDir(fuera.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
  // The link to a file was replaced by the file itself.
  EXPECT_FALSE(QFileInfo(Ruta(QStringLiteral("Temp/archivo"))).isSymLink());
  EXPECT_EQ(Leer(Ruta(QStringLiteral("Temp/archivo"))), QByteArray("nuevo"));
}

TEST_F(ZipArchivoPrueba, SafeEntryNames) {
  // Names are judged segment by segment, without resolving them: a/../b is refused although it
  // would stay inside, while ..x and x.. pass because neither is exactly two dots. A trailing
  // slash is accepted, but an empty segment in the middle is not.
  const QList<std::pair<const char*, bool>> casos{
      {"Base-cl.db", true}, {"sub/Datos.ift", true}, {"sub/", true},    {"..", false},
      {"../x", false},      {"a/../b", false},       {"/x", false},     {"\\x", false},
      {"C:x", false},       {"a//b", false},         {"", false},       {"a/./b", false},
      {"..x", true},        {"x..", true},
  };
  for (const auto& [nombre, seguro] : casos)
    EXPECT_EQ(ZipArchivo::NombreEntradaSeguro(QString::fromLatin1(nombre)), seguro) << nombre;
}

TEST_F(ZipArchivoPrueba, OneEntryIsUnpackedByNameIntoItsOwnFile) {
  Archivo_Con(Ruta(QStringLiteral("toros.zip")), {{"leame.txt", "x"}, {"datos/TORO.DBF", "registro"}});
  ZipArchivo zip;
  zip.setZipFilename(Ruta(QStringLiteral("toros.zip")));
  // Matching is case-sensitive unless told otherwise, so datos/toro.dbf does not find
  // datos/TORO.DBF, and that counts as nothing to do. The next call finds it and writes to the
  // given path, without a datos folder.
  EXPECT_EQ(zip.UnzipEntry(QStringLiteral("datos/toro.dbf"), Ruta(QStringLiteral("Toro.dbf"))),
            ZipArchivo::kNadaQueHacer);
  ASSERT_EQ(zip.UnzipEntry(QStringLiteral("datos/toro.dbf"), Ruta(QStringLiteral("Toro.dbf")), Qt::CaseInsensitive),
            0);
  EXPECT_EQ(Leer(Ruta(QStringLiteral("Toro.dbf"))), QByteArray("registro"));
  EXPECT_FALSE(QFileInfo::exists(Ruta(QStringLiteral("Toro.dbf.parcial"))));
  QStringList nombres;
  EXPECT_EQ(zip.GetZipContents(nombres), 0);
  EXPECT_EQ(nombres, (QStringList{QStringLiteral("leame.txt"), QStringLiteral("datos/TORO.DBF")}));
}

}  // namespace

namespace {

TEST_F(ZipArchivoPrueba, AnArchiveBeyondTheCapIsRefusedBeforeAnythingIsWritten) {
  Archivo_Con(Ruta(QStringLiteral("bomba.zip")),
              {{"Datos.ift", "15/03/24\r\n"}, {"Base-cl.db", QByteArray(300000, '\0')}});
  ZipArchivo zip;
  zip.setZipFilename(Ruta(QStringLiteral("bomba.zip")));
  zip.setUnzipToFolder(Ruta(QStringLiteral("salida")));
  // The entries unpack to 10 + 300000 = 300010 bytes, over this cap. The first would fit alone,
  // yet it must not be written either, and the output folder must not appear.
  zip.setMaxUnpackedSize(200000);
  EXPECT_EQ(zip.Unzip(), ZipArchivo::kDemasiadoGrande);
  EXPECT_TRUE(zip.ErrorDetail().contains(QStringLiteral("no se descomprimió nada"))) << zip.ErrorDetail().toStdString();
  EXPECT_FALSE(QFileInfo::exists(Ruta(QStringLiteral("salida"))));
  EXPECT_EQ(zip.UnzipEntry(QStringLiteral("Base-cl.db"), Ruta(QStringLiteral("uno.db"))), ZipArchivo::kDemasiadoGrande);
  EXPECT_FALSE(QFileInfo::exists(Ruta(QStringLiteral("uno.db"))));
  EXPECT_FALSE(QFileInfo::exists(Ruta(QStringLiteral("uno.db.parcial"))));
  EXPECT_TRUE(ZipArchivo::GetErrorDescription(0, ZipArchivo::kDemasiadoGrande).contains(QStringLiteral("no se extrajo")));

  // Within the cap it unpacks; the cap applies to the whole archive.
  zip.setMaxUnpackedSize(400000);
  EXPECT_EQ(zip.Unzip(), ZipArchivo::kExito);
  // The detail text left by the refused calls must be gone after a successful one.
  EXPECT_TRUE(zip.ErrorDetail().isEmpty());
  EXPECT_EQ(QFileInfo(Ruta(QStringLiteral("salida/Base-cl.db"))).size(), 300000);
}

TEST_F(ZipArchivoPrueba, AnArchiveGivenAModeIsNeverOpenToOthers) {
  Escribir(Ruta(QStringLiteral("base/Datos.ift")), "15/03/24\r\n");
  // Under this mask a file created with 0666 would end as 0644, and one created with 0660 as 0640.
  // Both modes tried below must come out exact, so neither default creation nor a masked mode
  // would pass.
  const mode_t antes = ::umask(022);
  for (const unsigned modo : {0600u, 0660u}) {
    // The trace prints the mode in decimal: 384 is 0600 and 432 is 0660.
    SCOPED_TRACE(modo);
    QFile::remove(Ruta(QStringLiteral("bk.zip")));
    ZipArchivo zip;
    zip.setBasePath(Ruta(QStringLiteral("base")));
    zip.setZipFilename(Ruta(QStringLiteral("bk.zip")));
    zip.setArchiveMode(modo);
    zip.AddFilesToProcess(QStringLiteral("Datos.ift"));
    ASSERT_EQ(zip.Zip(), 0);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(Ruta(QStringLiteral("bk.zip"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, modo);
    // Updated, it keeps the mode.
    ASSERT_EQ(zip.Zip(), 0);
    ASSERT_EQ(::stat(QFile::encodeName(Ruta(QStringLiteral("bk.zip"))).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, modo);
  }
  // umask returns the mask it replaces, so this line restores the earlier one and also checks that
  // zipping left 022 in place.
  EXPECT_EQ(::umask(antes), 022u);
}

// What is unpacked (the working database among it) gets the mode of the
// program's new files in its folder, within the user's umask: never open
// to others, whatever the umask, nor to the group unless the folder is
// shared with it.
TEST_F(ZipArchivoPrueba, UnpackedFilesGetTheModeOfTheProgramsNewFiles) {
  Escribir(Ruta(QStringLiteral("base/Datos.ift")), "15/03/24\r\n");
  Escribir(Ruta(QStringLiteral("base/Base-cl.db")), "datos");
  ZipArchivo zip;
  zip.setBasePath(Ruta(QStringLiteral("base")));
  zip.setZipFilename(Ruta(QStringLiteral("bk.zip")));
  zip.AddFilesToProcess(QStringLiteral("Datos.ift"));
  zip.AddFilesToProcess(QStringLiteral("Base-cl.db"));
  ASSERT_EQ(zip.Zip(), 0);
  // Gives the mode as octal text so that a failure reads like the cases below. The 07777 keeps the
  // setuid, setgid and sticky bits, so a stray one would fail the comparison.
  const auto modo = [](const QString& ruta) {
    struct stat st {};
    return ::stat(QFile::encodeName(ruta).constData(), &st) == 0 ? QString::number(st.st_mode & 07777, 8)
                                                                   : QStringLiteral("sin archivo");
  };
  struct Caso {
    mode_t mascara;
    unsigned carpeta;  // the folder unpacked into
    unsigned esperado;
  };
  // The folder decides the starting mode, 0600 for 0700 and 0660 for 02770, and the umask then
  // removes bits: 0660 without 022 is 0640, and without 077 it is 0600. The first case shows that
  // an empty umask does not widen the 0600.
  for (const Caso& caso : {Caso{0, 0700, 0600}, Caso{0, 02770, 0660}, Caso{022, 02770, 0640},
                           Caso{077, 02770, 0600}}) {
    SCOPED_TRACE(QStringLiteral("umask %1, carpeta %2").arg(caso.mascara, 0, 8).arg(caso.carpeta, 0, 8).toStdString());
    const QString salida = Ruta(QStringLiteral("salida"));
    ASSERT_TRUE(QDir(salida).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(salida));
    // Set explicitly because the mode mkpath gives depends on the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(salida).constData(), caso.carpeta), 0);
    // A file already there under an entry's name does not keep its mode.
    Escribir(salida + QStringLiteral("/Base-cl.db"), "viejo");
    ASSERT_EQ(::chmod(QFile::encodeName(salida + QStringLiteral("/Base-cl.db")).constData(), 0666), 0);
    // The umask belongs to the whole process, so it is changed only around the two calls. Their
    // results are kept and asserted after it is restored, since a failing ASSERT leaves the test
    // at once and would pass the mask on to later tests.
    const mode_t antes = ::umask(caso.mascara);
    zip.setUnzipToFolder(salida);
    const int desempacado = zip.Unzip();
    const int extraido = zip.UnzipEntry(QStringLiteral("Base-cl.db"), salida + QStringLiteral("/una.db"));
    ::umask(antes);
    ASSERT_EQ(desempacado, ZipArchivo::kExito);
    ASSERT_EQ(extraido, ZipArchivo::kExito);
    // Covers three ways a file comes about: newly unpacked, unpacked over an older file with mode
    // 0666, and extracted singly under another name.
    for (const QString& nombre : {QStringLiteral("Datos.ift"), QStringLiteral("Base-cl.db"), QStringLiteral("una.db")})
      EXPECT_EQ(modo(salida + u'/' + nombre), QString::number(caso.esperado, 8)) << nombre.toStdString();
  }
}

}  // namespace
