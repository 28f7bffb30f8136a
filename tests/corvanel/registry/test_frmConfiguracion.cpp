/*
 * Drives the general configuration window through its widgets and checks what a save, a cancel or
 * a restart leaves behind. A test seeds stored values, settings and process-wide globals first,
 * because the window takes its opening state from them when it is built. It then clicks or sets
 * widgets, calls the accept or cancel handler directly, and compares four outputs: stored values,
 * settings, globals and the ordered rows of log 33. Message boxes are scripted before the call
 * that raises them.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>

#include <QApplication>
#include <QTimer>
#include <algorithm>

#include "common/controls/command_button.h"
#include "common/platform/settings_store.h"
#include "common/platform/system_facts.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "corvanel/registry/frmConfiguracion.h"
#include "tests/corvanel/registry/seleccion_prueba.h"

namespace {

using platform::DialogKind;
using testing_support::ScriptedDialogs;

// Closing row of a completed save. The tests compare complete row lists, so its presence shows
// that the save ran to the end, and an empty list shows that nothing was committed.
const QString kFin = QStringLiteral("Modif. de Configuración General");
const QString kOficial = QStringLiteral("Diruvar Erezido Oficial Si/No");

class FrmConfiguracion : public prueba_registro::Registro {
 protected:
  void SetUp() override {
    Registro::SetUp();
    // Settings outlive a window, so a language, country or backup choice saved by one test would
    // otherwise be read by the next one.
    for (const char* seccion : {"Aviso_Backup", "Internacional", "General"})
      vb::DeleteSetting(QString::fromLatin1(seccion));
    // The hook is a global function pointer, so TearDown has to clear it again.
    configuracion_general::Gancho_Verificar_Configuracion = &frmMenu::Verificar_Configuracion;
    frmMenu::Verificar_Configuracion();
    // Assigned after the check above, so tests start from mode 1 and language 1 whatever that call
    // loaded.
    Usar_Programa_Para = 1;
    Idioma_Actual = 1;
  }
  void TearDown() override {
    configuracion_general::Gancho_Verificar_Configuracion = nullptr;
    Hay_Entidades = false;
    Modo_Red = 0;
    Registro::TearDown();
  }
  static QString Guardado(const QString& nombre) { return Valor_Guardado(nombre).toString(); }
};

TEST_F(FrmConfiguracion, LanguageZeroIsSavedAsCastellanoWithItsLogRow) {
  // Must precede the constructor. The window shows 0 as Castellano, which is saved as 1, so
  // accepting without touching a widget still counts as a change from 0 to 1.
  Idioma_Actual = 0;
  frmConfiguracion f;
  EXPECT_TRUE(f.Idioma_Castellano->isChecked());
  f.cmdAceptar_Click();
  EXPECT_EQ(Registros(33), (QStringList{QStringLiteral("Conf. de Idioma; antes = 0, ahora = 1"), kFin}));
  EXPECT_EQ(Idioma_Actual, 1);
  EXPECT_EQ(vb::GetSetting(QStringLiteral("Internacional"), QStringLiteral("Idioma")), QStringLiteral("1"));
  EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(FrmConfiguracion, ArgentinaKeepsTheStoredOfficialFlag) {
  Guardar_Valor(kOficial, QStringLiteral("1"));
  // Flag and stored value are made to agree. The box follows this global while the log compares
  // with the stored value, so a mismatch would add a change row, as the one-entity test below
  // shows.
  Control_Lechero_Oficial = true;
  frmConfiguracion f;
  EXPECT_TRUE(f.Control_Oficial_SiNo->isChecked());
  EXPECT_TRUE(Control_Lechero_Oficial);
  f.cmdAceptar_Click();
  EXPECT_EQ(Guardado(kOficial), QStringLiteral("1"));
  EXPECT_EQ(Registros(33), QStringList{kFin});
  EXPECT_TRUE(Control_Lechero_Oficial);
}

TEST_F(FrmConfiguracion, AnotherCountryTurnsOfficialRecordingOffAndArgentinaBringsItBack) {
  Guardar_Valor(kOficial, QStringLiteral("1"));
  Control_Lechero_Oficial = true;
  frmConfiguracion f;
  // Items carry the country code as data, so the test does not depend on the order of the list.
  // Changing the index runs the window's reaction at once.
  f.cmbPais->setCurrentIndex(f.cmbPais->findData(598));
  EXPECT_FALSE(f.Control_Oficial_SiNo->isChecked());
  // The global follows the box before anything is saved, which is why cancelling has to restore
  // it.
  EXPECT_FALSE(Control_Lechero_Oficial);
  f.cmbPais->setCurrentIndex(f.cmbPais->findData(54));
  EXPECT_TRUE(f.Control_Oficial_SiNo->isChecked());
  f.cmbPais->setCurrentIndex(f.cmbPais->findData(598));
  f.cmdAceptar_Click();
  EXPECT_EQ(Guardado(kOficial), QStringLiteral("0"));
  // Switching 54, 598, 54, 598 leaves one row from the opening value to the final one. The
  // official row stops at 50 characters, in the middle of "ahora", so the expected text is cut
  // there too.
  EXPECT_EQ(Registros(33), (QStringList{QStringLiteral("Conf. de País; antes = 54, ahora = 598"),
                                        QStringLiteral("Conf. de 'Control Oficial' (General); antes = 1, a"), kFin}));
  EXPECT_EQ(Codigo_Pais, 598);
  EXPECT_EQ(MLenguaje::Tambos_Mayuscula(), QStringLiteral("Tambos"));
}

TEST_F(FrmConfiguracion, OneEntityModesFollowTheOfficialCurrentEntity) {
  Tambo_Corriente();
  Ejecutar(QStringLiteral("UPDATE Entidades SET Control_Oficial_SiNo = 1"));
  // Called after the SQL update, so that opening the entities finds the flag already at 1.
  CL_Rutinas::Abrir_Entidades();
  Guardar_Valor(QStringLiteral("Usar Programa Para"), QStringLiteral("3"));
  Guardar_Valor(kOficial, QStringLiteral("1"));
  Usar_Programa_Para = 3;
  Control_Lechero_Oficial = false;  // the box opens cleared
  frmConfiguracion f;
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox, QStringLiteral("condición de oficial"), vb::vbOK);
  f.cmdAceptar_Click();
  EXPECT_EQ(Guardado(kOficial), QStringLiteral("1"));
  EXPECT_TRUE(Control_Lechero_Oficial);
  const QStringList filas = Registros(33);
  ASSERT_EQ(filas.size(), 3);
  // Two rows for one save: the cleared box first takes the stored 1 to 0, then the official
  // current entity takes it from 0 back to 1. Only the beginnings are compared because the rows
  // are cut short.
  EXPECT_TRUE(filas[0].startsWith(QStringLiteral("Conf. de 'Control Oficial' (General); antes = 1")));
  EXPECT_TRUE(filas[1].startsWith(QStringLiteral("Conf. de 'Control Oficial' (General); antes = 0")));
  EXPECT_EQ(filas[2], kFin);
}

TEST_F(FrmConfiguracion, OneProducerModeForcesTheCircuitsOff) {
  Guardar_Valor(QStringLiteral("Circuitos Si/No"), QStringLiteral("1"));
  frmConfiguracion f;
  EXPECT_TRUE(f.Circuitos_SiNo->isChecked());
  // Asks about the button relative to its tab container. Containers of tabs that are not current
  // can be disabled, which would make a plain isEnabled() false whatever the button's own state.
  EXPECT_TRUE(f.cmdCircuitos->isEnabledTo(f.Contenedor[1]));
  f.Un_Productor->click();
  f.Un_Tambo->click();
  // Returning to the mode with several entities does not bring the tick back, unlike the official
  // box, which recovers when Argentina is chosen again.
  f.Varias_Entidades->click();
  EXPECT_FALSE(f.Circuitos_SiNo->isChecked());
  f.Un_Productor->click();
  // isHidden() reports an explicit hide even though this window is never shown; isVisible() would
  // be false in either case.
  EXPECT_TRUE(f.Circuitos_SiNo->isHidden());
  f.cmdAceptar_Click();
  EXPECT_EQ(Guardado(QStringLiteral("Circuitos Si/No")), QStringLiteral("0"));
  EXPECT_EQ(Guardado(QStringLiteral("Usar Programa Para")), QStringLiteral("3"));
  EXPECT_EQ(Usar_Programa_Para, 3);
  EXPECT_TRUE(f.Modo_Cambiado);
  // The circuits row comes before the mode row, and the modes clicked in between leave no rows:
  // only the net change from 1 to 3 is logged.
  EXPECT_EQ(Registros(33), (QStringList{QStringLiteral("Conf. de circuitos, antes = 1, ahora = 0"),
                                        QStringLiteral("Conf. de 'Trabajar con'; antes = 1, ahora = 3"), kFin}));
}

TEST_F(FrmConfiguracion, OneFarmModeHidesTheFarmTabAndCtrlTabSkipsIt) {
  Guardar_Valor(QStringLiteral("Usar Programa Para"), QStringLiteral("4"));
  frmConfiguracion f;
  EXPECT_TRUE(f.Un_Tambo->isChecked());
  EXPECT_FALSE(f.SSTab1->isTabVisible(1));
  f.SSTab1->setCurrentIndex(0);
  f.show();
  f.activateWindow();
  // Emits the shortcut's signal directly, so the result does not depend on the platform giving the
  // window keyboard focus. From tab 0 the next index would be 1, which is hidden, so 2 is
  // expected.
  for (QShortcut* s : f.findChildren<QShortcut*>())
    if (s->key() == QKeySequence(Qt::CTRL | Qt::Key_Tab)) emit s->activated();
  EXPECT_EQ(f.SSTab1->currentIndex(), 2);
  EXPECT_TRUE(f.Contenedor[2]->isEnabled());
  EXPECT_FALSE(f.Contenedor[0]->isEnabled());
  f.cmdCancelar_Click();
}

TEST_F(FrmConfiguracion, CancelPutsTheGlobalsBack) {
  Control_Lechero_Oficial = true;
  Idioma_Actual = 2;
  {
    // The inner scope destroys the window before the checks, so the restored globals must also
    // survive its destructor.
    frmConfiguracion f;
    f.cmbPais->setCurrentIndex(f.cmbPais->findData(56));
    EXPECT_FALSE(Control_Lechero_Oficial);
    f.cmdCancelar_Click();
  }
  EXPECT_TRUE(Control_Lechero_Oficial);
  EXPECT_EQ(Idioma_Actual, 2);
  EXPECT_TRUE(Registros(33).isEmpty());
}

TEST_F(FrmConfiguracion, EnglishWithArgentinaAsksAndNoKeepsTheWindowOpen) {
  Idioma_Actual = 2;
  frmConfiguracion f;
  f.chkRecordarBackup->setChecked(false);
  {
    // Scoped so that this script ends before the second one, with the opposite answer, is set up.
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, QStringLiteral("otro idioma que el castellano"), vb::vbNo);
    f.cmdAceptar_Click();
  }
  EXPECT_EQ(f.SSTab1->currentIndex(), 3);
  // 0 is the result a dialog has before it is accepted, so the window has not been accepted.
  EXPECT_EQ(f.result(), 0);
  EXPECT_TRUE(Registros(33).isEmpty());
  // The backup reminder is stored although the answer No stopped the save and left no log rows.
  EXPECT_EQ(vb::GetSetting(QStringLiteral("Aviso_Backup"), QStringLiteral("Recordar_Backup_SiNo")), QStringLiteral("0"));
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox, QStringLiteral("otro idioma que el castellano"), vb::vbYes);
  f.cmdAceptar_Click();
  EXPECT_EQ(Registros(33), QStringList{kFin});
  EXPECT_EQ(Idioma_Actual, 2);
}

TEST_F(FrmConfiguracion, CustomFrequencyWithoutValuesKeepsTheStoredOne) {
  vb::SaveSetting(QStringLiteral("Aviso_Backup"), QStringLiteral("Opcion_Aviso_Backup"), QStringLiteral("0"));
  frmConfiguracion f;
  EXPECT_TRUE(f.optAvisoBackup[0]->isChecked());
  // Choosing it without values opens their window, left without values.
  bool abierta = false;
  // Queued before the option is chosen, because the window opens inside setChecked and the test
  // cannot continue until it closes. The timer fires in that window's event loop, finds it by
  // object name and closes it.
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (w->objectName() == QLatin1String("frmPersonalizacion_Aviso_Backup") && w->isVisible()) {
        abierta = true;
        w->close();
      }
    }
  });
  f.optAvisoBackup[3]->setChecked(true);
  EXPECT_TRUE(abierta);
  f.cmdAceptar_Click();
  EXPECT_EQ(vb::GetSetting(QStringLiteral("Aviso_Backup"), QStringLiteral("Opcion_Aviso_Backup")), QStringLiteral("0"));
}

TEST_F(FrmConfiguracion, MissingSettingRowIsReportedCreatedAndSaved) {
  frmConfiguracion f;
  // Deleted after the window was built, so the row is found missing during the save and not while
  // loading.
  Ejecutar(QStringLiteral("DELETE FROM Valores_Configuracion WHERE Nombre_Valor = 'Usar Programa Para'"));
  f.Una_Entidad->click();
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox, QStringLiteral("eliminado por otro usuario"), vb::vbOK);
  f.cmdAceptar_Click();
  EXPECT_EQ(Guardado(QStringLiteral("Usar Programa Para")), QStringLiteral("2"));
  // The rows logged before the failure were rolled back with it.
  EXPECT_EQ(Registros(33), (QStringList{QStringLiteral("Conf. de 'Trabajar con'; antes = 1, ahora = 2"), kFin}));
}

// Any change of the working database the session opens restarts the
// program: network use on or off, server and client swapped, another
// server for a client.
TEST_F(FrmConfiguracion, ChangingTheDatabaseTheSessionOpensRestartsTheProgram) {
  Conexion_Servidor::Datos establo;
  // The variants below differ from this one in a single field, server or database name, so each
  // proves that this field alone causes a restart.
  establo.servidor = QStringLiteral("establo");
  establo.usuario = QStringLiteral("beto");
  Conexion_Servidor::Datos granero = establo;
  granero.servidor = QStringLiteral("granero");
  Conexion_Servidor::Datos otraBase = establo;
  otraBase.base = QStringLiteral("tambo2");
  struct Caso {
    const char* que;
    // Network mode before and after: 0 alone, 1 server, 2 client.
    long antes, despues;
    Conexion_Servidor::Datos servidorAntes, servidorDespues;
    bool reinicia;
  };
  const Caso casos[] = {
      {"alone stays alone", 0, 0, {}, {}, false},
      {"client keeps its server", 2, 2, establo, establo, false},
      {"server stays server", 1, 1, establo, establo, false},
      {"alone to client", 0, 2, {}, establo, true},
      {"client to alone", 2, 0, establo, {}, true},
      {"server to alone", 1, 0, establo, {}, true},
      {"server to client", 1, 2, establo, establo, true},
      {"client to server", 2, 1, establo, establo, true},
      {"client to another server", 2, 2, establo, granero, true},
      {"client to another database", 2, 2, establo, otraBase, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    vb::DeleteSetting(QStringLiteral("Red"));
    if (!c.servidorDespues.servidor.isEmpty()) Conexion_Servidor::Guardar(c.servidorDespues);
    frmConfiguracion f;
    Modo_Red = c.despues;
    ScriptedDialogs d;
    if (c.reinicia) d.Expect(DialogKind::MessageBox, QStringLiteral("El programa debe reiniciarse"), vb::vbOK);
    // The old mode and server come in as arguments; the new ones are already in Modo_Red and the
    // saved connection settings, so both must be set before this call.
    f.Tras_Configurar_Red(c.antes, c.servidorAntes);
    EXPECT_EQ(f.uReiniciar, c.reinicia);
    EXPECT_EQ(f.result(), c.reinicia ? QDialog::Accepted : QDialog::Rejected);
    // The mask keeps the icon bits of the message box flags and drops the button bits.
    if (c.reinicia) { EXPECT_EQ(d.Seen().at(0).flags & 0x70, vb::vbInformation); }
  }
  vb::DeleteSetting(QStringLiteral("Red"));
  Modo_Red = 0;
  // Each restart saved the window once.
  const auto reinicios = std::count_if(std::begin(casos), std::end(casos), [](const Caso& c) { return c.reinicia; });
  // The log is not emptied between cases, so rows add up: seven of the ten cases restart, giving
  // seven closing rows and no change rows.
  EXPECT_EQ(Registros(33), QStringList(reinicios, kFin));
}

TEST_F(FrmConfiguracion, DataFolderButtonOpensTheBasesFolder) {
  // The working database of this computer, also in the server pass.
  const QString sesion = Funciones::Base_En_Servidor() ? Funciones::Ruta_Base_Trabajo() : QString();
  Funciones::Fijar_Base_Servidor(QString());
  QList<QUrl> abiertas;
  // Records the address in place of opening a file manager. The handler refers to a local list, so
  // the previous one must be put back before the test ends.
  const auto anterior = platform::SetOpenUrlHandler([&](const QUrl& url) {
    abiertas << url;
    return true;
  });
  {
    frmConfiguracion f;
    EXPECT_EQ(f.txtPathBase->text(), Funciones::Carpeta_Datos() + QStringLiteral("/Bases"));
    EXPECT_TRUE(f.cmdCambiarPathBase->isEnabled());
    f.cmdCambiarPathBase_Click();
    EXPECT_EQ(abiertas.size(), 1);
    if (!abiertas.isEmpty()) { EXPECT_EQ(abiertas[0].toLocalFile(), f.txtPathBase->text()); }
  }
  // While the session works on a database server: its address, and no folder to open.
  Funciones::Fijar_Base_Servidor(QStringLiteral("postgresql://ana@establo:5433/tambo"));
  {
    frmConfiguracion f;
    // The text is built from the host, port and database of the connection string; the user name
    // is left out.
    EXPECT_EQ(f.txtPathBase->text(),
              QStringLiteral("Servidor de bases de datos: máquina establo, puerto 5433, base de datos tambo"));
    EXPECT_FALSE(f.cmdCambiarPathBase->isEnabled());
  }
  platform::SetOpenUrlHandler(anterior);
  Funciones::Fijar_Base_Servidor(sesion);
}

}  // namespace

namespace {

TEST_F(FrmConfiguracion, ACountryOutsideTheListIsSavedAsArgentina) {
  // 44 has no entry in the list, so the window falls back to Argentina, and accepting it untouched
  // logs a change from 44 to 54.
  Codigo_Pais = 44;
  CL_Rutinas::Configurar_Pais();
  frmConfiguracion f;
  EXPECT_EQ(f.cmbPais->currentText(), QStringLiteral("Argentina"));
  f.cmdAceptar_Click();
  EXPECT_EQ(Codigo_Pais, 54);
  EXPECT_EQ(MLenguaje::Tambo_Mayuscula(), QStringLiteral("Tambo"));
  EXPECT_EQ(Registros(33), (QStringList{QStringLiteral("Conf. de País; antes = 44, ahora = 54"), kFin}));
  EXPECT_EQ(vb::GetSetting(QStringLiteral("Internacional"), QStringLiteral("Pais")), QStringLiteral("54"));
}

}  // namespace

TEST_F(FrmConfiguracion, StoredValuesThatAreNoNumberInRangeOpenTheWindowAndCanBeSavedOver) {
  // A number too large for an integer, one too large for a double, an overlong hexadecimal text
  // and a plain word.
  for (const char* valor : {"1e300", "1e400", "&HFFFFFFFFFFFFFFFFFF", "abc"}) {
    SCOPED_TRACE(valor);
    // Written with SQL in every pass, because the save at the end of the previous pass replaced
    // the bad mode with a good one.
    Ejecutar(QStringLiteral("UPDATE Valores_Configuracion SET Valor = '%1' WHERE Nombre_Valor IN "
                            "('Usar Programa Para', 'Circuitos Si/No')")
                 .arg(QString::fromLatin1(valor)));
    frmConfiguracion f;  // opens without an error
    // A number is a number, however large; a text is none.
    EXPECT_EQ(f.Circuitos_SiNo->isChecked(), std::string(valor) == "1e300");
    f.Varias_Entidades->click();
    f.cmdAceptar_Click();
    EXPECT_EQ(Guardado(QStringLiteral("Usar Programa Para")), QStringLiteral("1"));
  }
}
