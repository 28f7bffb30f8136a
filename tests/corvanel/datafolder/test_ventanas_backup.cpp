// The backup window in its three modes and the settings window of the
// custom reminder frequency, driven headless with scripted dialogs.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include "common/controls/command_button.h"
#include "common/controls/up_down.h"
#include "common/platform/settings_store.h"
#include "common/platform/units.h"
#include "corvanel/base/carpeta_datos.h"
#include "corvanel/datafolder/contadores_backup.h"
#include "corvanel/datafolder/copia_seguridad.h"
#include "corvanel/datafolder/frmBackup.h"
#include "corvanel/datafolder/frmPersonalizacion_Aviso_Backup.h"
#include "tests/corvanel/base/base_prueba.h"
#include "tests/corvanel/datafolder/red_prueba.h"
#include "test_support.h"

namespace {

using platform::DialogKind;
using testing_support::ScriptedDialogs;

// Opens the backup window and the reminder-frequency window, works them through their own controls
// and compares what they show and store. VentanaBackup gives frmBackup a work database, emptied
// settings and counting hooks in place of the session's, so a test can tell when the window would
// start the next session. Settings are written before Abrir, since the window takes its texts from
// them as it opens, and a ScriptedDialogs must be in place before the press that asks for a
// dialog. PersonalizacionAviso needs no database: its window works on one settings section.
// Passing true to setValue of a command button presses it.
const QString kGeneral = QStringLiteral("General");

class VentanaBackup : public prueba_bases::BaseTrabajo {
 protected:
  // Settings are emptied here because they outlive a test: a date left by one would show in the
  // next window. The hooks in force are kept in anteriores_ before being replaced, and the new
  // ones hold `this`, so they must be gone before the fixture is.
  void SetUp() override {
    BaseTrabajo::SetUp();
    prueba_red::Red_De_Prueba();
    vb::DeleteSetting(kGeneral);
    vb::DeleteSetting(Aviso_Backup::kSeccion);
    anteriores_ = frmBackup::Ganchos_Sesion;
    frmBackup::Ganchos_Sesion = {[this] { ++esperas_; }, {}, [this] { ++sesiones_; }};
  }
  // A test that ended early may leave its window open; it is deleted with the hooks emptied, so
  // that its end counts nothing. A window that deleted itself has left ventana_ null and is not
  // deleted twice. The rest undoes SetUp from last to first, the database going last.
  void TearDown() override {
    if (ventana_) {
      frmBackup::Ganchos_Sesion = {};
      delete ventana_;
    }
    frmBackup::Ganchos_Sesion = anteriores_;
    prueba_red::Fin_Red_De_Prueba();
    BaseTrabajo::TearDown();
  }

  frmBackup* Abrir(qint16 tipo) {
    ventana_ = frmBackup::Mostrar(tipo);
    return ventana_;
  }
  // y() counts from the parent, so a control inside a container is measured from the container's
  // top. Twips are the unit of the expected positions: at 96 dpi a pixel is 15 of them, and 5715
  // is pixel 381.
  static int TopTwips(const QWidget* w) { return platform::PixelsToTwipsY(w->y()); }

  QPointer<frmBackup> ventana_;
  int esperas_ = 0;
  int sesiones_ = 0;

