/*
 * Drives the preferences dialog and its background picture chooser through their real widgets and
 * click handlers, with no mocks. A Preferencias_Menu goes in, the test changes controls, and
 * accepting is expected to write both to that struct and to the General settings, while cancelling
 * writes to neither. The chooser is built on top of a preferences form and hands its result back
 * through that form's Imagen_Seleccionada. A background number carries two facts: its size is the
 * last picture, and its sign says whether it is shown.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include "common/controls/command_button.h"
#include "common/platform/settings_store.h"
#include "common/platform/vb_format.h"
#include "common/util/globales.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/registry/frmPreferencias.h"
#include "corvanel/registry/frmSeleccionar_Imagen_Fondo.h"
#include "test_support.h"

namespace {

// The "-" default marks a key that was not stored, which lets the cancel test tell "not written"
// from a written value.
QString General(const char* clave) {
  return vb::GetSetting(QStringLiteral("General"), QString::fromLatin1(clave), QStringLiteral("-"));
}

class FrmPreferencias : public ::testing::Test {
 protected:
  void SetUp() override {
    // Values left by an earlier test would otherwise stand in for the defaults, and the cancel
    // test would not read "-".
    vb::DeleteSetting(QStringLiteral("General"));
    Codigo_Pais = 54;
    CL_Rutinas::Configurar_Pais();
  }
  void TearDown() override {
    // Accepting the dialog changes these global masks, so the padded forms are put back for
    // whatever test runs next in the same process.
    Formato_Entidad = QStringLiteral("000");
    Formato_Productor = QStringLiteral("0000");
    Formato_Tambo = QStringLiteral("00");
  }
};

TEST_F(FrmPreferencias, TickingTheBackgroundTurnsTheLastPictureOn) {
  // -6 means picture 6, turned off. Ticking the box flips the sign, so 6 is stored and the picture
  // counts as changed.
  Preferencias_Menu menu{-6, false, true};
  frmPreferencias f(menu);
  EXPECT_FALSE(f.Imagen_Fondo_SiNo->isChecked());
  EXPECT_FALSE(f.cmdCargar_Imagen->isEnabled());
  EXPECT_EQ(f.Ceros_Izquierda_SiNo->text().replace(QLatin1Char('\n'), QLatin1Char(' ')),
            QStringLiteral("Colocar ceros a la izquierda de los números de entidad. productor y tambo"));
  f.Imagen_Fondo_SiNo->setChecked(true);
  EXPECT_TRUE(f.cmdCargar_Imagen->isEnabled());
  f.cmdAceptar_Click();
  EXPECT_EQ(menu.Imagen_Fondo, 6);
  EXPECT_TRUE(menu.Imagen_Cambiada);
  EXPECT_EQ(General("Imagen_Fondo"), QStringLiteral("6"));
  EXPECT_EQ(General("Ceros_Izquierda"), QStringLiteral("1"));
  EXPECT_EQ(General("Alinear_Accesos"), QStringLiteral("1"));
}

TEST_F(FrmPreferencias, UntickingStoresTheNegativeNumberAndDropsAChoice) {
  Preferencias_Menu menu{6, false, true};
  frmPreferencias f(menu);
  // Unticking wins over the new choice: the result is -6, the old picture turned off, and not -9.
  f.Imagen_Seleccionada = 9;  // chosen in the chooser meanwhile
  f.Imagen_Fondo_SiNo->setChecked(false);
  f.chkAlinear_Accesos->setChecked(false);
  f.cmdAceptar_Click();
  EXPECT_EQ(menu.Imagen_Fondo, -6);
  EXPECT_FALSE(menu.Imagen_Cambiada);
  EXPECT_FALSE(menu.Alinear_Accesos);
  EXPECT_EQ(General("Imagen_Fondo"), QStringLiteral("-6"));
  EXPECT_EQ(General("Alinear_Accesos"), QStringLiteral("0"));
}

TEST_F(FrmPreferencias, CancelChangesNothing) {
  Preferencias_Menu menu{6, false, true};
  frmPreferencias f(menu);
  f.Imagen_Seleccionada = 9;
  f.chkAlinear_Accesos->setChecked(false);
  f.cmdCancelar_Click();
  EXPECT_EQ(menu.Imagen_Fondo, 6);
  EXPECT_TRUE(menu.Alinear_Accesos);
  EXPECT_EQ(General("Imagen_Fondo"), QStringLiteral("-"));
}

TEST_F(FrmPreferencias, LeadingZerosChooseTheNumberMasks) {
  // The unpadded pass comes first, so the second pass must bring back the masks it replaced: 7
  // gives "7", then "007".
  for (const bool ceros : {false, true}) {
    Preferencias_Menu menu;
    frmPreferencias f(menu);
    f.Ceros_Izquierda_SiNo->setChecked(ceros);
    f.cmdAceptar_Click();
    EXPECT_EQ(QStringList({vb::Format(7.0, Formato_Entidad), vb::Format(12.0, Formato_Productor),
                           vb::Format(3.0, Formato_Tambo)}),
              ceros ? QStringList({"007", "0012", "03"}) : QStringList({"7", "12", "3"}));
    EXPECT_EQ(General("Ceros_Izquierda"), ceros ? QStringLiteral("1") : QStringLiteral("0"));
  }
}

TEST_F(FrmPreferencias, ChooserOpenedBeyondTheSixthShowsNoFrameAndReturnsIt) {
  Preferencias_Menu menu{8, false, true};
  frmPreferencias p(menu);
  frmSeleccionar_Imagen_Fondo s(p);
  ASSERT_EQ(s.Marco.size(), 24);
  for (QFrame* marco : s.Marco) EXPECT_TRUE(marco->isHidden());
  // The arrow keys work only inside the first six.
  s.Mover(Qt::Key_Left);
  s.cmdAceptar_Click();
  EXPECT_EQ(p.Imagen_Seleccionada, 8);
}

TEST_F(FrmPreferencias, ArrowKeysMoveInsideTheFirstSix) {
  Preferencias_Menu menu{3, false, true};
  frmPreferencias p(menu);
  frmSeleccionar_Imagen_Fondo s(p);
  EXPECT_FALSE(s.Marco[2]->isHidden());
  // The first six lie in rows of three: from 3, Right and Up do nothing, Left gives 2, and Down
  // adds three to give 5. Marco counts from zero, so picture 5 has frame 4.
  s.Mover(Qt::Key_Right);  // the third: no wrapping
  EXPECT_EQ(s.Imagen_Seleccionada(), 3);
  s.Mover(Qt::Key_Up);  // first row
  EXPECT_EQ(s.Imagen_Seleccionada(), 3);
  s.Mover(Qt::Key_Left);
  s.Mover(Qt::Key_Down);  // from the second to the fifth
  EXPECT_EQ(s.Imagen_Seleccionada(), 5);
  EXPECT_FALSE(s.Marco[4]->isHidden());
  EXPECT_TRUE(s.Marco[1]->isHidden());
  s.cmdCancelar_Click();
  EXPECT_EQ(p.Imagen_Seleccionada, 3);
}

TEST_F(FrmPreferencias, DoubleClickReturnsTheThumbnailAndTheTimerFillsTheRest) {
  Preferencias_Menu menu{1, false, true};
  frmPreferencias p(menu);
  frmSeleccionar_Imagen_Fondo s(p);
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(s.imgImagenes[i]->pixmap().isNull());
  // Six thumbnails are ready at construction; Timer1 loads the others and stops when it has
  // finished.
  EXPECT_TRUE(testing_support::WaitUntil([&] { return !s.Timer1->isActive(); }));
  for (QLabel* imagen : s.imgImagenes) EXPECT_FALSE(imagen->pixmap().isNull());
  s.VScroll1->setValue(7);
  EXPECT_LT(s.picDesplazamiento->y(), 0);
  // Index 9 holds picture 10, the number expected back.
  QLabel* decima = s.imgImagenes[9];
  const QPointF centro(decima->width() / 2.0, decima->height() / 2.0);
  QMouseEvent pulsar(QEvent::MouseButtonPress, centro, decima->mapToGlobal(centro), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
  // sendEvent delivers at once and does not take ownership, so events on the stack will do.
  QCoreApplication::sendEvent(decima, &pulsar);
  QMouseEvent doble(QEvent::MouseButtonDblClick, centro, decima->mapToGlobal(centro), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(decima, &doble);
  EXPECT_EQ(p.Imagen_Seleccionada, 10);
  EXPECT_EQ(s.result(), QDialog::Accepted);
}

}  // namespace
