// Opening, checking, repairing, renumbering and compacting the working
// database on real files.

#include <QDirIterator>

#include "base_prueba.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_variant.h"
#include "common/util/numeros_coma.h"

namespace {

using platform::DialogKind;
using prueba_bases::BaseTrabajo;
using prueba_bases::Programa_Terminado;
using testing_support::ScriptedDialogs;

// Adds to the working database fixture the start-up check with its two results, and helpers that
// damage the file byte by byte and list what a repair leaves behind. The damaging helpers work on
// the local file, so the tests that use them skip on a server.
class SituacionBase : public BaseTrabajo {
 protected:
  // The check's results, starting from values it must overwrite or keep.
  bool error_ = true;
  // No row in these tests holds -7, so finding it after a check proves that the check left the
  // version alone.
  double version_ = -7;

  // Gives no place for the detail, so damage to the version row is reported in a message, which
  // the test must script.
  void Verificar() { CL_Rutinas::VerSituacionBase(error_, version_); }

  // A file that cannot be opened reads as empty, the same as a file of no bytes.
  static QByteArray Contenido(const QString& ruta) {
    QFile archivo(ruta);
    return archivo.open(QIODevice::ReadOnly) ? archivo.readAll() : QByteArray();
  }
  // ReadWrite keeps the rest of the file, which lets a few bytes be changed in place; WriteOnly
  // alone would truncate it. A file longer than the bytes written also keeps its old tail.
  static void Escribir(const QString& ruta, const QByteArray& bytes, qint64 posicion = 0) {
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::ReadWrite));
    archivo.seek(posicion);
    archivo.write(bytes);
  }
  // Files of Bases/ but the two databases (and their lock files).
  QStringList Sobrantes() const {
    // Anything that begins with a database's name is accepted, which covers SQLite's companion
    // files. Copies made by a compaction begin the same way, so the second branch picks them out
    // by their .compact- part.
    QStringList sobrantes;
    for (const QString& nombre : QDir(Funciones::Carpeta_Bases()).entryList(QDir::Files | QDir::Hidden))
      if (!nombre.startsWith(QLatin1String("Base-cl.db")) && !nombre.startsWith(QLatin1String("Base-tr.db")))
        sobrantes << nombre;
      else if (nombre.contains(QLatin1String(".compact-")))
        sobrantes << nombre;
    return sobrantes;
  }
  // Loses the file's free pages: the header's free-page list is emptied
  // after a table was dropped. The file still opens and reads, its integrity
  // check fails ("never used" pages), and a compaction, which writes only
  // the pages in use, mends it.
  void Perder_Paginas_Libres() {
    {
      dao::Database base = Conexion();
      base.Execute(QStringLiteral("CREATE TABLE Borrador (Texto TEXT)"));
      // About 60,000 characters take up a number of pages, which the DROP then hands to the free
      // list. One transaction avoids a commit for each of the 300 rows.
      base.BeginTrans();
      for (int i = 0; i < 300; ++i)
        base.Execute(QStringLiteral("INSERT INTO Borrador (Texto) VALUES (?)"),
                     {QString(200, QChar(u'a' + i % 26))});
      base.CommitTrans();
      base.Execute(QStringLiteral("DROP TABLE Borrador"));
      // With an empty free list, zeroing its header fields would change nothing and the file would
      // stay sound.
      ASSERT_GT(base.Scalar(QStringLiteral("PRAGMA freelist_count")).toLongLong(), 0);
      // Closed before the file is written directly, so that no connection holds the old header in
      // its cache or writes it back.
      base.Close();
    }
    Escribir(Funciones::Ruta_Base_Trabajo(), QByteArray(8, '\0'),
             32);  // first trunk page and count of free pages
    // Makes sure the damage took; otherwise a test of the repair would pass on a sound file.
    ASSERT_FALSE(dao::DefaultWorkspace().IntegrityCheck(Funciones::Ruta_Base_Trabajo()).isEmpty());
  }
  // Overwrites the first page of the settings' key: the file opens, its
  // check fails, and a compaction, which copies indexes as they are, fails
  // too; the index must be built again from the table.
  void Danar_Indice() {
    // Puts entries in the key's index, so that the page overwritten below is one that holds data.
    for (int i = 0; i < 20; ++i) Guardar_Valor(QStringLiteral("Valor %1").arg(i), QString::number(i));
    int pagina = 0, tamano = 0;
    {
      dao::Database base = Conexion();
      // SQLite gives this name to the index it makes by itself for the table's first unique or
      // primary key; rootpage is the number of the page where the index begins.
      pagina = base.Scalar(QStringLiteral("SELECT rootpage FROM sqlite_master "
                                          "WHERE name = 'sqlite_autoindex_Valores_Configuracion_1'"))
                   .toInt();
      tamano = base.Scalar(QStringLiteral("PRAGMA page_size")).toInt();
      base.Close();
    }
    // Page 1 holds the file header and the schema. Overwriting it would ruin the whole database
    // instead of one index.
    ASSERT_GT(pagina, 1);
    // Pages are numbered from 1, so page 5 of a file with pages of 4096 bytes starts at byte
    // 16384.
    Escribir(Funciones::Ruta_Base_Trabajo(), QByteArray(tamano, char(0x5a)), qint64(pagina - 1) * tamano);
    ASSERT_FALSE(dao::DefaultWorkspace().IntegrityCheck(Funciones::Ruta_Base_Trabajo()).isEmpty());
  }
};

