/*
 * Table-driven checks of three command-line helpers: one splits a line into arguments, one strips
 * outer quotes, and one joins arguments into a line that the other two must turn back into the
 * same values.
 */
#include <gtest/gtest.h>

#include "trasvasa/ModuloExportadorBase.h"

using namespace Trasvasa::ModuloExportadorBase;

namespace {

struct CasoLinea {
  const char* linea;
  int maximo;
  QStringList argumentos;
};

}  // namespace

// Quotes stay in the pieces. A blank inside them does not split but a TAB does, and an unclosed
// quote takes the rest of the line. Arguments beyond maximo are dropped.
TEST(Argumentos_Linea_Comandos, SplitsAsDesigned) {
  const CasoLinea casos[] = {
      {"", 3, {}},
      {"   \t  ", 3, {}},
      {"\"/a b/x.db\" 1 \"pw\" x", 3, {"\"/a b/x.db\"", "1", "\"pw\""}},
      {"\"/a b/x.db\" 1 \"pw\" x", 10, {"\"/a b/x.db\"", "1", "\"pw\"", "x"}},
      {"uno  \t  dos\t\tpw", 3, {"uno", "dos", "pw"}},
      {"a\"b c\"d e", 3, {"a\"b c\"d", "e"}},
      {"\"a\tb\" c", 3, {"\"a", "b\"", "c"}},
      {"\" 1", 3, {"\" 1"}},
      {"  x  ", 3, {"x"}},
      {"a b c d e", 2, {"a", "b"}},
  };
  for (const CasoLinea& c : casos) {
    EXPECT_EQ(Argumentos_Linea_Comandos(QString::fromUtf8(c.linea), c.maximo), c.argumentos) << c.linea;
  }
}

// Quotes go only as a pair around the whole text, so a lone quote stays.
TEST(Quitar_Comillas, TrimsBlanksAndOuterQuotesOnly) {
  const QPair<const char*, const char*> casos[] = {
      {"\"/a b/x.db\"", "/a b/x.db"},
      {"  \"x\"  ", "x"},
      {"a\"b c\"d", "a\"b c\"d"},
      {"\"", "\""},
      {"\"\"", ""},
      {"\"abc", "\"abc"},
      {"plain", "plain"},
  };
  for (const auto& [entrada, salida] : casos)
    EXPECT_EQ(Quitar_Comillas(QString::fromUtf8(entrada)), QString::fromUtf8(salida)) << entrada;
}

TEST(Linea_Comandos, TheMainProgramsArgumentsComeBackWhole) {
  const QStringList casos[] = {
      {"/datos con espacios/Bases/Base-cl.db", "1"},
      {"/datos/Base-cl.db", "1"},
      {"/a b/x.db", "0", "pw"},
  };
  for (const QStringList& argumentos : casos) {
    const QStringList vuelta = Argumentos_Linea_Comandos(Linea_Comandos(argumentos), 3);
    // Asserted first, because the loop indexes argumentos by the size of vuelta.
    ASSERT_EQ(vuelta.size(), argumentos.size());
    for (int i = 0; i < vuelta.size(); ++i) EXPECT_EQ(Quitar_Comillas(vuelta[i]), argumentos[i]);
  }
  EXPECT_EQ(Linea_Comandos({"/a b/x.db", "1"}), QStringLiteral("\"/a b/x.db\" 1"));
}
