// The report viewer's arithmetic and texts, without a window.

#include <gtest/gtest.h>

#include "common/platform/vb_values.h"
#include "corvanel/reports/listado_fijo_calculos.h"

namespace LF = Listado_Fijo;

// Checks the functions of Listado_Fijo on plain values: name suffixes, hidden columns and rows,
// the stored sort order, widths, font reduction, captions and block counts. No fixture or database
// is involved, so the tests share no state and can run in any order. The expected values pin down
// rounding, letter case and the behaviour at the edges of each range, which is where a change in
// the arithmetic would show first.
TEST(ListadoFijoCalculos, SinLPDropsOnlyAnExactSuffix) {
  // The suffix is matched with its case and taken off once: "A_LP_LP" keeps one "_LP", and "_LP"
  // alone leaves an empty name.
  const std::pair<const char*, const char*> casos[] = {
      {"Vacas_LP", "Vacas"}, {"Vacas_lp", "Vacas_lp"}, {"_LP", ""}, {"Vacas", "Vacas"}, {"A_LP_LP", "A_LP"}};
  for (const auto& [nombre, esperado] : casos) EXPECT_EQ(LF::Sin_LP(QString::fromUtf8(nombre)), esperado) << nombre;
}

TEST(ListadoFijoCalculos, VisibilityStringHidesOnlyZeros) {
  // "101": columns 1 and 3 shown, 2 hidden; with variable columns the string
  // starts at column 0.
  const QString v = QStringLiteral("101");
  // Fixed columns read character c - 1, so column 2 meets the "0"; variable ones read character c,
  // so column 1 does. Columns past the end of the string stay visible.
  const bool fijas[] = {false, false, true, false, false};
  const bool variables[] = {false, true, false, false, false};
  for (int c = 0; c < 5; ++c) {
    EXPECT_EQ(LF::Columna_Oculta(v, c, false), fijas[c]) << c;
    EXPECT_EQ(LF::Columna_Oculta(v, c, true), variables[c]) << c;
  }
  EXPECT_FALSE(LF::Columna_Oculta(QStringLiteral("0"), 0, false));  // column 0 has no character
  EXPECT_FALSE(LF::Columna_Oculta(QStringLiteral("x"), 1, false));
  // Rows count from 1: row 2 reads the "0", and row 3 lies past the end and stays visible.
  EXPECT_TRUE(LF::Fila_Oculta(QStringLiteral("10"), 2));
  EXPECT_FALSE(LF::Fila_Oculta(QStringLiteral("10"), 3));
}

TEST(ListadoFijoCalculos, StoredOrderReadsAndWrites) {
  struct Caso {
    QVariant valor;
    bool hay;
    int columna;
    bool descendente;
  };
  // The sign carries the direction and the magnitude the column. Column 0 has no negative, so
  // -1000 stands for column 0 descending; 999, Null and an empty value mean no order.
  const Caso casos[] = {{3, true, 3, false},     {-3, true, 3, true}, {-1000, true, 0, true}, {0, true, 0, false},
                        {999, false, 0, false}, {vb::Null(), false, 0, false}, {QVariant(), false, 0, false}};
  for (const Caso& c : casos) {
    const auto orden = LF::Leer_Orden(c.valor);
    ASSERT_EQ(orden.has_value(), c.hay) << c.valor.toString().toStdString();
    if (!orden) continue;
    EXPECT_EQ(orden->columna, c.columna);
    EXPECT_EQ(orden->descendente, c.descendente);
    // The way back must give the stored number itself, including -1000 for column 0 descending.
    EXPECT_EQ(LF::Valor_Orden(orden->columna, orden->descendente), vb::CLng(c.valor));
  }
}

TEST(ListadoFijoCalculos, AStoredOrderThatIsNoNumberInRangeIsNoOrder) {
  // Not a number, beyond 32 bits, the one 32-bit value whose magnitude does not fit in 32 bits,
  // and a text too large for a double.
  for (const QVariant& valor : {QVariant(QStringLiteral("abc")), QVariant(1e12), QVariant(-2147483648.0),
                                QVariant(QStringLiteral("1e400"))})
    EXPECT_FALSE(LF::Leer_Orden(valor).has_value()) << valor.toString().toStdString();
}

TEST(ListadoFijoCalculos, PrintedWidthAndPaperFactor) {
  const double cm17 = 17 * LF::kTwips_Por_Cm;
  // 17 x 1.134545 is 19.287 and 15 x 1.134545 is 17.018: the results are cut to two decimals, as
  // rounding would give 19.29 and 17.02.
  EXPECT_FLOAT_EQ(LF::Ancho_Impreso(cm17), 19.28f);
  EXPECT_FLOAT_EQ(LF::Ancho_Impreso(15 * LF::kTwips_Por_Cm), 17.01f);
  // 18.5 / 19.287 would be 0.9592; the expected 0.9488 is 18.3 / 19.287, the paper less 0.2.
  EXPECT_NEAR(LF::Factor_Ajuste(18.5f, 17 * 1.134545), 0.9488, 0.0001);
  // A paper width of zero gives factor 1, leaving the size alone.
  EXPECT_EQ(LF::Factor_Ajuste(0, 19.28), 1);
  // Fitting starts switched on when the report is a little wider than the paper (19.28 on 18.5),
  // but not when it is far wider (28.92) or already fits (17.01).
  EXPECT_TRUE(LF::Ajuste_Inicial(19.28f, 18.5f));
  EXPECT_FALSE(LF::Ajuste_Inicial(19.28f * 1.5f, 18.5f));
  EXPECT_FALSE(LF::Ajuste_Inicial(17.01f, 18.5f));
}

