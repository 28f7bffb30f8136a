// The lots of a farm in the data tree, as the query engine walks them.

#include <gtest/gtest.h>

#include "corvanel/model/CDLotes.h"
#include "test_support.h"

namespace {

using testing_support::ErrorOf;

TEST(CDLotes, RowsAreAppendedAndWalked) {
  CDLotes lotes;
  EXPECT_EQ(lotes.Cantidad(), 0);
  // AddNew leaves the cursor on the row it adds, so the two setters that follow fill that row.
  for (int i = 1; i <= 3; ++i) {
    lotes.AddNew();
    lotes.setN_Lote(i);
    lotes.setId_Lote(QStringLiteral("L%1").arg(i));
  }
  EXPECT_EQ(lotes.Cantidad(), 3);
  EXPECT_EQ(lotes.Posición(), 3);
  QStringList vistos;
  for (lotes.MoveFirst(); !lotes.Eof(); lotes.MoveNext()) vistos << lotes.Id_Lote();
  EXPECT_EQ(vistos, (QStringList{"L1", "L2", "L3"}));
}

TEST(CDLotes, AddNewAppendsWhereverTheCursorStands) {
  CDLotes lotes;
  lotes.AddNew();
  lotes.setId_Lote(QStringLiteral("primero"));
  lotes.setPosición(0);
  // The cursor is at 0, before the first row, where an insertion at the cursor would put the new
  // row ahead. It goes to place 2 instead and "primero" keeps place 1.
  lotes.AddNew();
  EXPECT_EQ(lotes.Posición(), 2);
  lotes.setPosición(1);
  EXPECT_EQ(lotes.Id_Lote(), QStringLiteral("primero"));
}

TEST(CDLotes, PositionOutsideTheRowsRaises352WithBothTexts) {
  CDLotes lotes;
  lotes.AddNew();
  // With one row, 2 is the place just past the end and is accepted, as 0 is. The loop below tries
  // the nearest values outside that range.
  lotes.setPosición(2);
  EXPECT_EQ(lotes.Posición(), 2);
  lotes.setPosición(1);
  for (int fuera : {3, -1}) {
    try {
      lotes.setPosición(fuera);
      ADD_FAILURE() << fuera;
    } catch (const vb::RuntimeError& e) {
      EXPECT_EQ(e.Number(), 352);
      EXPECT_EQ(e.Description(), fuera > 0 ? QStringLiteral("El valor es demasiado alto")
                                           : QStringLiteral("El valor debe ser mayor que -1"));
    }
  }
  // A refused write leaves the cursor where it was.
  EXPECT_EQ(lotes.Posición(), 1);
}

TEST(CDLotes, ValorReadsTheFieldNamedExactly) {
  CDLotes lotes;
  lotes.AddNew();
  lotes.setN_Lote(4);
  lotes.setId_Lote(QStringLiteral("Lote A"));
  lotes.setDescripción(QStringLiteral("Lote restante"));
  EXPECT_EQ(lotes.Valor(QStringLiteral("Descripción")).toString(), QStringLiteral("Lote restante"));
  // Valor with a name also stores the name, so the call without arguments reads the same field
  // again.
  EXPECT_EQ(lotes.Atributo(), QStringLiteral("Descripción"));
  EXPECT_EQ(lotes.Valor().toString(), QStringLiteral("Lote restante"));
  EXPECT_EQ(lotes.Valor(QStringLiteral("N_Lote")).toInt(), 4);
  EXPECT_EQ(lotes.Valor(QStringLiteral("Id_Lote")).toString(), QStringLiteral("Lote A"));
  // Capitals count in these names, and an unknown name gives an invalid variant, not an error.
  EXPECT_FALSE(lotes.Valor(QStringLiteral("descripción")).isValid());
  EXPECT_FALSE(lotes.Valor(QStringLiteral("Otro")).isValid());
}

}  // namespace
