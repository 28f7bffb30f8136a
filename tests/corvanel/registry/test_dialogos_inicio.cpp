// The missing-database dialog and the short-date format check.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLocale>

#include "common/controls/command_button.h"
#include "common/platform/locale_settings.h"
#include "common/platform/settings_store.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/registry/frmError_Base.h"
#include "corvanel/registry/frmFormato_Fecha.h"
#include "test_support.h"

namespace {

using platform::DialogKind;
using testing_support::ScriptedDialogs;

// Thrown by the handler that SetUp installs, so a path that would end the program unwinds to the
// EXPECT_THROW around it and the test run goes on.
struct Fin {
  int codigo;
};

class FrmError_Base : public ::testing::Test {
 protected:
  void SetUp() override {
    vb::DeleteSetting(QStringLiteral("General"));
    // The handler is shared by the whole process: the call gives back the one in force, and
    // TearDown must put it back or later fixtures would get Fin thrown at them.
    anterior_ = Funciones::Fijar_Manejador_Terminar([](int codigo) { throw Fin{codigo}; });
  }
  void TearDown() override { Funciones::Fijar_Manejador_Terminar(anterior_); }

  Funciones::Manejador_Terminar anterior_;
};

TEST_F(FrmError_Base, WithoutABackupThereIsNoDateLine) {
  // The null pass stores nothing and must come first, while SetUp has just emptied the section;
  // the other two overwrite the same key with text that is no date.
  for (const char* guardado : {static_cast<const char*>(nullptr), "0", "no es fecha"}) {
    if (guardado) vb::SaveSetting(QStringLiteral("General"), QStringLiteral("Fecha_Ultimo_Backup"), QString::fromUtf8(guardado));
    frmError_Base f({});
    EXPECT_TRUE(f.lblUltimoBackup->isHidden());
    EXPECT_EQ(f.cmdCargar_Backup->Caption(), QStringLiteral("Cargar &desde un backup"));
    EXPECT_EQ(f.lblMensaje->text(), QStringLiteral("Error Grave - No se encuentra el archivo de la base de datos"));
  }
}

TEST_F(FrmError_Base, TheLastBackupDateIsShown) {
  vb::SaveSetting(QStringLiteral("General"), QStringLiteral("Fecha_Ultimo_Backup"), QStringLiteral("2015-03-05"));
  frmError_Base f({});
  EXPECT_FALSE(f.lblUltimoBackup->isHidden());
  // The setting holds year-month-day and the label shows day first with a two-digit year:
  // 2015-03-05 becomes 05/03/15.
  EXPECT_EQ(f.lblUltimoBackup->text(), QStringLiteral("Fecha ultimo backup: 05/03/15"));
  EXPECT_EQ(f.cmdCargar_Backup->Caption(), QStringLiteral("Cargar &desde el último Backup"));
}

TEST_F(FrmError_Base, RestoreHandsOverToTheBackupWindow) {
  int restauraciones = 0;
  // Made with new because the window goes away by itself once it has handed over; f must not be
  // used after the wait.
  auto* f = new frmError_Base([&] { ++restauraciones; });
  f->show();
  f->cmdCargar_Backup_Click();
  EXPECT_EQ(restauraciones, 1);
  EXPECT_FALSE(f->isVisible());
  testing_support::WaitUntil([] { return false; }, 20);  // lets the dialog go
}

TEST_F(FrmError_Base, SalirAndCtrlAltBEndTheProgram) {
  frmError_Base f({});
  EXPECT_THROW(f.cmdSalir_Click(), Fin);
  vb::SaveSetting(QStringLiteral("General"), QStringLiteral("Archivo_Base_Ya_Copiado"), QStringLiteral("1"));
  // The mask adds up: 2 is Ctrl, 4 is Alt, and 6 is both. Either key alone must neither throw Fin
  // nor touch the setting.
  f.Form_KeyDown(66, 2);  // Ctrl+B alone
  f.Form_KeyDown(66, 4);  // Alt+B alone
  EXPECT_EQ(vb::GetSetting(QStringLiteral("General"), QStringLiteral("Archivo_Base_Ya_Copiado")), QStringLiteral("1"));
  EXPECT_THROW(f.Form_KeyDown(66, 6), Fin);
  EXPECT_EQ(vb::GetSetting(QStringLiteral("General"), QStringLiteral("Archivo_Base_Ya_Copiado")), QStringLiteral("0"));
  EXPECT_THROW(f.reject(), Fin);  // the close box
}

class FrmFormato_Fecha : public ::testing::Test {
 protected:
  void SetUp() override {
    vb::DeleteSetting(QStringLiteral("General"));
    Formato_Fecha_Corta = QStringLiteral("d/M/yy");
  }
  void TearDown() override { Formato_Fecha_Corta = platform::ShortDatePattern(); }
  // As a member it is built before SetUp and destroyed after TearDown, so the fixed pattern covers
  // both.
  testing_support::FixedShortDatePattern patron_{QStringLiteral("d/M/yy")};
};

TEST_F(FrmFormato_Fecha, TheTextNamesThePatternInUse) {
  frmFormato_Fecha f;
  EXPECT_TRUE(f.lbl->text().endsWith(QStringLiteral("es 'd/M/yy'. ¿Qué desea hacer?")));
}

TEST_F(FrmFormato_Fecha, ChangeSetsTheProgramsPatternAndStoresNothing) {
  // Taken before the click, to show that the change stays inside the program and leaves the
  // system's own pattern as it was.
  const QString escritorio = QLocale::system().dateFormat(QLocale::ShortFormat);
  frmFormato_Fecha f;
  f.No_Mostrar->setChecked(true);
  ScriptedDialogs d;
  d.Expect(DialogKind::MessageBox, QStringLiteral("El formato de la fecha fue cambiado por 'dd/MM/yy'"), vb::vbOK);
  f.cmdCambiar_Click();
  EXPECT_EQ(platform::ShortDatePattern(), QStringLiteral("dd/MM/yy"));
  EXPECT_EQ(Formato_Fecha_Corta, QStringLiteral("dd/MM/yy"));
  EXPECT_EQ(QLocale::system().dateFormat(QLocale::ShortFormat), escritorio);
  // GetSetting gives back the default for a key that is not stored, so "-" proves nothing was
  // written even with No_Mostrar ticked.
  EXPECT_EQ(vb::GetSetting(QStringLiteral("General"), QStringLiteral("Mensaje_Formato_Fecha"), QStringLiteral("-")),
            QStringLiteral("-"));
  EXPECT_EQ(f.result(), QDialog::Accepted);
}

TEST_F(FrmFormato_Fecha, IgnoreRemembersThePatternOnlyWhenAsked) {
  {
    // First pass with the box unticked: it must leave no setting that the second pass could
    // mistake for its own.
    frmFormato_Fecha f;
    f.cmdIgnorar_Click();
    EXPECT_EQ(vb::GetSetting(QStringLiteral("General"), QStringLiteral("Mensaje_Formato_Fecha"), QStringLiteral("-")),
              QStringLiteral("-"));
  }
  frmFormato_Fecha f;
  f.No_Mostrar->setChecked(true);
  f.cmdIgnorar_Click();
  EXPECT_EQ(vb::GetSetting(QStringLiteral("General"), QStringLiteral("Mensaje_Formato_Fecha")), QStringLiteral("0"));
  // The pattern is stored in capitals: d/M/yy in use is remembered as D/M/YY.
  EXPECT_EQ(vb::GetSetting(QStringLiteral("General"), QStringLiteral("Ultimo_Formato_Fecha")), QStringLiteral("D/M/YY"));
  EXPECT_EQ(platform::ShortDatePattern(), QStringLiteral("d/M/yy"));
}

}  // namespace
