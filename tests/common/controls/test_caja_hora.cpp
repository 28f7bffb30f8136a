/*
 * Checks which keys a time box refuses and how it counts digits, first through the static
 * Tecla_Rechazada alone, then by typing into a box in a shown window.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "common/controls/caja_hora.h"

namespace {

using controls::Caja_Hora;

TEST(CajaHora, KeysThatWouldStartAnImpossibleTimeAreRefused) {
  struct Caso {
    char tecla;
    int posicion;
    const char* mostrado;
    bool rechazada;
  };
  // At position 1 the first digit decides: after 2 a 4 is refused, since 24 is no hour, while
  // after 1 a 9 passes. Position 2, the colon, already follows the rule for the first minute
  // digit. The letter and the control code 8 are not refused by this function.
  const Caso casos[] = {
      {'2', 0, "__:__", false}, {'3', 0, "__:__", true},  {'4', 1, "2_:__", true},  {'3', 1, "2_:__", false},
      {'9', 1, "1_:__", false}, {'5', 2, "12:__", false}, {'6', 2, "12:__", true},  {'6', 3, "12:__", true},
      {'9', 4, "12:5_", false}, {'a', 0, "__:__", false}, {8, 0, "9_:__", false},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(Caja_Hora::Tecla_Rechazada(c.tecla, c.posicion, QString::fromLatin1(c.mostrado)), c.rechazada)
        << c.tecla << " at " << c.posicion << " in " << c.mostrado;
}

TEST(CajaHora, TypingCountsDigitsAndTheCaretComesBackAfterTheLastOne) {
  QWidget ventana;
  auto* hora = new Caja_Hora(&ventana);
  auto* otra = new Caja_Hora(&ventana);
  ventana.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
  hora->setFocus();
  QTest::keyClicks(hora, QStringLiteral("3"));  // no hour begins with 3
  EXPECT_EQ(hora->displayText(), QStringLiteral("__:__"));
  QTest::keyClicks(hora, QStringLiteral("24"));  // 24 is no hour: the 4 is dropped
  EXPECT_EQ(hora->displayText(), QStringLiteral("2_:__"));
  EXPECT_EQ(hora->Digitos_Escritos(), 1);
  QTest::keyClicks(hora, QStringLiteral("36"));  // minutes start at most with 5
  EXPECT_EQ(hora->displayText(), QStringLiteral("23:__"));
  // Leaving and coming back puts the caret at 3, the first empty place after "23:", so the next
  // digit typed becomes the first of the minutes.
  otra->setFocus();
  hora->setFocus();
  EXPECT_EQ(hora->cursorPosition(), 3);
  QTest::keyClicks(hora, QStringLiteral("5"));
  EXPECT_EQ(hora->Digitos_Escritos(), 3);
  EXPECT_FALSE(hora->Completa());
  QTest::keyClicks(hora, QStringLiteral("9"));
  EXPECT_TRUE(hora->Completa());
  EXPECT_EQ(hora->text(), QStringLiteral("23:59"));
}

}  // namespace