 private:
  frmBackup::Ganchos anteriores_;
};

TEST_F(VentanaBackup, EachModeShowsItsPart) {
  struct Caso {
    qint16 tipo;
    bool general, verRestablecer, restablecerHabilitado;
  };
  // Mode 0 has the backup part with the button that unfolds the restore part, 1 the restore part
  // alone, ready to use, and 2 the backup part alone.
  for (const Caso& c : {Caso{0, true, true, false}, Caso{1, false, true, true}, Caso{2, true, false, false}}) {
    SCOPED_TRACE(c.tipo);
    frmBackup* v = Abrir(c.tipo);
    EXPECT_EQ(v->windowTitle(), QStringLiteral("Copia de seguridad Corvanelo"));
    EXPECT_EQ(v->picContenedorGeneral->isVisible(), c.general);
    // isVisibleTo asks whether the button would show if the container did: in mode 1 the container
    // is hidden and the answer is still true, where isVisible would say false.
    EXPECT_EQ(v->cmdVerRestablecer->isVisibleTo(v->picContenedorGeneral), c.verRestablecer);
    EXPECT_EQ(v->cmdRestablecer->isEnabled(), c.restablecerHabilitado);
    EXPECT_FALSE(v->lblSeleccionar->isVisible());
    EXPECT_FALSE(v->pgb1->isVisible());
    EXPECT_LT(v->Alto_Ventana(), 6000);
    // Cut 250 twips below the close button.
    EXPECT_NEAR(platform::PixelsToTwipsY(v->height()), TopTwips(v->cmdCerrar) + platform::PixelsToTwipsY(v->cmdCerrar->height()) + 250, 30);
    if (c.tipo == 1) {
      EXPECT_EQ(TopTwips(v->picContenedorRestablecer), 105);
      EXPECT_EQ(TopTwips(v->pgb1), 1710);
    }
    delete ventana_;
  }
}

// The same button unfolds and folds the restore part, 6000 twips parting the short window from the
// tall one. The reasons behave as radio buttons that can also be cleared: clicking 0 after 2
// unticks 2 and leaves Restablecer enabled, clicking 0 again leaves none and disables it.
TEST_F(VentanaBackup, TheRestoreSectionOpensAndClosesAndOneReasonAtATimeEnablesTheButton) {
  frmBackup* v = Abrir(0);
  v->cmdVerRestablecer->setValue(true);
  EXPECT_GE(v->Alto_Ventana(), 6000);
  EXPECT_EQ(TopTwips(v->cmdCerrar), 5715);
  EXPECT_TRUE(v->lblSeleccionar->isVisible());
  EXPECT_TRUE(v->chkConfirmacion[4]->isVisible());
  EXPECT_TRUE(v->cmdRestablecer->isVisible());

  v->chkConfirmacion[2]->click();
  EXPECT_TRUE(v->cmdRestablecer->isEnabled());
  v->chkConfirmacion[0]->click();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(v->chkConfirmacion[i]->isChecked(), i == 0) << i;
  EXPECT_TRUE(v->cmdRestablecer->isEnabled());
  v->chkConfirmacion[0]->click();
  EXPECT_FALSE(v->cmdRestablecer->isEnabled());

  v->chkConfirmacion[3]->click();
  v->cmdVerRestablecer->setValue(true);
  EXPECT_LT(v->Alto_Ventana(), 6000);
  EXPECT_FALSE(v->chkConfirmacion[3]->isChecked());
  EXPECT_FALSE(v->cmdRestablecer->isEnabled());
  EXPECT_FALSE(v->lblSeleccionar->isVisible());
  EXPECT_EQ(v->cmdCerrar->y(), v->cmdVerRestablecer->y());
}

TEST_F(VentanaBackup, TheLastBackupTexts) {
  testing_support::FixedShortDatePattern patron(QStringLiteral("dd/MM/yyyy"));
  struct Caso {
    const char* fecha;
    const char* discos;
    qint16 tipo;
    const char* texto;
    const char* ayuda;
  };
  // A null date or disc count is not stored at all. A text that is no date counts as no backup, a
  // count of 0 is left out of the tooltip, and mode 1, without the backup part, puts everything in
  // the tooltip of its explanation. The year is stored with four digits and shown with two.
  const Caso casos[] = {
      {nullptr, nullptr, 0, "", ""},
      {"no es fecha", nullptr, 0, "", ""},
      {nullptr, nullptr, 1, "", "No se realizaron copias de seguridad hasta la fecha"},
      {"15/03/2024", "0", 2, "Último backup realizado el 15/03/24", "Lugar del último backup: '/respaldos'"},
      {"15/03/2024", "3", 0, "Último backup realizado el 15/03/24",
       "Lugar del último backup: '/respaldos', cantidad de disquets: 3"},
      {"15/03/2024", "0", 1, "",
       "Último backup realizado el 15/03/24, Lugar del último backup: '/respaldos'"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    // Without this a case with a null field would find the value of the case before: the third
    // would read "no es fecha".
    vb::DeleteSetting(kGeneral);
    vb::SaveSetting(kGeneral, Copia_Seguridad::kRuta_Backup, QStringLiteral("/respaldos"));
    if (c.fecha) vb::SaveSetting(kGeneral, Copia_Seguridad::kFecha_Ultimo_Backup, QString::fromUtf8(c.fecha));
    if (c.discos) vb::SaveSetting(kGeneral, Copia_Seguridad::kCantidad_Discos, QString::fromUtf8(c.discos));
    frmBackup* v = Abrir(c.tipo);
    if (c.tipo == 1) {
      EXPECT_EQ(v->lblExplicacionRestablecer->toolTip(), QString::fromUtf8(c.ayuda));
    } else {
      EXPECT_EQ(v->lblUltimoBackup->text(), QString::fromUtf8(c.texto));
      EXPECT_EQ(v->lblUltimoBackup->toolTip(), QString::fromUtf8(c.ayuda));
    }
    delete ventana_;
  }
}

TEST_F(VentanaBackup, ABackupFromTheWindowShowsItsDateAndClosingStartsTheNextSession) {
  testing_support::FixedShortDatePattern patron(QStringLiteral("dd/MM/yy"));
  testing_support::TempFolder destino;
  frmBackup* v = Abrir(2);
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::Folder, QStringLiteral("Seleccione la carpeta donde hacer el backup:"), vb::vbOK,
                    destino.path())
        .Expect(DialogKind::MessageBox, QStringLiteral("La copia de seguridad se grabó correctamente"), vb::vbOK);
    v->cmdBackup->setValue(true);
  }
  EXPECT_TRUE(v->isEnabled());
  EXPECT_FALSE(v->pgb1->isVisible());
  EXPECT_EQ(v->lblUltimoBackup->text(), QStringLiteral("Último backup realizado el ") +
                                           vb::GetSetting(kGeneral, Copia_Seguridad::kFecha_Ultimo_Backup));
  EXPECT_EQ(sesiones_, 0);
  v->cmdCerrar->setValue(true);
  EXPECT_EQ(esperas_, 1);
  EXPECT_EQ(sesiones_, 1);
  // The window deletes itself through the event loop after closing, so the pointer is waited for;
  // `v` must not be used from here on.
  testing_support::WaitUntil([&] { return ventana_.isNull(); });
  EXPECT_TRUE(ventana_.isNull());
}

