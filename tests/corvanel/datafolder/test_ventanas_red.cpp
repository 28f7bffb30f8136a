// The network-error window and the network set-up wizard, headless, with
// the simulated network and scripted message boxes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include "common/controls/command_button.h"
#include "common/platform/settings_store.h"
#include "common/platform/system_facts.h"
#include "common/platform/units.h"
#include "corvanel/datafolder/MRed.h"
#include "corvanel/datafolder/frmAsistenteConfiguracionRed.h"
#include "corvanel/datafolder/frmErrorDeRed.h"
#include "tests/corvanel/base/base_prueba.h"
#include "tests/corvanel/datafolder/red_simulada.h"
#include "test_support.h"

namespace {

using platform::DialogKind;
using red_prueba::RedSimulada;
using testing_support::ScriptedDialogs;

// ---- The network-error window.

class VentanaErrorRed : public ::testing::Test {
 protected:
  frmErrorDeRed* Abrir(long cual, const QString& servidor = QStringLiteral("establo")) {
    ventana_.uCualMensaje = cual;
    ventana_.uServer = servidor;
    ventana_.Form_Load();
    ventana_.show();
    return &ventana_;
  }
  // Whether the control lies inside the window as it is now.
  bool A_La_Vista(const QWidget* w) const {
    return w->isVisibleTo(&ventana_) && w->geometry().bottom() < ventana_.height();
  }
  frmErrorDeRed ventana_;
};

TEST_F(VentanaErrorRed, KindFiveOffersOnlyRetryAndExitAndItsCloseBoxAnswersOne) {
  frmErrorDeRed* v = Abrir(5);
  EXPECT_EQ(v->windowTitle(), QStringLiteral("Corvanelo - Error de red"));
  EXPECT_EQ(v->lblMensaje->text(), QStringLiteral("La máquina establo no está accesible."));
  EXPECT_TRUE(A_La_Vista(v->cmdReintentar));
  EXPECT_TRUE(A_La_Vista(v->cmdSalir));
  EXPECT_FALSE(A_La_Vista(v->chkMasOpciones));
  EXPECT_FALSE(A_La_Vista(v->cmdConfigurar));
  EXPECT_FALSE(A_La_Vista(v->cmdBuscarEnTodaLaRed));
  EXPECT_EQ(v->uBotonPresionado, 0);
  v->close();
  EXPECT_EQ(v->uBotonPresionado, 1);
}

TEST_F(VentanaErrorRed, KindThreeOpensWithMoreOptionsAndTheSearch) {
  frmErrorDeRed* v = Abrir(3);
  EXPECT_TRUE(v->lblMensaje->text().startsWith(
      QStringLiteral("No se encontró la carpeta compartida de Corvanelo en la máquina establo. Es posible")));
  EXPECT_TRUE(v->chkMasOpciones->isChecked());
  EXPECT_EQ(v->chkMasOpciones->toolTip(), QStringLiteral("Menos opciones"));
  EXPECT_EQ(v->Alto(), 2300 + 700 + 500);
  EXPECT_TRUE(A_La_Vista(v->cmdConfigurar));
  EXPECT_TRUE(A_La_Vista(v->cmdBuscarEnTodaLaRed));
  v->cmdBuscarEnTodaLaRed->setValue(true);
  EXPECT_EQ(v->uBotonPresionado, 4);
  EXPECT_FALSE(v->isVisible());
}

TEST_F(VentanaErrorRed, KindFourShowsTheSearchOnlyWithMoreOptions) {
  frmErrorDeRed* v = Abrir(4);
  EXPECT_EQ(v->lblMensaje->text(), QStringLiteral("No se encontró la máquina establo conectada en red."));
  EXPECT_FALSE(A_La_Vista(v->cmdBuscarEnTodaLaRed));
  const int alto = v->height();
  v->chkMasOpciones->click();
  EXPECT_TRUE(A_La_Vista(v->cmdBuscarEnTodaLaRed));
  EXPECT_TRUE(A_La_Vista(v->cmdConfigurar));
  EXPECT_EQ(v->chkMasOpciones->toolTip(), QStringLiteral("Menos opciones"));
  v->chkMasOpciones->click();
  EXPECT_EQ(v->height(), alto);
  EXPECT_EQ(v->chkMasOpciones->toolTip(), QStringLiteral("Más opciones"));
  v->cmdReintentar->setValue(true);
  EXPECT_EQ(v->uBotonPresionado, 2);
}

TEST_F(VentanaErrorRed, ConfiguringAwayFromClientAnswersLocalData) {
  RedSimulada red;
  Modo_Red = 2;
  frmErrorDeRed* v = Abrir(1, QString());
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox, QStringLiteral("El programa funcrionará con la base de datos local"), vb::vbOK);
  // The wizard: "No usar en red" and Terminar.
  QTimer::singleShot(0, [] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* a = qobject_cast<frmAsistenteConfiguracionRed*>(w)) {
        EXPECT_EQ(a->txtCarpetaDatos->text(), QString());
        a->optNoUsarEnRed->setChecked(true);
        a->cmdTerminar->setValue(true);
      }
    }
  });
  v->cmdConfigurar->setValue(true);
  EXPECT_EQ(Modo_Red, 0);
  EXPECT_EQ(v->uBotonPresionado, 3);
  Modo_Red = 0;
}

