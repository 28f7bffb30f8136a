// The production entry settings: their defaults and storage, the column
// colours, and the conversion of typed somatic-cell values on a change of
// entry mode.

#include <gtest/gtest.h>

#include "common/platform/settings_store.h"
#include "corvanel/milkrecording/configuracion_carga_produccion.h"

namespace {

using namespace Config_Carga_Produccion;

const QString kSeccionTexto = QString::fromLatin1(kSeccion);

class ConfigCargaProduccion : public ::testing::Test {
 protected:
  void SetUp() override { vb::DeleteSetting(kSeccionTexto); }
  void TearDown() override { vb::DeleteSetting(kSeccionTexto); }
};

TEST_F(ConfigCargaProduccion, AMissingSectionGivesGradesSoftColoursAndEventButtons) {
  const Configuracion c = Leer_Configuracion();
  EXPECT_EQ(c.Modo_Carga_Cel_Som, 1);
  EXPECT_EQ(c.Color_Columna, 1);
  EXPECT_TRUE(c.Permitir_Cargar_Eventos);
}

TEST_F(ConfigCargaProduccion, WritesTheNumbersAsTextsAndReadsThemBack) {
  Guardar_Configuracion({0, 2, false});
  EXPECT_EQ(vb::GetSetting(kSeccionTexto, "Modo_Carga_Cel_Som"), "0");
  EXPECT_EQ(vb::GetSetting(kSeccionTexto, "Color_Columna"), "2");
  EXPECT_EQ(vb::GetSetting(kSeccionTexto, "Permitir_Cargar_Eventos"), "0");
  const Configuracion c = Leer_Configuracion();
  EXPECT_EQ(c.Modo_Carga_Cel_Som, 0);
  EXPECT_EQ(c.Color_Columna, 2);
  EXPECT_FALSE(c.Permitir_Cargar_Eventos);
}

// Values edited by hand are kept as read: any other mode takes grades, any
// other number allows the event buttons, another colour keeps the colours.
TEST_F(ConfigCargaProduccion, HandEditedValuesAreKeptAsRead) {
  vb::SaveSetting(kSeccionTexto, "Modo_Carga_Cel_Som", "5");
  vb::SaveSetting(kSeccionTexto, "Color_Columna", "7");
  vb::SaveSetting(kSeccionTexto, "Permitir_Cargar_Eventos", "-1");
  const Configuracion c = Leer_Configuracion();
  EXPECT_EQ(c.Modo_Carga_Cel_Som, 5);
  EXPECT_TRUE(Es_Por_Grado(c.Modo_Carga_Cel_Som));
  EXPECT_FALSE(Colores_De(c.Color_Columna).has_value());
  EXPECT_TRUE(c.Permitir_Cargar_Eventos);
}

TEST_F(ConfigCargaProduccion, ColumnColoursAreWindowNumbers) {
  const Colores_Columnas sin = *Colores_De(0);
  EXPECT_EQ(sin.Grasa, controls::SystemColor::WindowBackground);
  EXPECT_EQ(sin.Cel_Som, controls::SystemColor::WindowBackground);
  const Colores_Columnas tenues = *Colores_De(1);
  EXPECT_EQ(tenues.Grasa, 0x00F0FFFFu);
  EXPECT_EQ(tenues.Proteinas, 0x00F0FFF0u);
  EXPECT_EQ(tenues.Lactosa, 0x00F0F0FFu);
  EXPECT_EQ(tenues.Cel_Som, 0x00FFFFF0u);
  const Colores_Columnas fuertes = *Colores_De(2);
  EXPECT_EQ(fuertes.Grasa, 0x00C0FFFFu);
  EXPECT_EQ(fuertes.Proteinas, 0x00C0FFC0u);
  EXPECT_EQ(fuertes.Lactosa, 0x00C0C0FFu);
  EXPECT_EQ(fuertes.Cel_Som, 0x00FFFFC0u);
  EXPECT_EQ(controls::ToQColor(fuertes.Grasa), QColor(0xFF, 0xFF, 0xC0));
}

// Grades to counts and back, every row's cells at once; values without a
// counterpart and empty cells stay as typed.
TEST_F(ConfigCargaProduccion, ModeChangeConvertsEveryCell) {
  QStringList celdas{"10", "40", "", "3", "35", "2"};
  Convertir_Celdas_Cel_Som(celdas, 1, 0);
  EXPECT_EQ(celdas, QStringList({"380000", "40", "", "140000", "2280000", "2"}));
  QStringList vuelta{"380000", "130000", "158333", "129999", "2300001", "2300000"};
  Convertir_Celdas_Cel_Som(vuelta, 0, 1);
  EXPECT_EQ(vuelta, QStringList({"10", "3", "4", "129999", "2300001", "35"}));
  QStringList igual{"10"};
  Convertir_Celdas_Cel_Som(igual, 1, 1);
  EXPECT_EQ(igual, QStringList({"10"}));
}

TEST_F(ConfigCargaProduccion, ConversionRunsOnlyWhenTheColumnsAreInUseAndTheModeChanged) {
  EXPECT_TRUE(Hay_Cambio_Modo(true, 1, 0));
  EXPECT_FALSE(Hay_Cambio_Modo(false, 1, 0));
  EXPECT_FALSE(Hay_Cambio_Modo(true, 0, 0));
  EXPECT_EQ(Largo_Celda_Cel_Som(1), 2);
  EXPECT_EQ(Largo_Celda_Cel_Som(0), 7);
  EXPECT_EQ(Ancho_Celda_Cel_Som(1), 500);
  EXPECT_EQ(Ancho_Celda_Cel_Som(0), 735);
}

}  // namespace