TEST_F(SituacionBase, ABlankDatabaseGetsItsVersionRow) {
  // The template has no version row: the check must write one with 1 and report that same number.
  Verificar();
  EXPECT_FALSE(error_);
  EXPECT_EQ(version_, 1.0);
  EXPECT_EQ(Valor_Guardado(QStringLiteral("Versión de Base de datos")).toString(), QStringLiteral("1"));
}

TEST_F(SituacionBase, TheVersionReadsTheSameUnderAnyLocale) {
  // The text has a decimal comma whatever the locale. Read by United States rules, where the comma
  // groups digits, 3,00 could come out as 300.
  Guardar_Valor(QStringLiteral("Versión de Base de datos"), QStringLiteral("3,00"));
  for (const QLocale& locale :
       {QLocale(QLocale::Spanish, QLocale::Argentina), QLocale(QLocale::English, QLocale::UnitedStates)}) {
    QLocale::setDefault(locale);
    Verificar();
    EXPECT_FALSE(error_);
    EXPECT_EQ(version_, 3.0);
    dao::Database base = Conexion();
    const CL_Rutinas::Version_Registrada leida = CL_Rutinas::Leer_Version_Registrada(base);
    base.Close();
    EXPECT_EQ(leida.estado, CL_Rutinas::Version_Registrada::Estado::Legible);
    EXPECT_EQ(leida.version, 3.0);
  }
}