// ---- The set-up wizard.

class Asistente : public prueba_bases::BaseTrabajo {
 protected:
  void SetUp() override {
    BaseTrabajo::SetUp();
    vb::DeleteSetting(QStringLiteral("Inicio"));
    vb::DeleteSetting(QStringLiteral("General"));
    anterior_ = MRed::Fijar_Comprobacion_Administrador([this] { return administrador_; });
  }
  void TearDown() override {
    MRed::Fijar_Comprobacion_Administrador(anterior_);
    Modo_Red = 0;
    BaseTrabajo::TearDown();
  }
  frmAsistenteConfiguracionRed* Abrir(long modo) {
    Modo_Red = modo;
    asistente_ = std::make_unique<frmAsistenteConfiguracionRed>(Funciones::Carpeta_Datos());
    asistente_->show();
    return asistente_.get();
  }

  RedSimulada red_;
  bool administrador_ = true;
  std::unique_ptr<frmAsistenteConfiguracionRed> asistente_;

 private:
  MRed::Comprobacion_Administrador anterior_;
};

TEST_F(Asistente, ClientModeOpensAtStepOneWithoutWarning) {
  frmAsistenteConfiguracionRed* a = Abrir(2);
  EXPECT_EQ(a->windowTitle(), QStringLiteral("Asistente de configuración de red"));
  EXPECT_EQ(a->Paso(), 1);
  EXPECT_TRUE(a->optUsarEnRed->isChecked());
  EXPECT_EQ(a->optUsarEnRed->text(), QStringLiteral("&Usar en red"));
  EXPECT_FALSE(a->cmdAtras->isEnabled());
  EXPECT_EQ(a->cmdAtras->Caption(), QStringLiteral("< &Atrás"));
  EXPECT_TRUE(a->cmdSiguiente->isEnabled());
  a->cmdSiguiente->setValue(true);
  EXPECT_EQ(a->Paso(), 2);
  EXPECT_TRUE(a->optCliente->isChecked());
  EXPECT_TRUE(a->cmdTerminar->isEnabled());
  EXPECT_FALSE(a->cmdSiguiente->isEnabled());
}

TEST_F(Asistente, SharingThenCancelDeletesTheShare) {
  frmAsistenteConfiguracionRed* a = Abrir(0);
  EXPECT_EQ(a->Paso(), 0);
  a->cmdSiguiente->setValue(true);
  a->optUsarEnRed->setChecked(true);
  a->cmdSiguiente->setValue(true);
  a->cmdSiguiente->setValue(true);
  ASSERT_EQ(a->Paso(), 3);
  EXPECT_EQ(a->txtCarpetaDatos->text(), Funciones::Carpeta_Datos());
  EXPECT_EQ(a->lblCompartidoSiNoPaso3->text(), QStringLiteral("No compartida"));
  a->cmdCompartirCarpeta->setValue(true);
  EXPECT_EQ(a->lblCompartidoSiNoPaso3->text(), QStringLiteral("Ya compartida"));
  EXPECT_FALSE(a->cmdCompartirCarpeta->isEnabled());
  EXPECT_TRUE(red_.locales.contains(MRed::kRecursoDatos));
  a->tmrPasoCarpeta_Timer();
  a->cmdCancelar->setValue(true);
  EXPECT_TRUE(red_.locales.isEmpty());
  EXPECT_EQ(red_.De(QStringLiteral("net")).last(), QStringLiteral("net usershare delete Da_corva"));
  EXPECT_FALSE(vb::GetSetting(QStringLiteral("General"), QStringLiteral("Uso_En_Red")).size());
  EXPECT_EQ(Modo_Red, 0);
}

