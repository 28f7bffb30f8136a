// What every test program does with a test whose window waits for an
// answer nobody gives: the test fails naming the window, and the program
// goes on or, when closing the windows does not end the wait, ends.

#include <gtest/gtest.h>

#include <QDialog>
#include <QEventLoop>
#include <cstdio>

#include "test_support.h"

namespace {

const QList<QPair<QString, QString>> kDeadlineOneSecond{
    {QStringLiteral("CORVANEL_TEST_LOOP_DEADLINE_S"), QStringLiteral("1")}};

TEST(LoopWatchdog, DISABLED_ADialogNobodyAnswers) {
  QDialog dialogo;
  dialogo.setObjectName(QStringLiteral("dlgSinRespuesta"));
  dialogo.setWindowTitle(QStringLiteral("Nadie contesta"));
  EXPECT_EQ(dialogo.exec(), QDialog::Rejected);
  std::printf("the dialog's loop ended\n");
}

TEST(LoopWatchdog, DISABLED_ALoopNoWindowEnds) {
  QEventLoop espera;
  espera.exec();
}

TEST(LoopWatchdog, AWaitPastTheDeadlineFailsItsTestNamingTheWindowAndClosesIt) {
  QString salida;
  EXPECT_FALSE(testing_support::RunChildTest(QStringLiteral("LoopWatchdog.DISABLED_ADialogNobodyAnswers"),
                                             kDeadlineOneSecond, &salida));
  EXPECT_TRUE(salida.contains(QStringLiteral("A loop waited 1 s with no window shown or closed")))
      << salida.toStdString();
  EXPECT_TRUE(salida.contains(QStringLiteral("QDialog \"dlgSinRespuesta\" (Nadie contesta)"))) << salida.toStdString();
  EXPECT_TRUE(salida.contains(QStringLiteral("the dialog's loop ended"))) << salida.toStdString();
  EXPECT_TRUE(salida.contains(QStringLiteral("[  FAILED  ] LoopWatchdog.DISABLED_ADialogNobodyAnswers")))
      << salida.toStdString();
}

TEST(LoopWatchdog, AWaitThatClosingTheWindowsDoesNotEndEndsTheProgram) {
  QString salida;
  EXPECT_TRUE(testing_support::RunChildTest(QStringLiteral("LoopWatchdog.DISABLED_ALoopNoWindowEnds"),
                                            kDeadlineOneSecond, &salida));
  EXPECT_TRUE(salida.contains(QStringLiteral("the windows it waited on: none"))) << salida.toStdString();
}

}  // namespace
