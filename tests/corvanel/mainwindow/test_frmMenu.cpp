#include <gtest/gtest.h>

#include <QApplication>

#include "corvanel/mainwindow/frmMenu.h"

TEST(frmMenu, ShowsTheProgramTitle) {
  frmMenu menu;
  menu.show();
  QApplication::processEvents();
  EXPECT_TRUE(menu.isVisible());
  EXPECT_EQ(menu.windowTitle(), QStringLiteral("Corvanelo"));
  EXPECT_EQ(menu.objectName(), QStringLiteral("frmMenu"));
}
