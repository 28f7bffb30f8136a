/*
 * Drives the farm defaults window through its own widgets and checks what reaches the
 * Valores_Configuracion rows. A test usually stores or deletes rows first, builds the window,
 * which reads them while it is constructed, then changes fields, moves the focus or accepts, and
 * compares the dialog result with the stored texts. Message boxes are answered by ScriptedDialogs,
 * so each expected one has to be queued before the step that raises it. Checks made on leaving a
 * field finish only when events are processed, hence the waits after focus changes. The decimal
 * separator, the official recording flag and the configuration hook are globals that the window
 * shares with the tests.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "common/controls/clipped_texts.h"
#include "common/controls/command_button.h"
#include "common/controls/frame.h"
#include "common/controls/kvlabel.h"
#include "common/platform/settings_store.h"
#include "common/platform/units.h"
#include "common/util/globales.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/farm/frmAviso_Conf_Tambo.h"
#include "corvanel/farm/frmConfiguracion_Tambo.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "corvanel/registry/frmConfiguracion.h"
#include "tests/corvanel/registry/seleccion_prueba.h"

namespace {

using platform::DialogKind;
using testing_support::ScriptedDialogs;
using testing_support::WaitUntil;

// Expected whenever a configuration row is found missing, both while the window loads and while it
// saves.
const QString kEliminado = QStringLiteral("El registro ha sido eliminado por otro usuario");

// Gives each test the hook that recreates missing configuration rows and a point as decimal
// separator, then puts the separator back and clears the hook.
class FrmConfiguracionTambo : public prueba_registro::Registro {
 protected:
  void SetUp() override {
    Registro::SetUp();
    configuracion_general::Gancho_Verificar_Configuracion = &frmMenu::Verificar_Configuracion;
    frmMenu::Verificar_Configuracion();
    // The old separator has to be read before it is overwritten. The point makes typed and
    // expected texts independent of the machine's locale; the comma test sets its own afterwards.
    separador_ = Separador_Decimal;
    Separador_Decimal = '.';
  }
  void TearDown() override {
    // Undone before the base class tears down, so neither the hook nor the separator outlives the
    // fixture that set it.
    configuracion_general::Gancho_Verificar_Configuracion = nullptr;
    Separador_Decimal = separador_;
    Registro::TearDown();
  }
  // Returns the stored text and not a number, so tests can tell the stored form "99.5" from the
  // "99,5" shown on screen.
  static QString Guardado(const QString& nombre) { return Valor_Guardado(nombre).toString(); }
  static int Filas_Configuracion() {
    return Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Valores_Configuracion")).toInt();
  }
  // Focus can only be checked in an active window, so tests that look at focus or exit checks call
  // this first. A failed assertion here returns from this helper only and does not stop the
  // calling test.
  static void Mostrar(frmConfiguracion_Tambo& f) {
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  }
  // Types `texto` into a number box and leaves it for `siguiente`.
  static void Escribir_Y_Salir(frmConfiguracion_Tambo& f, const char* campo, const QString& texto,
                               const char* siguiente) {
    QLineEdit* c = f.Campo(QString::fromLatin1(campo));
    // A widget on a page that is not in front cannot take the focus, so the page that holds the
    // field is brought forward first.
    for (int i = 0; i < 4; ++i)
      if (f.Contenedor[i]->isAncestorOf(c)) f.SSTab1->setCurrentIndex(i);
    c->setFocus();
    c->clear();
    // Real key events pass through the box's input filtering and length limit one character at a
    // time, which the comma test depends on.
    QTest::keyClicks(c, texto);
    // Losing the focus is what starts the exit check. `siguiente` must name an existing widget on
    // the same page that can take the focus, otherwise the field is never left.
    f.findChild<QWidget*>(QString::fromLatin1(siguiente))->setFocus();
  }

  qint16 separador_ = '.';
};

// The window is never shown here, so enabled and visible states are asked relative to the page or
// the form. A plain isVisible() would be false for everything.
TEST_F(FrmConfiguracionTambo, BuiltInDefaultsOpenAsDesigned) {
  frmConfiguracion_Tambo f;
  ASSERT_TRUE(f.Cargado());
  EXPECT_TRUE(f.Casilla(QStringLiteral("Analisis_Grasa_SiNo"))->isChecked());
  EXPECT_EQ(f.Lista(QStringLiteral("Tipo_Muestra_Grasa"))->currentText(), QStringLiteral("Muestra Proporcional"));
  // These three analyses are off by default, and a switch that is off leaves its list without a
  // choice and disabled.
  for (const char* l : {"Tipo_Muestra_Proteinas", "Tipo_Muestra_Lactosa", "Tipo_Muestra_Cel_Som"}) {
    EXPECT_EQ(f.Lista(QString::fromLatin1(l))->currentIndex(), -1) << l;
    EXPECT_FALSE(f.Lista(QString::fromLatin1(l))->isEnabledTo(f.Contenedor[0])) << l;
  }
  QLineEdit* recuento = f.Campo(QStringLiteral("Recuento_Alto"));
  EXPECT_TRUE(recuento->text().isEmpty());
  EXPECT_FALSE(recuento->isEnabledTo(f.Contenedor[0]));
  // While its switch is off the box is blank and its value waits in the Tag property, from where
  // it returns when the switch goes on.
  EXPECT_EQ(recuento->property("Tag").toString(), QStringLiteral("300000"));
  EXPECT_TRUE(f.Rotulo(QStringLiteral("lblLabels(46)"))->isVisibleTo(&f));
  // The same value is expected on the Si button of a switch that is on and on the No button of one
  // that is off, so it marks the answer in force.
  EXPECT_EQ(f.Si_No(QStringLiteral("Grasa_Si"))->SpecialEffect(), 6);
  EXPECT_EQ(f.Si_No(QStringLiteral("Cel_Som_No"))->SpecialEffect(), 6);
  EXPECT_TRUE(f.Campo(QStringLiteral("Exa_Puerp_Vacas"))->text().isEmpty());
  EXPECT_TRUE(f.Campo(QStringLiteral("Secado_Vacias_Dias"))->text().isEmpty());
  EXPECT_EQ(f.Lista(QStringLiteral("Tipo_Ordene"))->currentText(), QStringLiteral("Mecánico sin Ternero"));
  EXPECT_EQ(f.Lista(QStringLiteral("N_Ordenes"))->currentText(), QStringLiteral("2"));
  EXPECT_EQ(f.Lista(QStringLiteral("Tipo_Control"))->currentText(), QStringLiteral("Mensual Completo"));
  EXPECT_EQ(f.Campo(QStringLiteral("Periodicidad_Visita"))->text(), QStringLiteral("30"));
  EXPECT_EQ(f.Campo(QStringLiteral("Celo_Posparto"))->text(), QStringLiteral("35"));
  EXPECT_EQ(f.lblTituloSuperior->text(), QStringLiteral("Configuración de tambos por defecto"));
  const QRect pantalla = Pantalla::Geometria();
  // The window sits 300 twips below the vertical centre of the screen, which is 20 pixels at 96
  // dots per inch. One pixel of tolerance absorbs the rounding of the halving and the conversion.
  EXPECT_NEAR(f.y(), pantalla.y() + (pantalla.height() - f.height()) / 2 + platform::TwipsToPixelsY(300), 1);
}

// Every caption of every page shows whole, its switch on or off (the
// captions of a switch that is off are grey twins of their own).
TEST_F(FrmConfiguracionTambo, EveryCaptionShowsWholeOnEveryPage) {
  frmConfiguracion_Tambo f;
  Mostrar(f);
  for (bool encendido : {false, true}) {
    for (const char* casilla : {"Analisis_Proteinas_SiNo", "Analisis_Lactosa_SiNo", "Analisis_Cel_Som_SiNo",
                                "Exa_Puerp_SiNo", "Exa_Preserv_Vaq_SiNo", "Secado_Vacias_Dias_SiNo"})
      f.Casilla(QString::fromLatin1(casilla))->setChecked(encendido);
    for (int pagina = 0; pagina < 4; ++pagina) {
      // The trace number joins page and switch state: 21 means page 2 with the switches on, 20 the
      // same page with them off.
      SCOPED_TRACE(pagina * 10 + encendido);
      f.SSTab1->setCurrentIndex(pagina);
      // Comparing the description with an empty text, and not just counting, makes a failure print
      // which captions are cut.
      EXPECT_EQ(controls::DescribeClippedTexts(controls::FindClippedTexts(f)).toStdString(), "");
      // Every group inside its page.
      for (const Corvanelo::Frame* g : f.findChildren<Corvanelo::Frame*>()) {
        // Groups on pages behind the current one also count as not visible, so each group is
        // measured while its own page is in front.
        if (!g->isVisibleTo(&f)) continue;
        EXPECT_TRUE(g->parentWidget()->rect().contains(g->geometry()))
            << g->objectName().toStdString() << " ends at " << g->geometry().right() << " of "
            << g->parentWidget()->width();
      }
    }
  }
}

// The list offers no entry for 1, so a stored 1 is shown as 2. Accepting without touching anything
// then replaces the stored 1 by 2.
TEST_F(FrmConfiguracionTambo, DailyMilkingsThreeShowThreeAndOneShowsTwoWhichTheSaveStores) {
  Guardar_Valor(QStringLiteral("Número Ordeñes"), QStringLiteral("3"));
  {
    frmConfiguracion_Tambo f;
    EXPECT_EQ(f.Lista(QStringLiteral("N_Ordenes"))->currentText(), QStringLiteral("3"));
  }
  // Stored values are read when a window is built, so the second case needs a new window after the
  // row changes.
  Guardar_Valor(QStringLiteral("Número Ordeñes"), QStringLiteral("1"));
  frmConfiguracion_Tambo f;
  EXPECT_EQ(f.Lista(QStringLiteral("N_Ordenes"))->currentText(), QStringLiteral("2"));
  f.cmdAceptar_Click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(Guardado(QStringLiteral("Número Ordeñes")), QStringLiteral("2"));
  // An accepted save leaves exactly one entry here, with an empty text. Tests of refused or
  // cancelled windows expect none.
  EXPECT_EQ(Registros(34), QStringList{QString()});
}

TEST_F(FrmConfiguracionTambo, CycleAndGestationFieldsRefuseOutOfBoundsOnExit) {
  frmConfiguracion_Tambo f;
  Mostrar(f);
  struct Caso {
    const char* campo;
    const char* texto;
    QString mensaje;
    const char* siguiente;
    const char* valido;
  };
  // Each text lies just outside its bound. 283 appears twice because it is too large for the
  // minimum gestation and too low for the maximum.
  const Caso casos[] = {
      {"Minimo_Ciclo_Estral", "9", parametros_tambo::kDemasiadoBajo, "Celo_Posparto", "20"},
      {"Maximo_Ciclo_Estral", "36", parametros_tambo::kDemasiadoGrande, "Celo_Posparto", "20"},
      {"Minimo_Gestacion", "283", parametros_tambo::kDemasiadoGrande, "Aviso_Parto", "270"},
      {"Maximo_Gestacion", "283", parametros_tambo::kDemasiadoBajo, "Aviso_Parto", "290"},
  };
  for (const Caso& c : casos) {
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, c.mensaje, vb::vbOK);
    Escribir_Y_Salir(f, c.campo, QString::fromLatin1(c.texto), c.siguiente);
    // The focus first moves on and is then brought back by the check, so both the answered message
    // and the returned focus are waited for.
    ASSERT_TRUE(WaitUntil([&] { return d.Remaining() == 0 && f.Campo(QString::fromLatin1(c.campo))->hasFocus(); }))
        << c.campo;
    // The refused text comes back selected, so the next key typed replaces it.
    EXPECT_EQ(f.Campo(QString::fromLatin1(c.campo))->selectedText(), QString::fromLatin1(c.texto));
    // A valid value must replace the refused one before the next case, or leaving this field would
    // raise a message that no script expects.
    f.Campo(QString::fromLatin1(c.campo))->setText(QString::fromLatin1(c.valido));
  }
}

// Pressing Cancel suspends the exit check so that closing raises no warning. This test makes sure
// the suspension does not carry over to Accept when the press never becomes a click.
TEST_F(FrmConfiguracionTambo, AcceptAfterACancelPressReleasedElsewhereStillRefusesTheBounds) {
  frmConfiguracion_Tambo f;
  Mostrar(f);
  f.SSTab1->setCurrentIndex(2);
  QLineEdit* minimo = f.Campo(QStringLiteral("Minimo_Gestacion"));
  minimo->setFocus();
  minimo->setText(QStringLiteral("283"));
  QTest::mousePress(f.cmdCancelar, Qt::LeftButton);
  EXPECT_TRUE(f.Cancelando());
  // Releasing the button far outside its rectangle produces no click, so the window stays open
  // with 283 still in the field.
  QTest::mouseRelease(f.cmdCancelar, Qt::LeftButton, Qt::NoModifier, QPoint(-200, -200));
  QTest::qWait(20);  // the skipped exit check
  ASSERT_TRUE(f.isVisible());
  // Another page is put in front so that the refusal has to turn back to page 2 by itself to reach
  // the field.
  f.SSTab1->setCurrentIndex(0);
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox, parametros_tambo::kDemasiadoGrande, vb::vbOK);
  f.cmdAceptar_Click();
  EXPECT_EQ(f.SSTab1->currentIndex(), 2);
  EXPECT_TRUE(minimo->hasFocus());
  // Zero is both the initial result and QDialog::Rejected; together with the unchanged row below
  // it shows that nothing was accepted.
  EXPECT_EQ(f.result(), 0);
  EXPECT_EQ(Guardado(QStringLiteral("Mínimo Gestación")), QStringLiteral("268"));
  EXPECT_TRUE(Registros(34).isEmpty());
}

// The exit check and the save read a typed text differently. The check takes the leading number up
// to the comma, so "0,5" counts as 0 and is refused, while the save keeps the decimals and stores
// "12,5" as 12.5.
TEST_F(FrmConfiguracionTambo, CommaLocaleReadsTheLeadingNumberAndStoresAPoint) {
  Separador_Decimal = ',';
  frmConfiguracion_Tambo f;
  Mostrar(f);
  {
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, parametros_tambo::kNoPuedeSerCero, vb::vbOK);
    Escribir_Y_Salir(f, "Secado_Produccion_Prenada", QStringLiteral("0,5"), "Secado_Prenez");
    ASSERT_TRUE(WaitUntil([&] { return d.Remaining() == 0; }));
  }
  QLineEdit* prenada = f.Campo(QStringLiteral("Secado_Produccion_Prenada"));
  // Set directly, without typing or leaving the field, so that Accept finds a valid number in
  // place of the refused "0,5".
  prenada->setText(QStringLiteral("12,5"));
  // Four characters at most: "100," reads 100 and passes.
  Escribir_Y_Salir(f, "Secado_Vacias_Prod", QStringLiteral("100,9"), "Secado_Prenez");
  // Gives the exit check time to run. No message is scripted at this point because 100 is within
  // the bounds.
  QTest::qWait(20);
  EXPECT_EQ(f.Campo(QStringLiteral("Secado_Vacias_Prod"))->text(), QStringLiteral("100,"));
  Escribir_Y_Salir(f, "Secado_Vacias_Prod", QStringLiteral("9.9,5"), "Secado_Prenez");  // the point is dropped
  QTest::qWait(20);
  EXPECT_EQ(f.Campo(QStringLiteral("Secado_Vacias_Prod"))->text(), QStringLiteral("99,5"));
  f.cmdAceptar_Click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  // The row holds a point whatever the screen shows, so it can be read under another separator.
  EXPECT_EQ(Guardado(QStringLiteral("Secado Vacías Producción")), QStringLiteral("99.5"));
  EXPECT_EQ(Guardado(QStringLiteral("Secado Producción Preñada")), QStringLiteral("12.5"));
  // Read back, the same numbers show with the comma.
  frmConfiguracion_Tambo g;
  EXPECT_EQ(g.Campo(QStringLiteral("Secado_Vacias_Prod"))->text(), QStringLiteral("99,5"));
}

// Each value passes its own bounds; only the comparison between the two fields fails, with 50 days
// against 45. It is made on Accept, which turns to the page and focuses the first heat field.
TEST_F(FrmConfiguracionTambo, FirstHeatAfterTheWaitingPeriodIsRefusedOnPageOne) {
  frmConfiguracion_Tambo f;
  Mostrar(f);
  f.Campo(QStringLiteral("Celo_Posparto"))->setText(QStringLiteral("50"));
  f.Campo(QStringLiteral("Librado_Servicio"))->setText(QStringLiteral("45"));
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox,
           QStringLiteral("El valor del del primer celo visible posparto no puede ser mayor que el valor que indica "
                          "cuando las vacas serán libradas a servicio luego del parto"),
           vb::vbOK);
  f.cmdAceptar_Click();
  EXPECT_EQ(f.SSTab1->currentIndex(), 1);
  EXPECT_TRUE(f.Campo(QStringLiteral("Celo_Posparto"))->hasFocus());
  EXPECT_EQ(f.result(), 0);
  // Masking first checks that the exclamation icon is among the flags without fixing the other
  // flags of the box.
  EXPECT_EQ(d.Seen().front().flags & vb::vbExclamation, vb::vbExclamation);
}

TEST_F(FrmConfiguracionTambo, ADeletedRowIsReportedOnceRecreatedAndEveryRowWritten) {
  frmConfiguracion_Tambo f;
  f.Campo(QStringLiteral("Vaca_Repetidora"))->setText(QStringLiteral("4"));
  f.Campo(QStringLiteral("Aviso_Parto"))->setText(QStringLiteral("25"));
  // The row disappears after the window has loaded it and before the save, as if another user had
  // deleted it meanwhile.
  Ejecutar(QStringLiteral("DELETE FROM Valores_Configuracion WHERE Nombre_Valor = 'Vaca Repetidora'"));
  // Counted after the deletion, so one more row at the end means that just the deleted row was
  // recreated.
  const int filas = Filas_Configuracion();
  {
    ScriptedDialogs d;
    // A single message is queued although the save goes on to write the remaining rows, among them
    // Aviso Parto with 25.
    d.Expect(DialogKind::MessageBox, kEliminado, vb::vbOK);
    f.cmdAceptar_Click();
  }
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(Guardado(QStringLiteral("Vaca Repetidora")), QStringLiteral("4"));
  EXPECT_EQ(Guardado(QStringLiteral("Aviso Parto")), QStringLiteral("25"));
  EXPECT_EQ(Filas_Configuracion(), filas + 1);
  EXPECT_EQ(Registros(34).size(), 1);
}

// A save is all or nothing: when one row cannot be written, the changed Aviso Parto also keeps its
// stored 30.
TEST_F(FrmConfiguracionTambo, ASaveThatIsGivenUpLeavesEveryRowAsItWas) {
  frmConfiguracion_Tambo f;
  f.Campo(QStringLiteral("Aviso_Parto"))->setText(QStringLiteral("25"));
  Ejecutar(QStringLiteral("DELETE FROM Valores_Configuracion WHERE Nombre_Valor = 'Periodicidad Visita'"));
  configuracion_general::Gancho_Verificar_Configuracion = nullptr;  // the row does not come back
  {
    ScriptedDialogs d;
    // With the hook cleared the row stays missing, and the notice comes five times before the save
    // gives up and leaves the window unaccepted.
    for (int i = 0; i < 5; ++i) d.Expect(DialogKind::MessageBox, kEliminado, vb::vbOK);
    f.cmdAceptar_Click();
  }
  EXPECT_EQ(f.result(), 0);
  EXPECT_EQ(Guardado(QStringLiteral("Aviso Parto")), QStringLiteral("30"));
  EXPECT_TRUE(Registros(34).isEmpty());
}

// Three ways of losing a value end in its default: "abc" is no number and gives 35, 9 is no
// position of the list and gives 3, and a deleted row is reported, recreated and stored as 0.
TEST_F(FrmConfiguracionTambo, AMissingOrUnreadableValueLoadsItsDefault) {
  Guardar_Valor(QStringLiteral("Celo Posparto"), QStringLiteral("abc"));
  Guardar_Valor(QStringLiteral("Tipo Ordeñe"), QStringLiteral("9"));
  Ejecutar(QStringLiteral("DELETE FROM Valores_Configuracion WHERE Nombre_Valor = 'Tipo Control'"));
  ScriptedDialogs d;
  // Queued before the window is built, because the missing row is reported during loading.
  d.Expect(DialogKind::MessageBox, kEliminado, vb::vbOK);
  frmConfiguracion_Tambo f;
  ASSERT_TRUE(f.Cargado());
  EXPECT_EQ(f.Campo(QStringLiteral("Celo_Posparto"))->text(), QStringLiteral("35"));
  EXPECT_EQ(f.Lista(QStringLiteral("Tipo_Ordene"))->currentIndex(), 3);
  EXPECT_EQ(f.Lista(QStringLiteral("Tipo_Control"))->currentText(), QStringLiteral("Mensual Completo"));
  EXPECT_EQ(Guardado(QStringLiteral("Tipo Control")), QStringLiteral("0"));
}

// Follows one switch through off, save and on again. What is kept is the edited 250000 and not the
// 300000 that was loaded, and it is written even though the box is blank at that moment.
TEST_F(FrmConfiguracionTambo, SwitchesKeepTheirFieldsValuesWhileOff) {
  Guardar_Valor(QStringLiteral("Análisis Células Somáticas Si/No"), QStringLiteral("1"));
  Guardar_Valor(QStringLiteral("Tipo Muestra Células Somáticas"), QStringLiteral("2"));
  frmConfiguracion_Tambo f;
  QLineEdit* recuento = f.Campo(QStringLiteral("Recuento_Alto"));
  QComboBox* tipo = f.Lista(QStringLiteral("Tipo_Muestra_Cel_Som"));
  EXPECT_EQ(recuento->text(), QStringLiteral("300000"));
  recuento->setText(QStringLiteral("250000"));
  // The signal is emitted directly, so the window need not be shown to receive a mouse click.
  emit f.Si_No(QStringLiteral("Cel_Som_No"))->Click();
  EXPECT_TRUE(recuento->text().isEmpty());
  EXPECT_FALSE(recuento->isEnabledTo(f.Contenedor[0]));
  EXPECT_EQ(tipo->currentIndex(), -1);
  EXPECT_EQ(f.Si_No(QStringLiteral("Cel_Som_No"))->SpecialEffect(), 6);
  f.cmdAceptar_Click();  // an empty high count is not asked while off
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(Guardado(QStringLiteral("Recuento Alto")), QStringLiteral("250000"));
  EXPECT_EQ(Guardado(QStringLiteral("Tipo Muestra Células Somáticas")), QStringLiteral("2"));
  EXPECT_EQ(Guardado(QStringLiteral("Análisis Células Somáticas Si/No")), QStringLiteral("0"));
  // Accepting does not discard the kept values: switching on again in the same window brings back
  // both the count and the list position.
  emit f.Si_No(QStringLiteral("Cel_Som_Si"))->Click();
  EXPECT_EQ(recuento->text(), QStringLiteral("250000"));
  EXPECT_EQ(tipo->currentIndex(), 2);
}

TEST_F(FrmConfiguracionTambo, SwitchesOfAPageNotShownKeepTheirValuesToo) {
  Guardar_Valor(QStringLiteral("Examen Puerperio Si/No"), QStringLiteral("1"));
  Guardar_Valor(QStringLiteral("Examen Puerperio Vacas Problema"), QStringLiteral("0"));
  Guardar_Valor(QStringLiteral("Examen Preservicio Vaquillonas Si/No"), QStringLiteral("1"));
  frmConfiguracion_Tambo f;
  QLineEdit* vacas = f.Campo(QStringLiteral("Exa_Puerp_Vacas"));
  EXPECT_TRUE(f.Casilla(QStringLiteral("Exa_Puerp_SiNo"))->isChecked());
  // A stored 0 shows as an empty box here even with the switch on. An empty text therefore does
  // not prove that a field is off, and Apagado has to be asked.
  EXPECT_TRUE(vacas->text().isEmpty());
  EXPECT_FALSE(interruptores::Apagado(vacas));
  QLineEdit* edad = f.Campo(QStringLiteral("Exa_Preserv_Vaq_Edad"));
  EXPECT_EQ(edad->text(), QStringLiteral("15"));
  // The fields below are on another page, so their switch is operated while that page is hidden.
  ASSERT_EQ(f.SSTab1->currentIndex(), 0);
  f.Casilla(QStringLiteral("Exa_Preserv_Vaq_SiNo"))->setChecked(false);
  EXPECT_TRUE(edad->text().isEmpty());
  // This label is shown only while the switch is off. isHidden() reads the label's own state,
  // which stays meaningful although its page is not in front.
  EXPECT_FALSE(f.Rotulo(QStringLiteral("lblLabels(42)"))->isHidden());
  f.Casilla(QStringLiteral("Exa_Preserv_Vaq_SiNo"))->setChecked(true);
  EXPECT_EQ(edad->text(), QStringLiteral("15"));
  EXPECT_TRUE(f.Rotulo(QStringLiteral("lblLabels(42)"))->isHidden());
}

// Enter moves to the next field that can be used, passing over those of switches that are off and
// turning the page when the current one has no more.
TEST_F(FrmConfiguracionTambo, EnterWalksTheChainAcrossPagesAndCtrlTabWraps) {
  frmConfiguracion_Tambo f;
  Mostrar(f);
  EXPECT_TRUE(f.Casilla(QStringLiteral("Analisis_Grasa_SiNo"))->hasFocus());
  f.Casilla(QStringLiteral("Analisis_Cel_Som_SiNo"))->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), f.Lista(QStringLiteral("Tipo_Muestra_Grasa")));
  // The remaining sample lists are disabled under the defaults, so Enter goes from the fat list
  // straight to the first switch of page 1.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(f.SSTab1->currentIndex(), 1);
  EXPECT_EQ(QApplication::focusWidget(), f.Casilla(QStringLiteral("Exa_Puerp_SiNo")));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), f.Casilla(QStringLiteral("Exa_Preserv_Vaq_SiNo")));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), f.Campo(QStringLiteral("txtDiasNoCeloVN")));
  f.Campo(QStringLiteral("Vaca_Repetidora"))->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(f.SSTab1->currentIndex(), 2);
  EXPECT_EQ(QApplication::focusWidget(), f.Campo(QStringLiteral("Secado_Prenez")));
  // The page that was left is disabled, which keeps its fields from taking the focus while another
  // page is in front.
  EXPECT_FALSE(f.Contenedor[1]->isEnabled());
  f.SSTab1->setCurrentIndex(3);
  // The shortcut's signal is fired directly. From page 3, the last one, it has to wrap to page 0
  // and focus its first field.
  for (QShortcut* s : f.findChildren<QShortcut*>())
    if (s->key() == QKeySequence(Qt::CTRL | Qt::Key_Tab)) emit s->activated();
  EXPECT_EQ(f.SSTab1->currentIndex(), 0);
  EXPECT_EQ(QApplication::focusWidget(), f.Casilla(QStringLiteral("Analisis_Grasa_SiNo")));
}

// 24 lies just below the range of 25 to 45 days. It is a question and not a refusal: No returns to
// the field, while Yes lets the value be saved.
TEST_F(FrmConfiguracionTambo, VisitIntervalUnderOfficialRecordingIsAskedAndKeptOnYes) {
  Control_Lechero_Oficial = true;
  frmConfiguracion_Tambo f;
  Mostrar(f);
  {
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, QStringLiteral("entre 25 y 45 días"), vb::vbNo);
    Escribir_Y_Salir(f, "Periodicidad_Visita", QStringLiteral("24"), "Tipo_Ordene");
    ASSERT_TRUE(WaitUntil([&] { return d.Remaining() == 0; }));
    EXPECT_TRUE(WaitUntil([&] { return f.Campo(QStringLiteral("Periodicidad_Visita"))->hasFocus(); }));
    EXPECT_EQ(f.SSTab1->currentIndex(), 3);
  }
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox, QStringLiteral("entre 25 y 45 días"), vb::vbYes);
  // Accept asks again about the 24 left in the box, since the earlier answer was No. This time Yes
  // lets the save go through.
  f.cmdAceptar_Click();
  EXPECT_EQ(f.result(), QDialog::Accepted);
  EXPECT_EQ(Guardado(QStringLiteral("Periodicidad Visita")), QStringLiteral("24"));
}

TEST_F(FrmConfiguracionTambo, OfficialRecordingQuestionsUndoTheChoiceOnNo) {
  Control_Lechero_Oficial = true;
  frmConfiguracion_Tambo f;
  Mostrar(f);
  QCheckBox* grasa = f.Casilla(QStringLiteral("Analisis_Grasa_SiNo"));
  QComboBox* muestra = f.Lista(QStringLiteral("Tipo_Muestra_Grasa"));
  QComboBox* control = f.Lista(QStringLiteral("Tipo_Control"));
  {
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, QStringLiteral("La muestra simple no es eceptada"), vb::vbNo);
    muestra->setFocus();
    // The question comes on leaving the list, not on choosing. No puts back position 1 and returns
    // the focus to the list.
    muestra->setCurrentIndex(3);
    grasa->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return d.Remaining() == 0 && muestra->hasFocus(); }));
    EXPECT_EQ(muestra->currentIndex(), 1);
  }
  {
    ScriptedDialogs d;
    d.Expect(DialogKind::MessageBox, QStringLiteral("el análisis de grasa butirosa es obligatorio"), vb::vbNo);
    grasa->setFocus();
    // Switching fat off also empties its sample list, so answering No has to restore both the tick
    // and position 1.
    grasa->setChecked(false);
    f.Casilla(QStringLiteral("Analisis_Proteinas_SiNo"))->setFocus();
    ASSERT_TRUE(WaitUntil([&] { return d.Remaining() == 0; }));
    EXPECT_TRUE(grasa->isChecked());
    EXPECT_EQ(muestra->currentIndex(), 1);
  }
  f.SSTab1->setCurrentIndex(3);
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox, QStringLiteral("El control alternado no es oficial"), vb::vbNo);
  control->setFocus();
  control->setCurrentIndex(1);
  f.Lista(QStringLiteral("N_Ordenes"))->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return d.Remaining() == 0; }));
  EXPECT_EQ(control->currentIndex(), 0);
  // Unlike the sample list, the undone control type does not pull the focus back; it stays where
  // the user went.
  EXPECT_TRUE(f.Lista(QStringLiteral("N_Ordenes"))->hasFocus());
}

// The setting is written at each click and not on closing, so both states can be read while the
// notice is still open.
TEST_F(FrmConfiguracionTambo, TheNoticeStoresItsBoxAtEveryChange) {
  frmAviso_Conf_Tambo a;
  EXPECT_EQ(a.windowTitle(), QStringLiteral("Aviso de configuración de tambos"));
  EXPECT_TRUE(a.lbl->text().endsWith(QStringLiteral("(Menú General, Tambos, Botón Modificar datos).")));
  const auto guardado = [] {
    return vb::GetSetting(QStringLiteral("General"), QStringLiteral("Mostrar_Mensaje_Conf_Tambos"));
  };
  a.chkNoMostrar->click();
  EXPECT_EQ(guardado(), QStringLiteral("1"));
  a.chkNoMostrar->click();
  EXPECT_EQ(guardado(), QStringLiteral("0"));
}

TEST_F(FrmConfiguracionTambo, TheGeneralSettingsButtonShowsTheNoticeThenTheWindow) {
  QStringList abiertas;
  QTimer cerrar;
  // Each button click blocks until its modal windows close. The timer keeps firing inside their
  // event loops, notes the name of the window in front and rejects it; without it the test would
  // hang.
  QObject::connect(&cerrar, &QTimer::timeout, [&] {
    if (QWidget* w = QApplication::activeModalWidget()) {
      abiertas << w->objectName();
      // Ticking the box stores the wish not to see the notice again, so the second click opens
      // only the settings window. That gives three names and not four.
      if (auto* a = qobject_cast<frmAviso_Conf_Tambo*>(w)) a->chkNoMostrar->setChecked(true);
      static_cast<QDialog*>(w)->reject();
    }
  });
  cerrar.start(20);
  frmConfiguracion g;
  g.cmdConf_Tambos_Click();
  g.cmdConf_Tambos_Click();
  EXPECT_EQ(abiertas, (QStringList{QStringLiteral("frmAviso_Conf_Tambo"), QStringLiteral("frmConfiguracion_Tambo"),
                                   QStringLiteral("frmConfiguracion_Tambo")}));
  EXPECT_TRUE(Registros(34).isEmpty());
}

TEST_F(FrmConfiguracionTambo, CancelClosesWithoutAWarningForARefusedValue) {
  frmConfiguracion_Tambo f;
  Mostrar(f);
  f.SSTab1->setCurrentIndex(1);
  QLineEdit* repetidora = f.Campo(QStringLiteral("Vaca_Repetidora"));
  repetidora->setFocus();
  // 1 is below the lowest accepted value, so leaving the field in the ordinary way would raise a
  // message.
  repetidora->setText(QStringLiteral("1"));
  // A full mouse click is needed: its press marks the window as cancelling, so the exit check of
  // the field is skipped, and its release closes the window.
  QTest::mouseClick(f.cmdCancelar, Qt::LeftButton);
  EXPECT_TRUE(WaitUntil([&] { return !f.isVisible(); }));
  EXPECT_EQ(f.result(), QDialog::Rejected);
  EXPECT_EQ(Guardado(QStringLiteral("Vaca Repetidora")), QStringLiteral("3"));
  EXPECT_TRUE(Registros(34).isEmpty());
}

}  // namespace
