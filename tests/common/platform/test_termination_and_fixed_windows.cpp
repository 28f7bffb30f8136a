// A termination request from outside reaches the program through its
// message loop, and which windows count as fixed-size dialogs.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QMessageBox>
#include <QWidget>
#include <csignal>

#include "common/platform/fixed_windows.h"
#include "common/platform/termination_request.h"
#include "test_support.h"

namespace {

TEST(TerminationRequest, EachSignalIsAnsweredInTheMessageLoop) {
  int pedidos = 0;
  // The callback has to be in place before the first raise, because SIGTERM with its default
  // disposition would end the test process.
  platform::OnTerminationRequest([&] { ++pedidos; });
  ::raise(SIGTERM);
  // The handler only wrote to the pipe: nothing ran yet.
  EXPECT_EQ(pedidos, 0);
  testing_support::WaitUntil([&] { return pedidos == 1; });
  EXPECT_EQ(pedidos, 1);
  ::raise(SIGHUP);
  ::raise(SIGTERM);
  // The count goes from 1 to 3, so two different signals raised back to back are each answered and
  // not merged into one.
  testing_support::WaitUntil([&] { return pedidos == 3; });
  EXPECT_EQ(pedidos, 3);
  // An empty callback withdraws the handling of SIGTERM. The null new action below makes sigaction
  // only read what is installed, which must then be SIG_DFL.
  platform::OnTerminationRequest({});
  struct sigaction actual = {};
  ::sigaction(SIGTERM, nullptr, &actual);
  EXPECT_EQ(actual.sa_handler, SIG_DFL);
}

TEST(FixedSizeDialog, MessageBoxesAndDialogsOfOneSizeButNotOtherWindows) {
  QMessageBox caja;
  EXPECT_TRUE(platform::IsFixedSizeDialog(&caja));
  QDialog fija;
  fija.setFixedSize(200, 100);
  EXPECT_TRUE(platform::IsFixedSizeDialog(&fija));
  // No size is set here: the window hint alone is enough.
  QDialog conBorde(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  EXPECT_TRUE(platform::IsFixedSizeDialog(&conBorde));
  QDialog variable;
  EXPECT_FALSE(platform::IsFixedSizeDialog(&variable));
  QWidget principal;
  EXPECT_FALSE(platform::IsFixedSizeDialog(&principal));
  // A fixed size alone does not suffice: the splash screen, the frameless window and the child
  // below each have one and still do not count.
  QWidget presentacion(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint);
  presentacion.setFixedSize(300, 200);
  EXPECT_FALSE(platform::IsFixedSizeDialog(&presentacion));
  QWidget sinMarco(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
  sinMarco.setFixedSize(300, 200);
  EXPECT_FALSE(platform::IsFixedSizeDialog(&sinMarco));
  QWidget hijo(&fija);
  hijo.setFixedSize(10, 10);
  EXPECT_FALSE(platform::IsFixedSizeDialog(&hijo));
}

}  // namespace
