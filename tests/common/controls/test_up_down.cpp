// The up-down control: steps the number of its box within its range.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>

#include "common/controls/up_down.h"

namespace {

using Corvanelo::UpDown;

TEST(UpDown, StepsTheNumberOfItsBoxAndStopsAtTheEnds) {
  QWidget ventana;
  QLineEdit caja(&ventana);
  UpDown flechas(&ventana);
  flechas.setMin(0);
  flechas.setMax(9999);
  flechas.setIncrement(10);
  flechas.setBuddyControl(&caja);
  QSignalSpy cambios(&flechas, &UpDown::Change);
  struct Caso {
    const char* antes;
    int sentido;
    const char* despues;
  };
  // The box's number is taken first; a box without a number, or one out
  // of range, steps from the last value.
  const Caso casos[] = {{"300", 1, "310"}, {"300", -1, "290"}, {"5", -1, "0"},        {"", 1, "10"},
                        {"abc", 1, "20"},  {"99999", -1, "10"}, {"9995", 1, "9999"}, {"9999", 1, "9999"}};
  for (const Caso& c : casos) {
    caja.setText(QString::fromLatin1(c.antes));
    c.sentido > 0 ? flechas.FlechaArriba()->click() : flechas.FlechaAbajo()->click();
    EXPECT_EQ(caja.text(), QString::fromLatin1(c.despues)) << c.antes << " " << c.sentido;
  }
  EXPECT_EQ(flechas.Value(), 9999);
  EXPECT_EQ(cambios.count(), 7);  // the last press changed nothing

  flechas.setMax(99);
  flechas.setIncrement(1);
  flechas.setWrap(true);
  caja.setText(QStringLiteral("99"));
  flechas.Subir();
  EXPECT_EQ(caja.text(), QStringLiteral("0"));
}

}  // namespace
