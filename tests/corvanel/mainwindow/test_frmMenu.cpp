#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <functional>
#include <memory>

#include "common/controls/ventana_espera_red.h"
#include "corvanel/mainwindow/frmMenu.h"
#include "test_support.h"

TEST(frmMenu, ShowsTheProgramTitle) {
  frmMenu menu;
  menu.show();
  QApplication::processEvents();
  EXPECT_TRUE(menu.isVisible());
  EXPECT_EQ(menu.windowTitle(), QStringLiteral("Corvanelo"));
  EXPECT_EQ(menu.objectName(), QStringLiteral("frmMenu"));
}

// Coming back from another window of the program, the main window runs its
// activation (which reads the farm again when it changed); coming back from
// the window of a wait on the network it does not: on a server that others
// write to, that reading would wait, and its end call for another, without
// end.
TEST(frmMenu, ComingBackFromAWaitOnTheNetworkIsNoActivationOfItsOwn) {
  const frmMenu::Ganchos anteriores = frmMenu::Ganchos_Sesion;
  int activaciones = 0;
  frmMenu::Ganchos_Sesion.Activar = [&](frmMenu&) { ++activaciones; };
  {
    frmMenu menu;
    menu.show();
    menu.activateWindow();
    ASSERT_TRUE(testing_support::WaitUntil([&] { return menu.isActiveWindow(); }));
    struct Caso {
      const char* nombre;
      std::function<std::unique_ptr<QWidget>()> ventana;
      int activaciones;
    };
    const Caso casos[] = {
        {"wait window", [] { return std::make_unique<frmEspera_Red>(QStringLiteral("la respuesta"), [] {}); }, 0},
        {"another window",
         [] {
           auto otra = std::make_unique<QDialog>();
           otra->setObjectName(QStringLiteral("frmOtra"));
           return std::unique_ptr<QWidget>(std::move(otra));
         },
         1},
    };
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.nombre);
      const int antes = activaciones;
      std::unique_ptr<QWidget> ventana = c.ventana();
      ventana->show();
      ventana->activateWindow();
      ASSERT_TRUE(testing_support::WaitUntil([&] { return ventana->isActiveWindow(); }));
      ventana.reset();
      menu.activateWindow();
      ASSERT_TRUE(testing_support::WaitUntil([&] { return menu.isActiveWindow(); }));
      EXPECT_EQ(activaciones - antes, c.activaciones);
    }
  }
  frmMenu::Ganchos_Sesion = anteriores;
}
