/*
 * Drives the exporter's window from opening a database to the bytes it writes. For each fixture
 * test SetUp builds a fresh database file, Abrir loads the window on it, Elegir picks a table, and
 * pressing a button runs the export while ScriptedDialogs supplies the answers to the dialogs in
 * order. The open database and the end-of-program handler belong to the module and not to the
 * window, so TearDown has to put both back. Other tests start child processes, either this test
 * binary again or the trasvasa program itself, to see how two copies meet and how real arguments
 * arrive. The tests that need a database server are skipped unless CORVANEL_TEST_PGHOST is set.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>

#include "common/dao/database.h"
#include "common/dao/network_wait.h"
#include "common/dao/server.h"
#include "common/platform/settings_store.h"
#include "common/platform/units.h"
#include "motor_prueba.h"
#include "servidor_falso.h"
#include "test_support.h"
#include "trasvasa/ModuloExportadorBase.h"
#include "trasvasa/frmExportador_Base.h"
#include "trasvasa/frmMensaje_Espera.h"

using namespace Trasvasa;
using platform::DialogKind;
using testing_support::ErrorOf;
using testing_support::ScriptedDialogs;
using testing_support::TempFolder;

namespace {

// Each table serves a case. The SQL comment after the opening parenthesis is the table's
// description, and /NO keeps the table out of the list. The key of Animales names its columns in
// another order than the table does, and its rows go in out of key order, so a missing sort shows.
// Order, Group and Select are SQL words that fail unless quoted. Vacia has no rows, and Fuera has
// a name longer than its size.
const char kEsquema[] =
    "CREATE TABLE Animales ( -- Animales del tambo\n"
    "  RP TEXT(10) NOT NULL, \"Nro Orden\" INTEGER NOT NULL, Nombre TEXT(20),\n"
    "  PRIMARY KEY (\"Nro Orden\", RP));\n"
    "CREATE TABLE Oculta ( -- /NO\n  X INTEGER);\n"
    "CREATE TABLE T (A INTEGER PRIMARY KEY, B TEXT(20));\n"
    "CREATE TABLE \"Order\" (\"Group\" INTEGER PRIMARY KEY, \"Select\" TEXT);\n"
    "CREATE TABLE Vacia (N INTEGER);\n"
    "CREATE TABLE P (Nombre TEXT(20), N INTEGER, Fuera TEXT(3));\n"
    "INSERT INTO Animales VALUES ('B', 2, 'Dos'), ('A', 2, 'Uno'), ('C', 1, 'Cero');\n"
    "INSERT INTO T VALUES (1, 'x'), (2, NULL);\n"
    "INSERT INTO \"Order\" VALUES (2, 'b'), (1, 'a');\n"
    "INSERT INTO P VALUES ('Ana', 7, 'no');\n";

// Closes the database before handing back its path, so the code under test opens the file on its
// own connection.
QString Crear_Base(const QString& ruta, const char* script = kEsquema) {
  dao::Database db = dao::DefaultWorkspace().CreateDatabase(ruta);
  db.ExecuteScript(QString::fromUtf8(script));
  db.Close();
  return ruta;
}

// A file that cannot be opened reads as an empty array, so a missing file and an empty one look
// the same here. The file is opened without text mode, which keeps each CR and LF for the
// comparison.
QByteArray Leer(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Exportador : public ::testing::Test {
 protected:
  void SetUp() override {
    // The replacement only notes the code in fin_, so a request to end the program does not take
    // the test process with it. The handler returned is the previous one, kept for TearDown.
    anterior_ = ModuloExportadorBase::Reemplazar_Fin_Programa([this](int codigo) { fin_ = codigo; });
    ruta_ = Crear_Base(carpeta_.file(QStringLiteral("base de prueba.db")));
  }
  void TearDown() override {
    // The window goes first because its Rs_Tabla reads from the database closed next. The handler
    // is restored last, so a request to end made while closing still lands in fin_, and it must be
    // restored at all because the lambda holds a pointer to this fixture.
    ventana_.reset();
    ModuloExportadorBase::Cerrar_Base();
    ModuloExportadorBase::Reemplazar_Fin_Programa(anterior_);
  }

  // Changes the database before the program opens it.
  void Preparar(const QString& sql, const QVariantList& valores = {}) {
    dao::Database db = dao::DefaultWorkspace().OpenDatabase(ruta_);
    // Without values the text may hold several statements, as the CREATE and INSERT of table F do.
    // With values it is one statement whose placeholders they fill.
    if (valores.isEmpty()) {
      db.ExecuteScript(sql);
    } else {
      db.Execute(sql, valores);
    }
    db.Close();
  }
  // With no arguments it opens the fixture's database with the flag 0, under which a copy does not
  // hand over to another one. The window belongs to ventana_, so the reference returned is good
  // only until that is reset.
  frmExportador_Base& Abrir(const QStringList& argumentos = {}) {
    ventana_ = std::make_unique<frmExportador_Base>();
    EXPECT_TRUE(ventana_->Form_Load(argumentos.isEmpty() ? QStringList{ruta_, QStringLiteral("0")} : argumentos));
    return *ventana_;
  }
  void Elegir(const QString& texto) {
    const auto items = ventana_->lstTablas->findItems(texto, Qt::MatchExactly);
    // Exactly one row must match, or first() would have nothing to give or the choice would be
    // ambiguous. A failed ASSERT leaves only this helper; the calling test goes on with no new
    // table chosen.
    ASSERT_EQ(items.size(), 1) << texto.toStdString();
    // Changing the current row is what makes the window read the table, as a user's click would.
    ventana_->lstTablas->setCurrentItem(items.first());
  }
  QStringList Campos() const {
    QStringList campos;
    for (int i = 0; i < ventana_->lstCampos->count(); ++i) campos << ventana_->lstCampos->item(i)->text();
    return campos;
  }

  // Declared before ventana_, so it is destroyed after it and the folder outlasts the window.
  TempFolder carpeta_;
  QString ruta_;
  std::unique_ptr<frmExportador_Base> ventana_;
  // Stays at -1 until the handler runs, which is how the tests tell that the program was not asked
  // to end.
  int fin_ = -1;
  ModuloExportadorBase::Fin_Programa anterior_;
};

}  // namespace

// Nombres_Tablas counts from 1, with an empty entry at 0, and a hidden table keeps its place
// there. Each row therefore carries its own index as user data: T is row 1 of the list but entry 3
// of the names, since Oculta holds entry 2 and has no row. Using the row number as an index would
// open the wrong table.
TEST_F(Exportador, TablesAreListedByTheirDescriptionAndHiddenOnesKeepTheirIndex) {
  frmExportador_Base& v = Abrir();
  EXPECT_TRUE(ModuloExportadorBase::Base_Origen.ReadOnly());
  EXPECT_EQ(v.Nombres_Tablas, (QStringList{"", "Animales", "Oculta", "T", "Order", "Vacia", "P"}));
  QStringList textos;
  QList<int> indices;
  for (int i = 0; i < v.lstTablas->count(); ++i) {
    textos << v.lstTablas->item(i)->text();
    indices << v.lstTablas->item(i)->data(Qt::UserRole).toInt();
  }
  EXPECT_EQ(textos, (QStringList{"Animales del tambo", "T", "Order", "Vacia", "P"}));
  EXPECT_EQ(indices, (QList<int>{1, 3, 4, 5, 6}));
  EXPECT_FALSE(v.cmdArchivo->isEnabled());
  EXPECT_FALSE(v.cmdClipBoard->isEnabled());
  EXPECT_TRUE(v.chkColumnas->isChecked());
  EXPECT_FALSE(v.chkRellenar->isChecked());
}

// The key is Nro Orden and then RP, so C with 1 comes first, and A and B, tied at 2, are settled
// by RP. The rows were inserted as B, A, C. The field list keeps the order of the table's columns
// instead.
TEST_F(Exportador, ATableIsReadInKeyOrderWithEveryNameQuoted) {
  frmExportador_Base& v = Abrir();
  Elegir(QStringLiteral("Animales del tambo"));
  EXPECT_EQ(v.Tabla_Actual, QStringLiteral("Animales"));
  EXPECT_EQ(v.Campos_Clave, (QStringList{"Nro Orden", "RP"}));
  EXPECT_EQ(Campos(), (QStringList{"RP", "Nro Orden", "Nombre"}));
  EXPECT_EQ(v.lstCampos->item(1)->checkState(), Qt::Checked);
  // A tick and a selection are separate things: the fields start ticked, with none selected.
  EXPECT_TRUE(v.lstCampos->selectedItems().isEmpty());
  QStringList orden;
  for (v.Rs_Tabla.MoveFirst(); !v.Rs_Tabla.Eof(); v.Rs_Tabla.MoveNext()) orden << v.Rs_Tabla.TextValue(0);
  EXPECT_EQ(orden, (QStringList{"C", "A", "B"}));
  EXPECT_EQ(v.stb1->currentMessage(), QStringLiteral("3 registros en la tabla Animales"));
  EXPECT_TRUE(v.cmdArchivo->isEnabled());

  Elegir(QStringLiteral("Order"));
  // Table and field names here are SQL words, so a query that left them unquoted would fail. The
  // row with key 1 holds a, although it was inserted second.
  EXPECT_EQ(v.Campos_Clave, (QStringList{"Group"}));
  v.Rs_Tabla.MoveFirst();
  EXPECT_EQ(v.Rs_Tabla.TextValue(1), QStringLiteral("a"));
}

// The buttons depend on a table being chosen, not on its having rows; the count is judged when one
// is pressed. No file dialog is scripted, because the message must come before any file name is
// asked for.
TEST_F(Exportador, AnEmptyTableEnablesTheButtonsButExportsNothing) {
  frmExportador_Base& v = Abrir();
  Elegir(QStringLiteral("Vacia"));
  EXPECT_EQ(v.stb1->currentMessage(), QStringLiteral("0 registros en la tabla Vacia"));
  EXPECT_TRUE(v.cmdArchivo->isEnabled());
  EXPECT_TRUE(v.cmdClipBoard->isEnabled());
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("No hay registros en esta tabla"), vb::vbOK);
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("No hay registros en esta tabla"), vb::vbOK);
  v.cmdArchivo->setValue(true);
  v.cmdClipBoard->setValue(true);
}

// Covers three ways to start. Without arguments a file is asked for, and cancelling makes
// Form_Load return false, while choosing one loads its five visible tables. A path that does not
// exist raises an error instead of asking.
TEST_F(Exportador, StartUpWithoutArgumentsOrWithAMissingFile) {
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::OpenFile, QString(), vb::vbCancel);
    frmExportador_Base v;
    EXPECT_FALSE(v.Form_Load({}));
    EXPECT_EQ(dialogos.Seen().at(0).details.value(QStringLiteral("filters")).toStringList(),
              QStringList{QStringLiteral("Bases de datos (*.db) (*.db)")});
  }
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::OpenFile, QString(), vb::vbOK, ruta_);
    frmExportador_Base v;
    EXPECT_TRUE(v.Form_Load({}));
    EXPECT_EQ(ModuloExportadorBase::Ruta_Base, ruta_);
    EXPECT_EQ(v.lstTablas->count(), 5);
  }
  frmExportador_Base v;
  const QString falta = carpeta_.file(QStringLiteral("no está.db"));
  try {
    v.Form_Load({falta, QStringLiteral("0"), QStringLiteral("clave")});
    // Reached only if Form_Load returns, which would otherwise let the test pass without an error
    // having been raised.
    ADD_FAILURE() << "no error";
  } catch (const vb::RuntimeError& e) {
    EXPECT_EQ(e.Number(), 3246);
    EXPECT_EQ(e.Description(), QStringLiteral("No se encontró el archivo ") + falta);
  }
}

// A TAB follows each value, the last one of a line included, and lines end in CR LF. The NULL in
// row 2 is written as nothing, which leaves two TABs in a row after the 2. The name offered in the
// dialog is the table's name with .txt.
TEST_F(Exportador, FileExportWritesTheTabLayout) {
  frmExportador_Base& v = Abrir();
  Elegir(QStringLiteral("T"));
  const QString archivo = carpeta_.file(QStringLiteral("salida.txt"));
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::SaveFile, QString(), vb::vbOK, archivo);
  v.cmdArchivo->setValue(true);
  EXPECT_EQ(dialogos.Seen().at(0).details.value(QStringLiteral("fileName")).toString(), QStringLiteral("T.txt"));
  EXPECT_EQ(Leer(archivo), QByteArray("A\tB\t\r\n1\tx\t\r\n2\t\t\r\n"));
  EXPECT_FALSE(v.Cancelado);
  EXPECT_EQ(fin_, -1);
  // The database was only read.
  EXPECT_TRUE(ModuloExportadorBase::Base_Origen.ReadOnly());
}

// In network use the main program hands over its server database's address.
TEST_F(Exportador, AServersDatabaseIsOpenedByItsAddressAndExported) {
  if (qEnvironmentVariableIsEmpty("CORVANEL_TEST_PGHOST"))
    GTEST_SKIP() << "sin servidor de pruebas (CORVANEL_TEST_PGHOST)";
  testing_support::BaseEnServidor servidor(ruta_);
  frmExportador_Base& v = Abrir({servidor.Direccion(), QStringLiteral("0")});
  EXPECT_EQ(ModuloExportadorBase::Ruta_Base, servidor.Direccion());
  EXPECT_TRUE(ModuloExportadorBase::Base_Origen.IsServer());
  EXPECT_TRUE(ModuloExportadorBase::Base_Origen.ReadOnly());
  // A server keeps no descriptions: its tables are listed by name.
  const auto t = v.lstTablas->findItems(QStringLiteral("T"), Qt::MatchFixedString);
  // MatchFixedString ignores case, and the file is lowered before it is compared below, so the
  // test does not depend on the case in which the server keeps the names.
  ASSERT_EQ(t.size(), 1);
  v.lstTablas->setCurrentItem(t.first());
  const QString archivo = carpeta_.file(QStringLiteral("salida.txt"));
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::SaveFile, QString(), vb::vbOK, archivo);
  v.cmdArchivo->setValue(true);
  EXPECT_EQ(Leer(archivo).toLower(), QByteArray("a\tb\t\r\n1\tx\t\r\n2\t\t\r\n"));
  EXPECT_EQ(fin_, -1);
  // Closed before the server's database is dropped.
  ventana_.reset();
  ModuloExportadorBase::Cerrar_Base();
}

// The exporter judges a server as the main program does: over the network
// the server's certificate must be the one recorded in the settings, else
// nothing is sent to it; and its waits on the network keep its windows
// answering under the wait window.
TEST_F(Exportador, AServerIsJudgedByTheCertificateRecordedAsTheMainProgramJudgesIt) {
  if (qEnvironmentVariableIsEmpty("CORVANEL_TEST_PGHOST"))
    GTEST_SKIP() << "sin servidor de pruebas (CORVANEL_TEST_PGHOST)";
  testing_support::BaseEnServidor servidor(ruta_);
  // Empties both hooks while keeping the previous ones, and puts them back in its destructor,
  // which also runs when a failed ASSERT leaves the test early. The password variable and the
  // recorded certificate go too, or later tests would run with them.
  struct Como_Antes {
    dao::CertificateCheck juez = dao::SetCertificateCheck({});
    dao::WaitWindowMaker ventana = dao::SetWaitWindowMaker({});
    ~Como_Antes() {
      dao::SetCertificateCheck(juez);
      dao::SetWaitWindowMaker(ventana);
      qunsetenv("PGPASSWORD");
      vb::DeleteSetting(QStringLiteral("Certificados_Red"));
    }
  } como_antes;
  // Both hooks were emptied just above, so the wait behaviour checked next can only come from this
  // call.
  ModuloExportadorBase::Preparar_Servidores();
  EXPECT_TRUE(dao::NetworkWait::KeepsWindowsAnswering());
  // Over the network, with the password where the client library finds it.
  dao::ServerAddress red = servidor.Servidor();
  // Only the host changes, so that the connection goes over TCP whatever host the address named
  // before.
  red.host = QStringLiteral("127.0.0.1");
  qputenv("PGPASSWORD", qgetenv("CORVANEL_TEST_PGPASSWORD"));
  QString huella;
  // The callback receives the fingerprint the server presents, keeps it and answers false, so it
  // is learnt here without being accepted. If the server was never reached, huella stays empty and
  // the assertion stops the test.
  dao::TryServer(red, 5, [&](const QString& vista) {
    huella = vista;
    return false;
  });
  ASSERT_FALSE(huella.isEmpty());
  const QStringList argumentos{dao::ServerAddressText(red), QStringLiteral("0")};
  // Two states must be refused alike: no fingerprint recorded, and one of the right form that is
  // not this server's.
  for (const QString& registrada : {QString(), QStringLiteral("11:22:33:44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00:11:22:33:"
                                                               "44:55:66:77:88:99:AA:BB:CC:DD:EE:FF:00")}) {
    SCOPED_TRACE(registrada.isEmpty() ? "none recorded" : "another recorded");
    vb::DeleteSetting(QStringLiteral("Certificados_Red"));
    if (!registrada.isEmpty()) dao::PinCertificate(registrada);
    frmExportador_Base v;
    EXPECT_EQ(ErrorOf([&] { v.Form_Load(argumentos); }), dao::server_error::CertificateChanged);
    // A refused start may leave the database object unset or set but closed, and both are
    // accepted.
    EXPECT_TRUE(ModuloExportadorBase::Base_Origen.IsNothing() || !ModuloExportadorBase::Base_Origen.IsOpen());
  }
  // From here the same arguments succeed, so the recorded fingerprint is the only thing that made
  // the difference.
  dao::PinCertificate(huella);
  Abrir(argumentos);
  EXPECT_TRUE(ModuloExportadorBase::Base_Origen.IsServer());
  // TearDown would be too late for this: servidor is a local and is destroyed when the test body
  // ends, before TearDown runs.
  ventana_.reset();
  ModuloExportadorBase::Cerrar_Base();
}

// The width of a field is the larger of its size and its name's length, plus one blank. Nombre has
// size 20 and gets 21, so its heading takes 15 blanks and Ana takes 18. Fuera has size 3 but a
// name of 5 letters, and gets 6. It is unticked and so absent from the file, yet its width is
// still worked out. This layout writes no TABs.
TEST_F(Exportador, PaddedLayoutGivesEveryFieldItsWidthTickedOrNot) {
  frmExportador_Base& v = Abrir();
  Elegir(QStringLiteral("P"));
  v.chkRellenar->setChecked(true);
  v.lstCampos->item(2)->setCheckState(Qt::Unchecked);
  const QString archivo = carpeta_.file(QStringLiteral("p.txt"));
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::SaveFile, QString(), vb::vbOK, archivo);
  v.cmdArchivo->setValue(true);
  EXPECT_EQ(Leer(archivo), QByteArray("Nombre") + QByteArray(15, ' ') + "N" + QByteArray(12, ' ') + "\r\n" + "Ana" +
                               QByteArray(18, ' ') + "7" + QByteArray(12, ' ') + "\r\n");
  EXPECT_EQ(v.lstCampos->item(0)->data(Qt::UserRole).toInt(), 21);
  EXPECT_EQ(v.lstCampos->item(1)->data(Qt::UserRole).toInt(), 13);
  EXPECT_EQ(v.lstCampos->item(2)->data(Qt::UserRole).toInt(), 6);
}

TEST_F(Exportador, AnExistingFileIsKeptOnNoAndReplacedOnYes) {
  frmExportador_Base& v = Abrir();
  Elegir(QStringLiteral("T"));
  const QString archivo = carpeta_.file(QStringLiteral("salida.txt"));
  QFile f(archivo);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("viejo");
  f.close();
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::SaveFile, QString(), vb::vbOK, archivo);
    // The question is expected with its whole text here and by a fragment in the second round, as
    // the expected text need only be part of the message. After No nothing else is scripted: the
    // export ends there.
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("El archivo ") + archivo +
                                                QStringLiteral(" ya existe, ¿desea sobreescribirlo?"),
                    vb::vbNo);
    v.cmdArchivo->setValue(true);
  }
  EXPECT_EQ(Leer(archivo), QByteArray("viejo"));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::SaveFile, QString(), vb::vbOK, archivo);
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("ya existe"), vb::vbYes);
    v.cmdArchivo->setValue(true);
  }
  EXPECT_EQ(Leer(archivo), QByteArray("A\tB\t\r\n1\tx\t\r\n2\t\t\r\n"));
}

TEST_F(Exportador, ACancelledExportLeavesTheExistingFileByteForByte) {
  // The series runs from 3 to 400000, which with the two rows already present makes 400000. The
  // table has to be long enough for the timer below to press Cancel before the export is over.
  Preparar(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 3 UNION ALL SELECT x + 1 FROM c WHERE x < 400000) "
                           "INSERT INTO T SELECT x, 'fila' FROM c"));
  frmExportador_Base& v = Abrir();
  Elegir(QStringLiteral("T"));
  const QString archivo = carpeta_.file(QStringLiteral("salida.txt"));
  // The byte F1 followed by CR is not valid UTF-8, so a copy passed through text on the way would
  // not come back equal.
  const QByteArray viejo("contenido\r\nanterior\xF1\r\n");
  {
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(viejo);
  }
  // Cancel once the conversion runs.
  QTimer boton;
  bool pulsado = false;
  QObject::connect(&boton, &QTimer::timeout, [&] {
    auto* espera = v.findChild<frmMensaje_Espera*>();
    // Waits until the progress window exists and a record has been counted, so that the cancel
    // falls in the middle of the conversion and not before it.
    if (pulsado || !espera || v.NumeroRegistroActual == 0) return;
    // Set before the press, so a tick arriving while the press is still being handled does not
    // press again.
    pulsado = true;
    espera->cmdCancelar->setValue(true);
  });
  // An interval of 0 fires whenever events are processed, which gives the poll a turn each time
  // the export lets the window answer.
  boton.start(0);
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::SaveFile, QString(), vb::vbOK, archivo);
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("ya existe"), vb::vbYes);
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("Cancelar proceso"), vb::vbYes);
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("Se canceló la operación"), vb::vbOK);
  v.cmdArchivo->setValue(true);
  boton.stop();
  EXPECT_TRUE(pulsado);
  EXPECT_TRUE(v.Cancelado);
  // The third dialog is the question whether to cancel. Its default is the second button, No, so a
  // stray Enter lets the export go on.
  EXPECT_EQ(dialogos.Seen().at(2).flags, vb::vbYesNo | vb::vbDefaultButton2);
  EXPECT_EQ(Leer(archivo), viejo);
  // Nothing is left beside it (the database's own files aside).
  QStringList otros = QDir(carpeta_.path()).entryList(QDir::Files);
  // Dropping names by prefix also drops files the database engine may keep beside its own, such as
  // one ending in -journal.
  otros.removeIf([](const QString& n) { return n.startsWith(QLatin1String("base de prueba.db")); });
  EXPECT_EQ(otros, QStringList{QStringLiteral("salida.txt")});
}

TEST_F(Exportador, AFileThatCannotBeWrittenIsReportedAndNothingTickedIsRefused) {
  frmExportador_Base& v = Abrir();
  Elegir(QStringLiteral("T"));
  // The folder named here is never created, so creating the file in it must fail.
  const QString archivo = carpeta_.file(QStringLiteral("no existe/salida.txt"));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::SaveFile, QString(), vb::vbOK, archivo);
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("No se pudo crear el archivo ") + archivo, vb::vbOK);
    v.cmdArchivo->setValue(true);
    EXPECT_EQ(dialogos.Seen().at(1).flags, vb::vbCritical);
  }
  for (int i = 0; i < v.lstCampos->count(); ++i) v.lstCampos->item(i)->setCheckState(Qt::Unchecked);
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("No hay ningún campo marcado para exportar"), vb::vbOK);
  v.cmdClipBoard->setValue(true);
  // Cancelado is also true after an export that was refused for lack of ticked fields, not only
  // after the user cancels one.
  EXPECT_TRUE(v.Cancelado);
}

TEST_F(Exportador, TheClipboardGetsTheSameLinesAsPlainText) {
  frmExportador_Base& v = Abrir();
  Elegir(QStringLiteral("T"));
  // Puts known text there first, so the check below shows that the export replaced it.
  QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("Se exportaron los datos de la tabla T al clipboard"),
                  vb::vbOK);
  v.cmdClipBoard->setValue(true);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("A\tB\t\r\n1\tx\t\r\n2\t\t\r\n"));
  EXPECT_EQ(dialogos.Seen().at(0).flags, vb::vbInformation);
}

// In Windows-1252 ñ is the byte F1 and the euro sign is 80, while the capital omega has no place
// and becomes a question mark. One character was lost, so the message speaks of one. The headings
// are off, which makes the changed row the first line of the file.
TEST_F(Exportador, CharactersOutsideTheCodePageBecomeQuestionMarksAndAreCounted) {
  Preparar(QStringLiteral("UPDATE T SET B = ? WHERE A = 1"), {QStringLiteral("ñ€Ω")});
  frmExportador_Base& v = Abrir();
  Elegir(QStringLiteral("T"));
  v.chkColumnas->setChecked(false);
  const QString archivo = carpeta_.file(QStringLiteral("ansi.txt"));
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::SaveFile, QString(), vb::vbOK, archivo);
  dialogos.Expect(DialogKind::MessageBox, QStringLiteral("Un carácter que no existe en el juego de caracteres"),
                  vb::vbOK);
  v.cmdArchivo->setValue(true);
  EXPECT_EQ(Leer(archivo), QByteArray("1\t\xF1\x80?\t\r\n2\t\t\r\n"));
}

// At 9600 twips wide the buttons are 330 high and start at 1470; at 8000 they are 660 high and
// start at 2000. The height of the list is the window's less 2700 twips, and the check box sits 90
// below it. Expected values go through the same conversion to pixels as the layout, so that
// rounding agrees.
TEST_F(Exportador, TheLayoutFollowsTheWindowsWidthInTwips) {
  frmExportador_Base& v = Abrir();
  v.show();
  const auto Px = [](double twips) { return platform::TwipsToPixelsY(twips); };
  const auto Twips = [](int pixeles) { return platform::PixelsToTwipsY(pixeles); };
  v.resize(platform::TwipsToPixelsX(9600), platform::TwipsToPixelsY(7200));
  EXPECT_EQ(v.cmdArchivo->y(), Px(1470));
  EXPECT_EQ(v.cmdArchivo->height(), Px(330));
  // Taken from the frame and not from the 7200 asked for, since resize sets the size without the
  // frame, which may add to it.
  EXPECT_EQ(v.lstTablas->height(), Px(Twips(v.frameGeometry().height()) - 2700));
  EXPECT_EQ(v.chkColumnas->y(), Px(Twips(v.lstTablas->y() + v.lstTablas->height()) + 90));
  v.resize(platform::TwipsToPixelsX(8000), platform::TwipsToPixelsY(7200));
  EXPECT_EQ(v.cmdArchivo->y(), Px(2000));
  EXPECT_EQ(v.cmdClipBoard->height(), Px(660));
  v.resize(platform::TwipsToPixelsX(3000), platform::TwipsToPixelsY(3000));
  // The window was asked to be 3000 by 3000 and must stop at 4950 by 4350. The 15 twips allowed
  // are one pixel at 96 dpi, for rounding.
  EXPECT_GE(platform::PixelsToTwipsX(v.frameGeometry().width()), 4950 - 15);
  EXPECT_GE(Twips(v.frameGeometry().height()), 4350 - 15);
}

// The two copies of the hand-over test, each in a process of its own.
TEST(Copias, DISABLED_PrimeraCopia) {
  // Runs in a child process of the hand-over test. It opens the database, announces that with
  // ESCUCHA, and waits until its window is shown or the file named by TRASVASA_FIN appears.
  // Nothing in this body shows the window, so VISIBLE means that another copy caused it.
  frmExportador_Base v;
  ASSERT_TRUE(v.Form_Load({qEnvironmentVariable("TRASVASA_RUTA")}));
  std::printf("ESCUCHA\n");
  // Output to a pipe is held back in a buffer; without the flush the parent would not see the word
  // while this copy waits.
  std::fflush(stdout);
  const QString fin = qEnvironmentVariable("TRASVASA_FIN");
  testing_support::WaitUntil([&] { return v.isVisible() || QFile::exists(fin); }, 60000);
  std::printf(v.isVisible() ? "VISIBLE\n" : "OCULTA\n");
  ModuloExportadorBase::Cerrar_Base();
}

TEST(Copias, DISABLED_SegundaCopia) {
  frmExportador_Base v;
  // False from Form_Load means that this copy handed over and must end; true means that it carries
  // on by itself.
  const bool sigue = v.Form_Load({qEnvironmentVariable("TRASVASA_RUTA"), qEnvironmentVariable("TRASVASA_BANDERA")});
  std::printf(sigue ? "SIGUE\n" : "TERMINA\n");
  ModuloExportadorBase::Cerrar_Base();
}

TEST(Copias, ASecondCopyWithTheFlagHandsOverAndEndsWithoutItBothRun) {
  TempFolder carpeta;
  const QString ruta = Crear_Base(carpeta.file(QStringLiteral("copias.db")));
  // The copies meet in a runtime folder of their own, where this process listens to nobody.
  const QString runtime = carpeta.file(QStringLiteral("run"));
  QDir().mkpath(runtime);
  // Owner-only access is what the XDG rules ask of a runtime folder.
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  for (const char* bandera : {"1", "0"}) {
    // Named after the flag, so the file left by the first round does not release the first copy of
    // the second round at once.
    const QString fin = carpeta.file(QStringLiteral("fin") + QLatin1String(bandera));
    QProcess primera;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("CORVANEL_TEST_KEEP_XDG"), QStringLiteral("1"));
    entorno.insert(QStringLiteral("TRASVASA_RUTA"), ruta);
    entorno.insert(QStringLiteral("TRASVASA_FIN"), fin);
    entorno.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    primera.setProcessEnvironment(entorno);
    // Starts this same test binary for a single test. The second switch is needed because that
    // test's name begins with DISABLED_.
    primera.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=Copias.DISABLED_PrimeraCopia"),
                   QStringLiteral("--gtest_also_run_disabled_tests")});
    QByteArray salidaPrimera;
    ASSERT_TRUE(testing_support::WaitUntil(
        [&] {
          // Each read takes the bytes out of the process, so they are gathered here; the word
          // could also arrive in two parts. A copy that has died ends the wait early.
          salidaPrimera += primera.readAllStandardOutput();
          return salidaPrimera.contains("ESCUCHA") || primera.state() == QProcess::NotRunning;
        },
        60000));
    ASSERT_TRUE(salidaPrimera.contains("ESCUCHA")) << salidaPrimera.constData();

    QString salidaSegunda;
    testing_support::RunChildTest(QStringLiteral("Copias.DISABLED_SegundaCopia"),
                                  {{QStringLiteral("TRASVASA_RUTA"), ruta},
                                   {QStringLiteral("TRASVASA_BANDERA"), QLatin1String(bandera)},
                                   {QStringLiteral("XDG_RUNTIME_DIR"), runtime}},
                                  &salidaSegunda);
    // Releases a first copy that was never asked to show itself. With the flag 1 it may have
    // finished already, and then the file changes nothing.
    QFile(fin).open(QIODevice::WriteOnly);
    ASSERT_TRUE(primera.waitForFinished(60000));
    // VISIBLE or OCULTA is written just before the copy ends, after the last read above.
    salidaPrimera += primera.readAllStandardOutput();
    if (QLatin1String(bandera) == QLatin1String("1")) {
      EXPECT_TRUE(salidaSegunda.contains(QStringLiteral("TERMINA"))) << salidaSegunda.toStdString();
      EXPECT_TRUE(salidaPrimera.contains("VISIBLE")) << salidaPrimera.constData();
    } else {
      EXPECT_TRUE(salidaSegunda.contains(QStringLiteral("SIGUE"))) << salidaSegunda.toStdString();
      EXPECT_TRUE(salidaPrimera.contains("OCULTA")) << salidaPrimera.constData();
    }
  }
}

// The program itself, started as the main program starts it (the path and
// the flag 1, each an argument of its own), opens the database of a folder
// whose name holds blanks, TABs or double quotes, or bytes that are no text
// (a name of another encoding: the path is taken as the system hands it
// over): it listens for other copies once the database is open, and a
// second copy started the same way hands over to it and ends.
TEST(Trasvasa, OpensTheDatabaseOfAnyFolderItsArgumentsName) {
  // The last name ends in the single byte E9, which is not valid UTF-8; the others try blanks,
  // TABs, quotes and a backslash, at the edges of the name as well as inside it.
  const char* const carpetas[] = {
      "datos con espacios", "Campo\"Norte", "Campo\tNorte", "\"entre comillas\"", " Campo 1 \t\"2\" ", "Campo'\\Sur",
      "caf\xe9",
  };
  const QString programa = QStringLiteral(CORVANEL_BINARY_DIR "/bin/trasvasa");
  const QByteArray kError = "Se ha producido el error";
  for (const char* nombre : carpetas) {
    SCOPED_TRACE(nombre);
    TempFolder carpeta;
    // Made byte by byte, and started through the shell with the path's
    // bytes as they are: a text could not hold them.
    const QByteArray bases = QFile::encodeName(carpeta.path()) + '/' + QByteArray(nombre);
    ASSERT_EQ(::mkdir(bases.constData(), 0700), 0);
    ASSERT_EQ(::mkdir((bases + "/Bases").constData(), 0700), 0);
    const QByteArray ruta = bases + "/Bases/Base-cl.db";
    // The database is made under a plain name and then moved, because Crear_Base takes a QString
    // and the final path is only dependable as bytes.
    ASSERT_EQ(::rename(QFile::encodeName(Crear_Base(carpeta.file(QStringLiteral("hecha.db")))).constData(),
                       ruta.constData()),
              0);
    QString escapada;
    // Writes the path for printf's %b: letters, digits, slash, dot and hyphen stay as they are,
    // and any other byte becomes a backslash, a 0 and three octal digits. A blank, 32, gives \0040
    // and E9 gives \0351. The digits are padded to three because %b reads up to three of them, and
    // a digit following in the name, as in Campo 1, would otherwise be taken into the escape. The
    // cast matters for bytes above 127, which may be negative as char.
    for (const char b : ruta)
      escapada += std::isalnum(static_cast<unsigned char>(b)) || b == '/' || b == '.' || b == '-'
                      ? QString(QLatin1Char(b))
                      : QStringLiteral("\\0%1").arg(static_cast<unsigned char>(b), 3, 8, QLatin1Char('0'));
    // The copies meet in a runtime folder of their own.
    const QString runtime = carpeta.file(QStringLiteral("run"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A copy that has opened the database listens there (a socket).
    const auto Escucha = [&] {
      // Qt lists sockets only when QDir::System is asked for; without it the folder would look
      // empty.
      return !QDir(runtime).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot).isEmpty();
    };
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // A copy that cannot open the database writes why and then waits on
    // its message box: that ends the wait.
    const auto Iniciar = [&](QProcess& copia) {
      copia.setProcessEnvironment(entorno);
      // The program's path arrives as $0 and the escaped database path as $1, which printf turns
      // back into bytes. The inner quotes keep the result a single argument. With exec the program
      // takes the shell's place, so the state, exit code and kill used below are the program's
      // own.
      copia.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf '%b' \"$1\")\" 1"),
                                          programa, escapada});
    };
    QProcess primera;
    Iniciar(primera);
    QByteArray errores;
    testing_support::WaitUntil(
        [&] {
          errores += primera.readAllStandardError();
          return Escucha() || errores.contains(kError) || primera.state() == QProcess::NotRunning;
        },
        60000);
    // The second copy starts only after this wait, since it needs a copy already listening to hand
    // over to.
    EXPECT_TRUE(Escucha()) << errores.constData();
    QProcess segunda;
    Iniciar(segunda);
    QByteArray erroresSegunda;
    testing_support::WaitUntil(
        [&] {
          erroresSegunda += segunda.readAllStandardError();
          return erroresSegunda.contains(kError) || segunda.state() == QProcess::NotRunning;
        },
        60000);
    EXPECT_EQ(segunda.state(), QProcess::NotRunning) << erroresSegunda.constData();
    EXPECT_EQ(segunda.exitCode(), 0);
    // The first copy must still be running, which shows that the second ended because it handed
    // over and not because both stopped.
    EXPECT_EQ(primera.state(), QProcess::Running);
    // The first copy would run on without end. For the second this matters only when it failed to
    // finish and still waits on its message box.
    for (QProcess* copia : {&segunda, &primera}) {
      copia->kill();
      copia->waitForFinished(60000);
    }
  }
}

// The program started with a server's address whose host is a list (a
// socket's folder, then a listener that refuses to encrypt and asks for
// the password as it stands), or with a socket's folder that the client
// library's environment would send to that listener: it says why it
// cannot open it, and the listener hears nothing, least of all the
// password the password file holds for it.
TEST(Trasvasa, NoAddressOrEnvironmentLeadsThePasswordFileToAListenerInClear) {
  testing_support::ServidorFalso clear(false);
  ASSERT_TRUE(clear.Listo()) << clear.Error().toStdString();
  TempFolder carpeta;
  const QString pgpass = carpeta.file(QStringLiteral("pgpass"));
  {
    QFile f(pgpass);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The wildcards offer the password to any host, port and database for the user ana, so only
    // the program's refusal to connect keeps it from the listener.
    f.write("*:*:*:ana:secreta\n");
    // The PostgreSQL client library ignores a password file that others can read. With wider
    // permissions the password would not be in play and the test would prove nothing about it.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  const QString puerto = QString::number(clear.Puerto());
  const struct {
    const char* nombre;
    QString direccion;
    QStringList entorno;
    QByteArray dicho;  // what the program says
  } casos[] = {
      {"a list of hosts", QStringLiteral("postgresql://ana@%2Fnonexistent%2C127.0.0.1:") + puerto + "/tambo", {},
       "más de una máquina"},
      {"a socket's folder and PGHOSTADDR", QStringLiteral("postgresql://ana@%2Fnonexistent:") + puerto + "/tambo",
       {QStringLiteral("PGHOSTADDR=127.0.0.1"), QStringLiteral("PGSSLMODE=disable")}, "Se ha producido el error"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    entorno.insert(QStringLiteral("PGPASSFILE"), pgpass);
    // Splits at the first equals sign, name before it and value after it.
    for (const QString& variable : c.entorno) entorno.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    QProcess programa;
    programa.setProcessEnvironment(entorno);
    programa.start(QStringLiteral(CORVANEL_BINARY_DIR "/bin/trasvasa"), {c.direccion, QStringLiteral("0")});
    QByteArray errores;
    // It writes why it stops, and then waits on its message box.
    EXPECT_TRUE(testing_support::WaitUntil(
        [&] {
          errores += programa.readAllStandardError();
          return errores.contains("Se ha producido el error") || programa.state() == QProcess::NotRunning;
        },
        60000));
    EXPECT_TRUE(errores.contains(c.dicho)) << errores.constData();
    programa.kill();
    programa.waitForFinished(60000);
  }
  // One listener serves both cases, so this count covers them together: it must not have been
  // connected to even once.
  EXPECT_EQ(clear.Conexiones(), 0);
  EXPECT_EQ(clear.Recibido().join(u'|').toStdString(), "");
}

TEST_F(Exportador, TheFocusAloneChoosesNoTable) {
  frmExportador_Base& v = Abrir();
  v.show();
  // The list takes the focus only in an active window, and the events have to be processed for any
  // effect on the selection to appear.
  v.activateWindow();
  v.lstTablas->setFocus();
  QCoreApplication::processEvents();
  EXPECT_TRUE(v.Tabla_Actual.isEmpty());
  EXPECT_FALSE(v.cmdArchivo->isEnabled());
}

// Shows the progress window as it looks part-way (run by hand: the picture
// goes to the file named by TRASVASA_IMAGEN).
TEST_F(Exportador, DISABLED_ShowProgressWindow) {
  frmExportador_Base& v = Abrir();
  v.CantidadRegistros = 10000;
  frmMensaje_Espera espera(&v);
  // Stopped so that only the calls below move the display, which makes the picture the same on
  // each run.
  espera.Timer_Progreso->stop();
  // Four ticks at 700, 800, 900 and 1000 of 10000 records, so the picture shows a tenth done.
  for (int i = 0; i < 4; ++i) {
    v.NumeroRegistroActual = 700 + 100 * i;
    espera.Timer_Progreso_Timer();
  }
  espera.grab().save(qEnvironmentVariable("TRASVASA_IMAGEN"));
}

TEST_F(Exportador, ADateFieldHoldingNoDateIsExportedAsItsStoredText) {
  // The column is declared DATE but the stored value is plain text. The export must write that
  // text as it stands, neither failing nor leaving the field blank.
  Preparar(QStringLiteral("CREATE TABLE F (N INTEGER PRIMARY KEY, D DATE);"
                           "INSERT INTO F VALUES (1, 'no es una fecha');"));
  frmExportador_Base& v = Abrir();
  Elegir(QStringLiteral("F"));
  const QString archivo = carpeta_.file(QStringLiteral("f.txt"));
  ScriptedDialogs dialogos;
  dialogos.Expect(DialogKind::SaveFile, QString(), vb::vbOK, archivo);
  v.cmdArchivo->setValue(true);
  EXPECT_EQ(fin_, -1);
  EXPECT_FALSE(v.Cancelado);
  EXPECT_EQ(Leer(archivo), QByteArray("N\tD\t\r\n1\tno es una fecha\t\r\n"));
}

TEST_F(Exportador, TheDatabaseBeingReadIsNeverTheExportsFileByAnyName) {
  frmExportador_Base& v = Abrir();
  Elegir(QStringLiteral("T"));
  const QByteArray antes = Leer(ruta_);
  // The folders have to exist, because the system walks through dir and sub before it applies the
  // two steps back up.
  ASSERT_TRUE(QDir().mkpath(carpeta_.file(QStringLiteral("dir/sub"))));
  ASSERT_TRUE(QFile::link(ruta_, carpeta_.file(QStringLiteral("enlace.txt"))));
  // The same database is named directly, by a path that doubles back, and through a symbolic link.
  // The last two are the names an SQLite engine uses for its journal files; writing an export
  // there could damage the database or be read as part of it.
  const QStringList nombres{
      ruta_,
      carpeta_.file(QStringLiteral("dir/./sub/../../base de prueba.db")),
      carpeta_.file(QStringLiteral("enlace.txt")),
      ruta_ + QStringLiteral("-journal"),
      ruta_ + QStringLiteral("-wal"),
  };
  for (const QString& nombre : nombres) {
    SCOPED_TRACE(nombre.toStdString());
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::SaveFile, QString(), vb::vbOK, nombre);
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("es la base de datos en uso"), vb::vbOK);
    v.cmdArchivo->setValue(true);
    // Exactly two dialogs: the refusal comes in place of the question about overwriting, so there
    // is no answer that would let the export go on.
    EXPECT_EQ(dialogos.Seen().size(), 2u);
    EXPECT_EQ(Leer(ruta_), antes);
    // Neither name existed beforehand, so finding one now would mean that the refused export had
    // created it.
    EXPECT_FALSE(QFileInfo::exists(ruta_ + QStringLiteral("-journal")));
    EXPECT_FALSE(QFileInfo::exists(ruta_ + QStringLiteral("-wal")));
  }
  // The link must still be a link; an export that replaced it by a file of its own would leave the
  // database intact and pass the checks above.
  EXPECT_TRUE(QFileInfo(carpeta_.file(QStringLiteral("enlace.txt"))).isSymLink());
  EXPECT_EQ(fin_, -1);
}
