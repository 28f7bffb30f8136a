// The production entry settings: their defaults and storage, the column
// colours, and the conversion of typed somatic-cell values on a change of
// entry mode.

#include <gtest/gtest.h>

#include "common/platform/settings_store.h"
#include "corvanel/milkrecording/configuracion_carga_produccion.h"
#include "corvanel/milkrecording/hoja_produccion.h"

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
// counterpart and empty cells stay as typed. A cell still showing its stored
// count shows that count again, not the representative count of its grade.
TEST_F(ConfigCargaProduccion, ModeChangeConvertsEveryCell) {
  const auto hoja_con = [](const QStringList& celdas) {
    Hoja_Produccion hoja;
    hoja.Recrear(static_cast<int>(celdas.size()));
    for (int r = 0; r < celdas.size(); ++r) hoja.Fijar_Celda(13 + r % 3, r, celdas[r]);
    return hoja;
  };
  const auto celdas_de = [](const Hoja_Produccion& hoja) {
    QStringList celdas;
    for (int r = 0; r < hoja.Cantidad_Filas(); ++r) celdas << hoja.Celda(13 + r % 3, r);
    return celdas;
  };
  Hoja_Produccion grados = hoja_con({"10", "40", "", "3", "35", "2"});
  grados.Convertir_Cel_Som(1, 0);
  EXPECT_EQ(celdas_de(grados), QStringList({"380000", "40", "", "140000", "2280000", "2"}));
  Hoja_Produccion vuelta = hoja_con({"380000", "130000", "158333", "129999", "2300001", "2300000"});
  vuelta.Convertir_Cel_Som(0, 1);
  EXPECT_EQ(celdas_de(vuelta), QStringList({"10", "3", "4", "129999", "2300001", "35"}));
  Hoja_Produccion igual = hoja_con({"10"});
  igual.Convertir_Cel_Som(1, 1);
  EXPECT_EQ(celdas_de(igual), QStringList({"10"}));

  // Stored counts shown as read, then as grades and as counts again; a cell
  // typed over meanwhile follows the typed grade.
  Hoja_Produccion leida = hoja_con({"250000", "1200000", "100000"});
  for (int r = 0; r < 3; ++r) leida.Fijar_Valor_Leido(r, 12 + r, leida.Celda(13 + r, r));
  leida.Convertir_Cel_Som(0, 1);
  EXPECT_EQ(celdas_de(leida), QStringList({"6", "23", "100000"}));
  EXPECT_FALSE(leida.Fila_Cambiada(0));
  leida.Fijar_Celda(14, 1, QStringLiteral("24"));
  EXPECT_TRUE(leida.Celda_Cambiada(1, 13));
  leida.Convertir_Cel_Som(1, 0);
  EXPECT_EQ(celdas_de(leida), QStringList({"250000", "1232000", "100000"}));
  EXPECT_FALSE(leida.Fila_Cambiada(0));
  EXPECT_FALSE(leida.Fila_Cambiada(2));
  EXPECT_TRUE(leida.Fila_Cambiada(1));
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
