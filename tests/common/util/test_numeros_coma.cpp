// Numbers written with a comma as decimal mark, whatever the locale.

#include <gtest/gtest.h>

#include <QLocale>

#include "common/platform/vb_error.h"
#include "common/util/numeros_coma.h"

namespace {

using Funciones::Numero_Con_Coma;
using Funciones::Numero_De_Texto_Con_Coma;

// 1.125 and 0.375 are exact in binary, so they are true halves: 112.5 hundredths go to 112 and
// 37.5 go to 38.
TEST(NumerosConComa, WritesHundredthsRoundedHalfToEven) {
  struct Caso {
    double numero;
    const char* texto;
  };
  for (const Caso& c : {Caso{3, "3,00"}, Caso{1.12, "1,12"}, Caso{3.05, "3,05"}, Caso{1.125, "1,12"},
                        Caso{0.375, "0,38"}, Caso{0, "0,00"}, Caso{1.13, "1,13"}, Caso{123.456, "123,46"},
                        Caso{-0.05, "-1,95"}, Caso{-2, "-2,00"}}) {
    EXPECT_EQ(Numero_Con_Coma(c.numero), QString::fromLatin1(c.texto)) << c.numero;
  }
  // A number too large to convert raises an error instead of giving a wrong text.
  EXPECT_THROW(Numero_Con_Coma(1e300), vb::RuntimeError);
}

TEST(NumerosConComa, ReadsTheCommaWhateverTheLocale) {
  // A default-constructed QLocale copies the current default, which is put back at the end because
  // it applies to the whole program.
  const QLocale anterior;
  for (const QLocale& locale :
       {QLocale(QLocale::Spanish, QLocale::Argentina), QLocale(QLocale::English, QLocale::UnitedStates)}) {
    QLocale::setDefault(locale);
    struct Caso {
      const char* texto;
      double numero;
    };
    // A point is read as a decimal mark too, and text that is no number gives 0.
    for (const Caso& c : {Caso{"3,00", 3}, Caso{"1,12", 1.12}, Caso{"1,13", 1.13}, Caso{"12,5", 12.5},
                          Caso{"123,45", 123.45}, Caso{"1,3", 1.3}, Caso{"1", 1}, Caso{"1.14", 1.14},
                          Caso{"abc", 0}, Caso{"", 0}, Caso{"3,50", 3.5}}) {
      EXPECT_EQ(Numero_De_Texto_Con_Coma(QString::fromLatin1(c.texto)), c.numero) << c.texto;  // exactly
    }
    // Writing and reading back must return the identical double, so a value does not drift when it
    // is shown and stored again.
    for (double n : {0.0, 1.0, 1.12, 1.13, 2.99, 3.0, 3.05, 99.99}) {
      EXPECT_EQ(Numero_De_Texto_Con_Coma(Numero_Con_Coma(n)), n) << n;
    }
  }
  QLocale::setDefault(anterior);
}

TEST(NumerosConComa, TrimsTheCallersText) {
  // The text is passed as a variable because the call changes it: the blanks are gone afterwards.
  QString texto = QStringLiteral(" 3,00 ");
  EXPECT_EQ(Numero_De_Texto_Con_Coma(texto), 3.0);
  EXPECT_EQ(texto, QStringLiteral("3,00"));
}

}  // namespace