// A version row another program damaged is no version: the check says so,
// takes no number for it (never an older database to update) and leaves
// the row as it is. With a place for the detail, the damage goes there
// instead of a message of its own.
TEST_F(SituacionBase, AVersionThatCannotBeReadIsReportedAsDamage) {
  const QString nombre = QStringLiteral("Versión de Base de datos");
  // (A server's column holds 255 characters and no bytes.)
  const bool servidor = testing_support::En_Servidor();
  // Several of these pass as numbers in common parsers: 0, 1e300, NaN and the long run of nines.
  // Being readable as a number is therefore not enough to be a version.
  QList<QVariant> casos{vb::Null(), QStringLiteral("9").repeated(servidor ? 255 : 10000), QStringLiteral("abc"),
                        QStringLiteral("0"), QStringLiteral("NaN"), QStringLiteral("1e300"), QStringLiteral("")};
  if (!servidor) casos << QVariant(QByteArray("\x00\x01\x02", 3));
  for (const QVariant& valor : casos) {
    SCOPED_TRACE(valor.toString().left(20).toStdString());
    {
      dao::Database base = Conexion();
      // Written by hand because Guardar_Valor takes a string and could store neither Null nor
      // bytes.
      base.Execute(QStringLiteral("DELETE FROM Valores_Configuracion WHERE Nombre_Valor = ?"), {nombre});
      base.Execute(QStringLiteral("INSERT INTO Valores_Configuracion (Nombre_Valor, Valor) VALUES (?, ?)"),
                   {nombre, valor});
    }
    {
      // The script covers only this block. The second check, which has a place for the detail,
      // runs after it has ended and must show no message.
      ScriptedDialogs dialogos;
      dialogos.Expect(DialogKind::MessageBox, QStringLiteral("fue dañado fuera del programa"), vb::vbOK);
      // Starts as false so that the true expected below can come only from the check.
      error_ = false;
      version_ = -7;
      Verificar();
      EXPECT_TRUE(error_);
      EXPECT_EQ(version_, -7);
    }
    QString detalle;
    error_ = false;
    CL_Rutinas::VerSituacionBase(error_, version_, &detalle);
    EXPECT_TRUE(error_);
    EXPECT_EQ(version_, -7);
    EXPECT_TRUE(detalle.contains(nombre)) << detalle.toStdString();
    // The damaged value must still be there after two checks: neither may replace it with a
    // default.
    EXPECT_EQ(Valor_Guardado(nombre), valor);
    // The reading the other checks of the version share finds the same.
    dao::Database base = Conexion();
    EXPECT_EQ(CL_Rutinas::Leer_Version_Registrada(base).estado, CL_Rutinas::Version_Registrada::Estado::Danada);
    base.Close();
  }
}

TEST_F(SituacionBase, ADamagedDatabaseIsRepairedWithoutAWord) {
  if (testing_support::En_Servidor()) GTEST_SKIP() << "daña los bytes del archivo y lo repara";
  // Both kinds of damage go one after the other into the same file, so the second round starts
  // from what the first repair left. Lost pages are mended by a compaction; the index has to be
  // rebuilt from its table.
  for (const bool indice : {false, true}) {
    SCOPED_TRACE(indice ? "damaged index" : "lost free pages");
    // Stored before the damage, so reading 3 after the repair shows that the row survived and was
    // not replaced by the 1 a blank database gets.
    Guardar_Valor(QStringLiteral("Versión de Base de datos"), QStringLiteral("3,00"));
    if (indice) Danar_Indice();
    else Perder_Paginas_Libres();
    Verificar();  // no dialog is scripted: a message would fail the test
    EXPECT_FALSE(error_);
    EXPECT_EQ(version_, 3.0);
    EXPECT_TRUE(dao::DefaultWorkspace().IntegrityCheck(Funciones::Ruta_Base_Trabajo()).isEmpty());
    EXPECT_EQ(Sobrantes(), QStringList());
  }
}

TEST_F(SituacionBase, AFileThatCannotBeRebuiltStaysAsItWas) {
  if (testing_support::En_Servidor()) GTEST_SKIP() << "escribe basura en el archivo";
  const QByteArray basura(8192, 'x');
  Escribir(Funciones::Ruta_Base_Trabajo(), basura);
  // Escribir does not shorten the file, so this cuts off what remains of the database after the
  // 8192 bytes and makes the comparison below exact.
  QFile::resize(Funciones::Ruta_Base_Trabajo(), basura.size());
  Verificar();
  EXPECT_TRUE(error_);
  EXPECT_EQ(version_, -7);
  // The failed rebuild must work on a copy: the original stays byte for byte the same, and the
  // copy is gone.
  EXPECT_EQ(Contenido(Funciones::Ruta_Base_Trabajo()), basura);
  EXPECT_EQ(Sobrantes(), QStringList());
}

TEST_F(SituacionBase, AMissingFileIsReported) {
  if (testing_support::En_Servidor()) GTEST_SKIP() << "quita el archivo";
  QFile::remove(Funciones::Ruta_Base_Trabajo());
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox,
                  QStringLiteral("Se produjo el siguiente error al intentar abrir la base de datos: "),
                  vb::vbOK);
  Verificar();
  EXPECT_TRUE(error_);
  // vbOKOnly is 0, so comparing the whole value also rules out an icon, unlike the masked test for
  // the missing table.
  EXPECT_EQ(dialogos.Seen().front().flags, vb::vbOKOnly);
}

