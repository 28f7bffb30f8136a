// Colour arithmetic, registry reads and the development-environment test.

#include <gtest/gtest.h>

#include "common/platform/settings_store.h"
#include "common/util/colores_entorno.h"
#include "common/util/rutinas.h"

namespace {

// Red is the lowest byte and blue the highest, so 0x123456 has red 0x56 and blue 0x12.
qint32 Rgb(int r, int g, int b) {
  return r + 256 * g + 65536 * b;
}

TEST(Colores, ComponentsMeansAndGreyLevels) {
  const Funciones::Componentes_RGB c = Funciones::Componentes_Color(0x123456);
  EXPECT_EQ(c.Rojo, 0x56);
  EXPECT_EQ(c.Verde, 0x34);
  EXPECT_EQ(c.Azul, 0x12);

  EXPECT_EQ(Funciones::Nivel_Gris(16777215), 255);
  EXPECT_EQ(Funciones::Nivel_Gris(0), 0);
  // The grey level is the mean of the three components: 255 / 3 = 85.
  EXPECT_EQ(Funciones::Nivel_Gris(255), 85);
  EXPECT_EQ(Funciones::Nivel_Gris(Rgb(1, 1, 0)), 1);  // 2/3 rounds up
  EXPECT_EQ(Funciones::Nivel_Gris(Rgb(1, 0, 0)), 0);
  // A negative number gives 0 instead of being split into components.
  EXPECT_EQ(Funciones::Nivel_Gris(-1), 0);
  EXPECT_EQ(Funciones::Nivel_Gris(static_cast<qint32>(0x8000000F)), 0);  // a system colour

  EXPECT_EQ(Funciones::Color_Medio(0, 16777215), Rgb(128, 128, 128));  // 127.5 goes to the even 128
  // Halves go to the even number in each component on its own: 1.5 becomes 2 here, and 2.5 also
  // becomes 2 in the next check.
  EXPECT_EQ(Funciones::Color_Medio(Rgb(1, 0, 0), Rgb(2, 0, 0)), Rgb(2, 0, 0));
  EXPECT_EQ(Funciones::Color_Medio(Rgb(2, 0, 0), Rgb(3, 0, 0)), Rgb(2, 0, 0));
  EXPECT_EQ(Funciones::Color_Medio(Rgb(10, 20, 30), Rgb(30, 40, 51)), Rgb(20, 30, 40));  // 40.5 → 40
}

// Values written with SaveSetting are read back through the registry path they would have on
// Windows. Any other key, root or name reads as an empty text and raises no error, so a caller
// cannot tell a missing value from an empty one.
TEST(Registro, OnlyTheProgramsOwnSettingsExist) {
  const QString own = QStringLiteral("Software\\VB and VBA Program Settings\\Corvanelo\\General");
  vb::SaveSetting(QStringLiteral("General"), QStringLiteral("Nombre impresora"), QStringLiteral("PDF"));
  vb::SaveSetting(QStringLiteral("General"), QStringLiteral("Vacio"), QString());
  // The two lengths mark the limit: a value of 254 characters is read whole, and one of 255 reads
  // as empty rather than being cut.
  vb::SaveSetting(QStringLiteral("General"), QStringLiteral("Largo"), QString(255, QLatin1Char('x')));
  vb::SaveSetting(QStringLiteral("General"), QStringLiteral("Justo"), QString(254, QLatin1Char('x')));

  using Funciones::Leer_Valor_Registro;
  EXPECT_EQ(Leer_Valor_Registro(Funciones::HKEY_CURRENT_USER, own, QStringLiteral("Nombre impresora")),
            "PDF");
  // Neither the path nor the name of the value is case-sensitive.
  EXPECT_EQ(
      Leer_Valor_Registro(Funciones::HKEY_CURRENT_USER, own.toUpper(), QStringLiteral("nombre IMPRESORA")),
      "PDF");
  EXPECT_EQ(Leer_Valor_Registro(Funciones::HKEY_CURRENT_USER, own, QStringLiteral("Falta")), "");
  EXPECT_EQ(Leer_Valor_Registro(Funciones::HKEY_CURRENT_USER, own, QStringLiteral("Vacio")), "");
  EXPECT_EQ(Leer_Valor_Registro(Funciones::HKEY_CURRENT_USER, own, QStringLiteral("Largo")), "");
  EXPECT_EQ(Leer_Valor_Registro(Funciones::HKEY_CURRENT_USER, own, QStringLiteral("Justo")).size(), 254);
  // A key below the program's own does not inherit its values.
  EXPECT_EQ(Leer_Valor_Registro(Funciones::HKEY_CURRENT_USER, own + QStringLiteral("\\Otra"),
                                QStringLiteral("Nombre impresora")),
            "");
  // The same path under the other root finds nothing, so the root takes part in the look-up.
  EXPECT_EQ(Leer_Valor_Registro(Funciones::HKEY_LOCAL_MACHINE, own, QStringLiteral("Nombre impresora")), "");
  EXPECT_EQ(Leer_Valor_Registro(Funciones::HKEY_LOCAL_MACHINE,
                                QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSInfo"),
                                QStringLiteral("Path")),
            "");
  EXPECT_FALSE(Funciones::Existe_Valor_Registro(QStringLiteral("Excel.Sheet\\CurVer"), QString()));
}

TEST(Entorno, NeverInsideTheDevelopmentEnvironment) {
  EXPECT_FALSE(Funciones::InIDE());
  EXPECT_FALSE(Rutinas::InIDE());
  // Asked twice so that an answer that changed after the first call would show.
  EXPECT_FALSE(Rutinas::InIDE());
}

}  // namespace