TEST(ListadoFijoCalculos, FontShrinksAPointThenSmallFontsByOnePointOne) {
  float tamano = 10;
  QString nombre = QStringLiteral("Arial");
  // Size and name are changed in place, so each step starts from the last: 10 - 1 = 9, then 9 -
  // 1.1 = 7.9 with the change of face, then 6.8.
  const std::pair<float, const char*> pasos[] = {{9, "Arial"}, {7.9f, "Small Fonts"}, {6.8f, "Small Fonts"}};
  for (const auto& [t, n] : pasos) {
    ASSERT_TRUE(LF::Reducir_Fuente(tamano, nombre));
    EXPECT_NEAR(tamano, t, 1e-4);
    EXPECT_EQ(nombre, QString::fromLatin1(n));
  }
  // Size 1 is the floor: the call returns false and leaves the size as it was.
  float uno = 1;
  EXPECT_FALSE(LF::Reducir_Fuente(uno, nombre));
  EXPECT_EQ(uno, 1);
}

TEST(ListadoFijoCalculos, FarmDraftLastColumn) {
  EXPECT_EQ(LF::Ancho_Ultima_Columna_Borrador(true, 19, 10), 3667);
  EXPECT_EQ(LF::Ancho_Ultima_Columna_Borrador(false, 19, 10), 2400);
  EXPECT_EQ(LF::Ancho_Ultima_Columna_Borrador(true, 12, 10), 2000);
}

TEST(ListadoFijoCalculos, FarmDraftNames) {
  const QString tambo = QStringLiteral("Tambo");
  // Either word counts whatever the farm's own word is, in any letter case and with text around
  // it; "Borrador" alone is not enough.
  EXPECT_TRUE(LF::Es_Borrador(QStringLiteral("Borrador de hato"), tambo));
  EXPECT_TRUE(LF::Es_Borrador(QStringLiteral("MI BORRADOR DE TAMBO_LP"), QStringLiteral("Hato")));
  EXPECT_FALSE(LF::Es_Borrador(QStringLiteral("Borrador"), tambo));
  EXPECT_TRUE(LF::Es_Borrador_Fijo(QStringLiteral("borrador de Tambo"), 0));
  // The same kind of name with a nonzero number is not the fixed draft.
  EXPECT_FALSE(LF::Es_Borrador_Fijo(QStringLiteral("Borrador de Tambo"), 2));
}

TEST(ListadoFijoCalculos, Caption) {
  // A nonzero number adds the prefix and drops "_LP"; the farm name follows after a dash only when
  // there is one.
  EXPECT_EQ(LF::Titulo_Ventana(QStringLiteral("Vacas_LP"), QStringLiteral("Tambo 1"), 3),
            QStringLiteral("Listado personal: Vacas - Tambo 1"));
  EXPECT_EQ(LF::Titulo_Ventana(QStringLiteral("Vacas_LP"), QString(), 3), QStringLiteral("Liatado personal: Vacas"));
  EXPECT_EQ(LF::Titulo_Ventana(QStringLiteral("Vacas"), QStringLiteral("Tambo 1"), 0),
            QStringLiteral("Vacas - Tambo 1"));
  EXPECT_EQ(LF::Titulo_Ventana(QStringLiteral("Vacas"), QString(), 0), QStringLiteral("Vacas"));
}

TEST(ListadoFijoCalculos, BlocksCoversAndHighlight) {
  // Halves go to the even neighbour, as in VB's CInt: ordinary rounding would turn 2.5 into 3.
  EXPECT_EQ(LF::Cantidad_Tapas(9, 2), 4);  // 3.5 made whole, to even
  EXPECT_EQ(LF::Cantidad_Tapas(7, 2), 2);  // 2.5
  EXPECT_EQ(LF::Ancho_Bloque(0), -1);
  EXPECT_EQ(LF::Ancho_Bloque(3), 3);
  // The same form that Columna_Oculta and Fila_Oculta read, with the first flag leftmost.
  EXPECT_EQ(LF::Cadena_Marcas({true, false, true}), QStringLiteral("101"));
  EXPECT_EQ(LF::Alineacion_Resalte(4, QStringLiteral("x")), 1);
  // Under 9 the text decides: a number gives 2 and other text 0.
  EXPECT_EQ(LF::Alineacion_Resalte(9, QStringLiteral("12")), 2);
  EXPECT_EQ(LF::Alineacion_Resalte(9, QStringLiteral("x")), 0);
}