TEST_F(SituacionBase, AMissingSettingsTableFailsAfterOneCompaction) {
  // The connection is a temporary, destroyed at the end of this statement, before the check opens
  // the database.
  Conexion().Execute(QStringLiteral("DROP TABLE Valores_Configuracion"));
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox,
                  QStringLiteral("No se encuentra la tabla de configuración en la base de datos"), vb::vbOK);
  Verificar();
  EXPECT_TRUE(error_);
  // The icon shares the flags with the buttons, so it is masked out before the comparison.
  EXPECT_EQ(dialogos.Seen().front().flags & vb::vbCritical, vb::vbCritical);
}

TEST_F(SituacionBase, EarlyVersionNumbersAreRenumbered) {
  struct Caso {
    const char* guardado;
    double leido;
    double corregido;
    const char* corregido_guardado;
  };
  // In hundredths, 130 becomes 113 and 120 becomes 112: the old decimal digit moves to the second
  // place behind a 1, and the order of the two versions is kept.
  for (const Caso& c : {Caso{"1,3", 1.3, 1.13, "1,13"}, Caso{"1,2", 1.2, 1.12, "1,12"}}) {
    SCOPED_TRACE(c.guardado);
    Guardar_Valor(QStringLiteral("Versión de Base de datos"), QString::fromLatin1(c.guardado));
    Verificar();
    EXPECT_EQ(version_, c.leido);
    CL_Rutinas::Corregir_Version_Base(version_);
    EXPECT_EQ(version_, c.corregido);  // exactly: carried in hundredths
    EXPECT_EQ(Valor_Guardado(QStringLiteral("Versión de Base de datos")).toString(),
              QString::fromLatin1(c.corregido_guardado));
    // Reads the new row again, to show that the text stored and the number handed back agree.
    Verificar();
    EXPECT_EQ(version_, c.corregido);
  }
}

TEST_F(SituacionBase, RenumberingWithoutItsRowEndsTheProgram) {
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox,
                  QStringLiteral("Error, no se encontró el identificador de versión de la base"), vb::vbOK);
  // No check has run, so the blank database still lacks its version row. The renumbering reports
  // that and calls the handler SetUp installed, which throws instead of ending the program; the
  // number stays at 1.3.
  double version = 1.3;
  EXPECT_THROW(CL_Rutinas::Corregir_Version_Base(version), Programa_Terminado);
  EXPECT_EQ(version, 1.3);
}

TEST_F(SituacionBase, RenumberingWithoutSettingsTableLeavesTheVersion) {
  Conexion().Execute(QStringLiteral("DROP TABLE Valores_Configuracion"));
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox,
                  QStringLiteral("No se encuentra la tabla de configuración en la nueva base de datos"),
                  vb::vbOK);
  double version = 1.3;
  // Without the table the renumbering only warns and returns, while a missing row in an existing
  // table ends the program.
  CL_Rutinas::Corregir_Version_Base(version);
  EXPECT_EQ(version, 1.3);
}

TEST_F(SituacionBase, RenumberingADamagedFileEndsTheProgram) {
  if (testing_support::En_Servidor()) GTEST_SKIP() << "daña los bytes del archivo";
  // These bytes cover the header at the start of the file, so SQLite no longer recognises it as a
  // database.
  Escribir(Funciones::Ruta_Base_Trabajo(), QByteArray(4096, 'x'));
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("Error de archivo de base de datos inesperado"),
                  vb::vbOK);
  double version = 1.3;
  EXPECT_THROW(CL_Rutinas::Corregir_Version_Base(version), Programa_Terminado);
}