TEST_F(VentanaBackup, ARestoreInTheRestoreOnlyModeClosesTheWindowByItself) {
  if (testing_support::En_Servidor()) GTEST_SKIP() << "quita el archivo";
  testing_support::TempFolder destino;
  {
    ScriptedDialogs dialogos;
    dialogos.Answer(vb::vbOK, destino.path()).Answer(vb::vbOK);
    ASSERT_TRUE(Copia_Seguridad::Realizar_Backup());
  }
  // With the file gone, the check at the end can pass only if the restore wrote it again.
  ASSERT_TRUE(QFile::remove(Funciones::Ruta_Base_Trabajo()));
  frmBackup* v = Abrir(1);
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, QStringLiteral("¿Acepta que desea restablecer"), vb::vbOK)
        .Expect(DialogKind::Folder, QStringLiteral("Seleccione la carpeta donde se encuentra el backup:"), vb::vbOK,
                destino.path())
        .Expect(DialogKind::MessageBox, QStringLiteral("se restableció correctamente"), vb::vbOK);
    v->cmdRestablecer->setValue(true);
  }
  EXPECT_EQ(sesiones_, 1);
  testing_support::WaitUntil([&] { return ventana_.isNull(); });
  EXPECT_TRUE(ventana_.isNull());
  EXPECT_TRUE(QFileInfo::exists(Funciones::Ruta_Base_Trabajo()));
}

class PersonalizacionAviso : public ::testing::Test {
 protected:
  void SetUp() override { vb::DeleteSetting(Aviso_Backup::kSeccion); }
  static QString Valor(const QString& clave) {
    return vb::GetSetting(Aviso_Backup::kSeccion, clave, QStringLiteral("(falta)"));
  }
};

