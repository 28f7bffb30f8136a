/*
 * Checks how a list of fonts is cut down to the four that a cell's font bits can tell apart.
 * Indice_Fuente builds the list, Distancia_Fuentes measures how unlike two fonts are,
 * Reducir_Fuentes chooses and renumbers, and Atributo_Fuente_Excel turns a number from 1 to 4 into
 * bits. Font numbers start at 1 throughout, with entry 0 of the lists unused.
 */
#include <gtest/gtest.h>

#include "corvanel/shared/fuentes_excel.h"
#include "test_support.h"

#include <set>

using Funciones::Reducir_Fuentes;

namespace {

Fuente F(const char* nombre, int tamanio, bool negrita = false, bool cursiva = false, bool subrayado = false) {
  Fuente f;
  f.Nombre_Fuente = QString::fromLatin1(nombre);
  f.Tamaño = static_cast<qint16>(tamanio);
  f.Negrita = negrita;
  f.Cursiva = cursiva;
  f.Subrayado = subrayado;
  return f;
}

// A font list (entry 0 unused) of `n` fonts that differ only in size.
std::vector<Fuente> Lista(int n) {
  std::vector<Fuente> lista(1);
  // Font i has size 8 + i, so a size in a result tells which font it was: 11 is font 3.
  for (int i = 1; i <= n; ++i) lista.push_back(F("Arial", 8 + i));
  return lista;
}

}  // namespace

TEST(Indice_Fuente, FindsEqualFontsAndAppendsNewOnes) {
  std::vector<Fuente> lista(1);
  EXPECT_EQ(Funciones::Indice_Fuente(F("Arial", 10), lista), 1);
  EXPECT_EQ(Funciones::Indice_Fuente(F("Arial", 10, true), lista), 2);
  EXPECT_EQ(Funciones::Indice_Fuente(F("arial", 10), lista), 3);  // names compared exactly
  EXPECT_EQ(Funciones::Indice_Fuente(F("Arial", 10), lista), 1);
  // The unused entry and three fonts: the repeated search at the end added nothing.
  EXPECT_EQ(lista.size(), 4u);
}

TEST(Distancia_Fuentes, RatioOfWidthsTimesTheDifferences) {
  EXPECT_FLOAT_EQ(Funciones::Distancia_Fuentes(F("A", 10), 100, F("A", 10), 100), 1.0f);
  EXPECT_FLOAT_EQ(Funciones::Distancia_Fuentes(F("A", 10), 100, F("A", 12), 150), 1.5f);
  // The wider width is divided by the narrower whatever the order of the arguments, 150 / 100, and
  // a different name multiplies that by 1.15.
  EXPECT_FLOAT_EQ(Funciones::Distancia_Fuentes(F("A", 10), 150, F("B", 10), 100), 1.5f * 1.15f);
  EXPECT_FLOAT_EQ(Funciones::Distancia_Fuentes(F("A", 10), 100, F("B", 10, true, true, true), 100), 1.6f);
}

TEST(Atributo_Fuente_Excel, FontNumbersToCellBits) {
  EXPECT_EQ(Funciones::Atributo_Fuente_Excel(1), 0);
  EXPECT_EQ(Funciones::Atributo_Fuente_Excel(2), 64);
  EXPECT_EQ(Funciones::Atributo_Fuente_Excel(3), 128);
  EXPECT_EQ(Funciones::Atributo_Fuente_Excel(4), 192);
  // Numbers outside 1 to 4 raise an error instead of giving bits of some other font.
  for (const int malo : {0, 5, -1}) EXPECT_EQ(testing_support::ErrorOf([&] { Funciones::Atributo_Fuente_Excel(malo); }), 2362);
}

TEST(Reducir_Fuentes, FourFontsOrFewerKeepTheirNumbers) {
  // With four fonts there is nothing to choose, so empty counts and widths are accepted.
  const auto r = Reducir_Fuentes(Lista(4), {}, {});
  EXPECT_EQ(r.numero, (std::vector<qint32>{0, 1, 2, 3, 4}));
  ASSERT_EQ(r.finales.size(), 4u);
  // finales starts at 0 while the numbers start at 1: position 2 holds font 3, of size 11.
  EXPECT_EQ(r.finales[2].Tamaño, 11);
}

TEST(Reducir_Fuentes, MostUsedThenNextThenTheMostUnlike) {
  // Counts 5, 5, 3 for fonts 1 to 3: the first two chosen are 1 and 3.
  const std::vector<Fuente> lista = Lista(6);
  const std::vector<qint32> cuentas{0, 5, 5, 3, 1, 1, 0};
  // Only the widths tell these fonts apart. Font 6 is far from both chosen ones (300 / 110 is
  // about 2.7), then font 5 (170 / 110, about 1.5) beats font 4 (130 / 110, about 1.2).
  const std::vector<float> anchos{0, 100, 100, 110, 130, 170, 300};
  const auto r = Reducir_Fuentes(lista, cuentas, anchos);
  // Chosen: 1 and 3 by use, then 6 and 5 by distance; 2 is written as 1,
  // 4 as 3 (its nearest); numbers in order of first appearance.
  EXPECT_EQ(r.numero, (std::vector<qint32>{0, 1, 1, 2, 2, 3, 4}));
  std::vector<int> tamanios;
  for (const Fuente& f : r.finales) tamanios.push_back(f.Tamaño);
  EXPECT_EQ(tamanios, (std::vector<int>{9, 11, 13, 14}));
}

TEST(Reducir_Fuentes, WithAllCountsEqualTheSecondIsTheNextMostUsed) {
  const std::vector<Fuente> lista = Lista(5);
  const std::vector<qint32> cuentas{0, 2, 2, 2, 2, 2};
  const std::vector<float> anchos{0, 100, 110, 120, 130, 140};
  const auto r = Reducir_Fuentes(lista, cuentas, anchos);
  ASSERT_EQ(r.finales.size(), 4u);
  EXPECT_EQ(r.finales[0].Tamaño, 9);   // font 1, the first
  EXPECT_EQ(r.finales[1].Tamaño, 10);  // font 2, the next most used with the lowest index
  // Entry 0 is skipped. Five fonts share four numbers, and the set shows that each number is in
  // use.
  std::set<qint32> numeros(r.numero.begin() + 1, r.numero.end());
  EXPECT_EQ(numeros, (std::set<qint32>{1, 2, 3, 4}));
}