TEST_F(Asistente, FinishingAsServerKeepsTheShareAndForgetsTheServerPath) {
  vb::SaveSetting(QStringLiteral("Inicio"), QStringLiteral("PathRed"), QStringLiteral("//establo/Da_corva/"));
  frmAsistenteConfiguracionRed* a = Abrir(0);
  a->cmdSiguiente->setValue(true);
  a->optUsarEnRed->setChecked(true);
  a->cmdSiguiente->setValue(true);
  a->cmdSiguiente->setValue(true);
  a->cmdCompartirCarpeta->setValue(true);
  a->cmdSiguiente->setValue(true);
  ASSERT_EQ(a->Paso(), 4);
  EXPECT_EQ(a->lblCompartidoSiNoPaso4->text(), QStringLiteral("Compartida"));
  a->cmdTerminar->setValue(true);
  EXPECT_TRUE(red_.locales.contains(MRed::kRecursoDatos));
  EXPECT_EQ(Modo_Red, 1);
  EXPECT_EQ(vb::GetSetting(QStringLiteral("General"), QStringLiteral("Uso_En_Red")), QStringLiteral("1"));
  EXPECT_EQ(vb::GetSetting(QStringLiteral("Inicio"), QStringLiteral("PathRed")), QString());
}

TEST_F(Asistente, UserOutsideTheSharingGroupIsToldHowWithoutAnyNetCall) {
  administrador_ = false;
  frmAsistenteConfiguracionRed* a = Abrir(1);
  a->cmdSiguiente->setValue(true);
  a->cmdSiguiente->setValue(true);
  ASSERT_EQ(a->Paso(), 3);
  red_.corridas.clear();
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox, QStringLiteral("agregue el usuario al grupo sambashare"), vb::vbOK);
  a->cmdCompartirCarpeta->setValue(true);
  EXPECT_TRUE(red_.corridas.isEmpty());
  // No request is waited for: no failure box follows.
  for (int i = 0; i < 12; ++i) a->tmrPasoCarpeta_Timer();
}

TEST_F(Asistente, FailedShareShowsTheFailureBoxAtTheTenthTick) {
  frmAsistenteConfiguracionRed* a = Abrir(1);
  a->cmdSiguiente->setValue(true);
  a->cmdSiguiente->setValue(true);
  red_.netPermitido = false;
  a->cmdCompartirCarpeta->setValue(true);
  for (int i = 0; i < 9; ++i) a->tmrPasoCarpeta_Timer();
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox,
           QStringLiteral("No se pudo compartir la carpeta, deberá hacerlo manualmente. Recuerde que el nombre del "
                          "recurso compartido debe ser \"Da_corva\" (sin las comillas)"),
           vb::vbOK);
  a->tmrPasoCarpeta_Timer();
  a->tmrPasoCarpeta_Timer();
}

TEST_F(Asistente, ChoosingClientWarnsAndCancelClosesWithNothingStored) {
  frmAsistenteConfiguracionRed* a = Abrir(1);
  a->cmdSiguiente->setValue(true);
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox, QStringLiteral("Ya hay una base de datos habilitada localmente"), vb::vbCancel);
  a->optCliente->setChecked(true);
  EXPECT_TRUE(a->optServidor->isChecked());
  EXPECT_FALSE(a->isVisible());
  EXPECT_EQ(a->result(), QDialog::Rejected);
  EXPECT_EQ(Modo_Red, 1);
  EXPECT_EQ(vb::GetSetting(QStringLiteral("General"), QStringLiteral("Uso_En_Red")), QString());
}

TEST_F(Asistente, DISABLED_ShowTheWindowsToLookAt) {
  frmAsistenteConfiguracionRed* a = Abrir(0);
  a->cmdSiguiente->setValue(true);
  a->optUsarEnRed->setChecked(true);
  a->cmdSiguiente->setValue(true);
  a->cmdSiguiente->setValue(true);
  frmErrorDeRed v;
  v.uCualMensaje = 3;
  v.uServer = QStringLiteral("establo.local");
  v.Form_Load();
  v.move(0, 0);
  v.show();
  a->move(500, 0);
  testing_support::WaitUntil([] { return false; }, 600000);
}

}  // namespace