TEST_F(PersonalizacionAviso, ShowsTheDefaultsAndAcceptsWhatWasTyped) {
  frmPersonalizacion_Aviso_Backup v;
  EXPECT_EQ(v.windowTitle(), QStringLiteral("Personalización de la frecuencia del  aviso de backup"));
  EXPECT_EQ(v.txtCambiosAnimales->text(), QStringLiteral("5"));
  EXPECT_EQ(v.txtEventos->text(), QStringLiteral("3"));
  EXPECT_EQ(v.txtControles->text(), QStringLiteral("1"));
  EXPECT_EQ(v.txtLimite->text(), QStringLiteral("300"));
  EXPECT_EQ(v.txtLimite->maxLength(), 4);
  EXPECT_EQ(v.txtEventos->maxLength(), 2);

  // Digits only; the backspace is dropped too.
  v.txtControles->clear();
  // Of "a0-7x" the 0 and the 7 stay, the zero in front included; a backspace obeyed would leave
  // "0".
  QTest::keyClicks(v.txtControles, QStringLiteral("a0-7x"));
  QTest::keyClick(v.txtControles, Qt::Key_Backspace);
  EXPECT_EQ(v.txtControles->text(), QStringLiteral("07"));
  // Each arrow moves its own box within its range.
  v.updLimite->Subir();
  EXPECT_EQ(v.txtLimite->text(), QStringLiteral("310"));
  // 99 is the top of this range: the arrow neither passes it nor goes round to the bottom.
  v.txtCambiosAnimales->setText(QStringLiteral("99"));
  v.updCambiosAnimales->Subir();
  EXPECT_EQ(v.txtCambiosAnimales->text(), QStringLiteral("99"));
  v.updEventos->Bajar();
  EXPECT_EQ(v.txtEventos->text(), QStringLiteral("2"));

  v.cmdAceptar->setValue(true);
  EXPECT_EQ(v.result(), QDialog::Accepted);
  EXPECT_EQ(Valor(Aviso_Backup::kPersonalizadoAnimales), QStringLiteral("99"));
  EXPECT_EQ(Valor(Aviso_Backup::kPersonalizadoEventos), QStringLiteral("2"));
  EXPECT_EQ(Valor(Aviso_Backup::kPersonalizadoProduccion), QStringLiteral("07"));
  EXPECT_EQ(Valor(Aviso_Backup::kPersonalizadoLimite), QStringLiteral("310"));
}

// Accepting checks the boxes before writing, so one empty box keeps the filled ones out of the
// settings too. The number of a case is the box's place in `cajas`.
TEST_F(PersonalizacionAviso, AnEmptyBoxIsNamedAndNothingIsWritten) {
  const QList<std::pair<int, QString>> casos{{1, QStringLiteral("Falta ingresar valor de Eventos")},
                                             {0, QStringLiteral("Falta ingresar valor de Animales")},
                                             {3, QStringLiteral("Falta ingresar el límite")}};
  for (const auto& [vacia, mensaje] : casos) {
    frmPersonalizacion_Aviso_Backup v;
    const std::array<QLineEdit*, 4> cajas{v.txtCambiosAnimales, v.txtEventos, v.txtControles, v.txtLimite};
    cajas[vacia]->clear();
    ScriptedDialogs dialogos;
    dialogos.Expect(DialogKind::MessageBox, mensaje, vb::vbOK);
    v.cmdAceptar->setValue(true);
    // 0x70 keeps the bits of the message-box flags that choose the icon; vbExclamation is 0x30.
    EXPECT_EQ(dialogos.Seen().at(0).flags & 0x70, vb::vbExclamation);
    EXPECT_TRUE(vb::GetAllSettings(Aviso_Backup::kSeccion).isEmpty());
  }
  frmPersonalizacion_Aviso_Backup v;
  v.cmdCancelar->setValue(true);
  EXPECT_EQ(v.result(), QDialog::Rejected);
  EXPECT_TRUE(vb::GetAllSettings(Aviso_Backup::kSeccion).isEmpty());
}

}  // namespace

namespace {

// Shows the windows for a person or a screenshot to look at (run by hand
// under a real display, with CORVANEL_MIRAR_MS the time each stays up).
TEST_F(VentanaBackup, DISABLED_ShowTheWindowsToLookAt) {
  // An unset variable gives 0, and the windows would go by without staying up.
  const int ms = qEnvironmentVariableIntValue("CORVANEL_MIRAR_MS");
  vb::SaveSetting(kGeneral, Copia_Seguridad::kFecha_Ultimo_Backup, QStringLiteral("15/03/24"));
  for (qint16 tipo : {0, 1}) {
    frmBackup* v = Abrir(tipo);
    if (tipo == 0) v->cmdVerRestablecer->setValue(true);
    QTest::qWait(ms);
    delete ventana_;
  }
  frmPersonalizacion_Aviso_Backup p;
  p.show();
  QTest::qWait(ms);
}

}  // namespace