TEST_F(SituacionBase, AnInterruptedRepairLeavesADatabaseThatOpens) {
  if (testing_support::En_Servidor()) GTEST_SKIP() << "la reparación es cosa de un archivo";
  Guardar_Valor(QStringLiteral("Aviso Parto"), QStringLiteral("31"));
  // A copy left by a repair that never finished, and one that stops just
  // before it would replace the file.
  Escribir(Funciones::Ruta_Base_Trabajo() + QStringLiteral(".compact-AbC123"), QByteArray(100, 'y'));
  // The function passed in gets the path of the finished copy before it takes the file's place.
  // Raising there stands for an interruption at the last moment at which the original is still
  // untouched.
  EXPECT_THROW(CL_Rutinas::Reparar_Base([](const QString& copia) {
                 EXPECT_TRUE(QFileInfo::exists(copia));
                 vb::Raise(vb::err::DbDiskOrNetworkError);
               }),
               vb::RuntimeError);
  // Covers two copies: the one planted above from an earlier repair and the one this repair had
  // just made.
  EXPECT_EQ(Sobrantes(), QStringList());
  EXPECT_EQ(Valor_Guardado(QStringLiteral("Aviso Parto")).toString(), QStringLiteral("31"));
  Verificar();
  EXPECT_FALSE(error_);
  // Without the function the repair runs to its end, and the setting must come through the
  // replacement of the file.
  CL_Rutinas::Reparar_Base();
  EXPECT_EQ(Valor_Guardado(QStringLiteral("Aviso Parto")).toString(), QStringLiteral("31"));
}

TEST_F(SituacionBase, CompactingReopensTheSharedConnections) {
  if (testing_support::En_Servidor()) GTEST_SKIP() << "la compactación es cosa de un archivo";
  CL_Rutinas::Abrir_Bases();
  // Opens a result set on the shared connection, so that there is something for the compaction to
  // invalidate.
  CL_Rutinas::Abrir_Operaciones();
  ASSERT_EQ(Espacio_Trabajo, &dao::DefaultWorkspace());
  CL_Rutinas::Compactar_Base();
  EXPECT_TRUE(Base_Datos.IsOpen());
  EXPECT_TRUE(Base_Toros.IsOpen());
  EXPECT_THROW(Rs_Operaciones.MoveFirst(), vb::RuntimeError);  // gone with the old connection
  // The connection names its file by the canonical path, so the expected path has to be resolved
  // in the same way before comparing.
  EXPECT_EQ(Base_Datos.Name(), QFileInfo(Funciones::Ruta_Base_Trabajo()).canonicalFilePath());
}

TEST_F(SituacionBase, ACompactionThatCannotRunKeepsTheProgramWithItsDatabases) {
  if (testing_support::En_Servidor()) GTEST_SKIP() << "la compactación es cosa de un archivo";
  Guardar_Valor(QStringLiteral("Aviso Parto"), QStringLiteral("31"));
  CL_Rutinas::Abrir_Bases();
  dao::Database otraCopia = Conexion();  // as another copy of the program would hold it
  try {
    CL_Rutinas::Compactar_Base();
    ADD_FAILURE() << "the compaction ran while the file was in use";
  } catch (const vb::RuntimeError& e) {
    // The other connection keeps the file in use, so the compaction must give up with this error
    // instead of replacing a file that is still open elsewhere.
    EXPECT_EQ(e.Number(), vb::err::DbFileInUse);
  }
  EXPECT_TRUE(Base_Datos.IsOpen());
  EXPECT_TRUE(Base_Toros.IsOpen());
  // Reads through the shared connection itself, since being open does not yet prove that it
  // reaches the data.
  EXPECT_EQ(Base_Datos
                .Scalar(QStringLiteral("SELECT Valor FROM Valores_Configuracion WHERE Nombre_Valor = ?"),
                        {QStringLiteral("Aviso Parto")})
                .toString(),
            QStringLiteral("31"));
  EXPECT_EQ(Sobrantes(), QStringList());
}

TEST_F(SituacionBase, OpeningFailsWithoutTheWorkingDatabaseAndKeepsTheRegisterClosed) {
  if (testing_support::En_Servidor()) GTEST_SKIP() << "quita el archivo";
  QFile::remove(Funciones::Ruta_Base_Trabajo());
  EXPECT_THROW(CL_Rutinas::Abrir_Bases(), vb::RuntimeError);
  // A failed opening must not leave half the pair: with no working database, the bull register
  // stays unset too.
  EXPECT_TRUE(Base_Toros.IsNothing());
}

}  // namespace
