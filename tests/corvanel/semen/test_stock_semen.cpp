/*
 * Checks how straws of semen enter and leave a tank's stock, and how the tank and bull look-ups
 * read the database. The fixture puts tank 1 and a farm that uses it in place; the tests add rows,
 * call the stock routines and read the tables back. A bull's row outlives its last straw while
 * events on farms of the same tank name him, so events are written before the take. Some tests
 * also watch the shared record sets, which certain look-ups must leave where they stand.
 */
#include <gtest/gtest.h>

#include "common/dao/transaction.h"
#include "common/platform/locale_settings.h"
#include "corvanel/semen/stock_semen.h"
#include "tests/corvanel/semen/semen_prueba.h"

namespace {

using prueba_conjuntos::Dia;

class StockSemen : public prueba_semen::Semen {
 protected:
  void SetUp() override {
    Semen::SetUp();
    Termo(1);
    Tambo_Con_Termo(1, 1);
  }
  static qint64 Operaciones() { return Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Operaciones")).toLongLong(); }
};

TEST_F(StockSemen, TakingStrawsKeepsDeletesOrLowersTheRowAsTheBullsEventsSay) {
  struct Caso {
    QVariant stock;  // Null: no row
    int cantidad;
    bool eventos;
    QVariant despues;  // Null: no row
    bool respuesta;
  };
  // The answer is true when a row holds fewer straws than are asked for: 2 less 5 removes the row
  // of a bull without events, and leaves -3 for one with them. 1 less 1 leaves 0 with events and
  // no row without. A bull with no row gets false and no row.
  const Caso casos[] = {
      {vb::Null(), 1, true, vb::Null(), false}, {3, 1, true, 2, false},   {1, 1, false, vb::Null(), false},
      {1, 1, true, 0, false},                   {2, 5, false, vb::Null(), true}, {2, 5, true, -3, true},
  };
  int hba = 5000;
  for (const Caso& c : casos) {
    // A new bull for each case, 5001 to 5006, keeps one case's rows and events from deciding the
    // next.
    ++hba;
    SCOPED_TRACE(hba);
    if (!vb::IsNull(c.stock)) Stock(1, hba, c.stock);
    if (c.eventos) Evento_Toro(1, QStringLiteral("A%1").arg(hba), 3, hba);
    EXPECT_EQ(CL_Funciones::Descontar_Stock_Semen(1, hba, c.cantidad), c.respuesta);
    EXPECT_EQ(Cantidad(1, hba), c.despues);
  }
  EXPECT_EQ(Operaciones(), 0);
}

// The movements have to join the caller's transaction. The error raised after them undoes the
// three together: bull 7 is back at 2 and bull 8, whose row would be new, has none. A movement
// that committed by itself would survive.
TEST_F(StockSemen, AMovementInsideARolledBackTransactionChangesNothing) {
  Stock(1, 7, 2);
  EXPECT_THROW(dao::RunInTransaction(Base_Datos,
                                     [] {
                                       CL_Funciones::Descontar_Stock_Semen(1, 7, 5);
                                       CL_Rutinas::Agregar_Stock_Semen(1, 8, 3);
                                       CL_Funciones::Reponer_Stock_Semen(1, 7, 1);
                                       vb::Raise(vb::err::RecordLocked);
                                     }),
               vb::RuntimeError);
  EXPECT_EQ(Cantidad(1, 7), QVariant(2));
  EXPECT_TRUE(vb::IsNull(Cantidad(1, 8)));
}

TEST_F(StockSemen, OnlyEventsOnFarmsOfTheSameTankKeepTheRow) {
  Termo(2);
  Tambo_Con_Termo(2, 2);
  Stock(1, 7, 1);
  // Bull 7's straws are in tank 1 but his event is on a farm that uses tank 2, so for tank 1 he
  // has no events and taking his last straw removes the row.
  Evento_Toro(2, QStringLiteral("B1"), 2, 7);
  EXPECT_FALSE(CL_Funciones::Toro_Tiene_Eventos_En_Termo(1, 7));
  EXPECT_TRUE(CL_Funciones::Toro_Tiene_Eventos_En_Termo(2, 7));
  EXPECT_FALSE(CL_Funciones::Descontar_Stock_Semen(1, 7, 1));
  EXPECT_TRUE(vb::IsNull(Cantidad(1, 7)));
}

TEST_F(StockSemen, AddingCreatesTheRowAndReplacingNeedsOne) {
  CL_Rutinas::Agregar_Stock_Semen(1, 0, 3);
  CL_Rutinas::Agregar_Stock_Semen(1, -4, 3);
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Stock_Semen")).toInt(), 0);
  // Putting straws back needs a row to add to, while adding makes one. The sum from there is 1 + 4
  // + 2 = 7.
  CL_Funciones::Reponer_Stock_Semen(1, 9, 1);
  EXPECT_TRUE(vb::IsNull(Cantidad(1, 9)));
  CL_Rutinas::Agregar_Stock_Semen(1, 9, 1);
  EXPECT_EQ(Cantidad(1, 9), QVariant(1));
  EXPECT_TRUE(vb::IsNull(Base_Datos.Scalar(QStringLiteral("SELECT Apodo FROM Stock_Semen WHERE HBA_Toro = 9"))));
  CL_Rutinas::Agregar_Stock_Semen(1, 9, 4);
  CL_Funciones::Reponer_Stock_Semen(1, 9, 2);
  EXPECT_EQ(Cantidad(1, 9), QVariant(7));
  // The shared stock stands on the bull.
  EXPECT_EQ(Rs_Stock_Semen.Value(QStringLiteral("HBA_Toro")).toInt(), 9);
}

TEST_F(StockSemen, AQuantityBelowOneOrATankNotInTermosMovesNothing) {
  Stock(1, 7, 2);
  for (int cantidad : {0, -1}) {
    EXPECT_EQ(testing_support::ErrorOf([&] { CL_Funciones::Descontar_Stock_Semen(1, 7, cantidad); }), 5);
    EXPECT_EQ(testing_support::ErrorOf([&] { CL_Funciones::Reponer_Stock_Semen(1, 7, cantidad); }), 5);
    EXPECT_EQ(testing_support::ErrorOf([&] { CL_Rutinas::Agregar_Stock_Semen(1, 7, cantidad); }), 5);
  }
  EXPECT_EQ(Cantidad(1, 7), QVariant(2));
  EXPECT_FALSE(CL_Funciones::Descontar_Stock_Semen(3, 7, 1));
  CL_Rutinas::Agregar_Stock_Semen(3, 7, 1);
  CL_Funciones::Reponer_Stock_Semen(3, 7, 1);
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Stock_Semen WHERE N_Termo = 3")).toInt(), 0);
}

TEST_F(StockSemen, CountsBeyondSixteenBitsAreKept) {
  // 40000 is beyond a signed 16-bit number and 140000 beyond an unsigned one. Taking 139999 leaves
  // exactly 1, so a count cut short on either way would show.
  Stock(1, 7, 40000);
  CL_Rutinas::Agregar_Stock_Semen(1, 7, 100000);
  EXPECT_EQ(Cantidad(1, 7), QVariant(140000));
  EXPECT_FALSE(CL_Funciones::Descontar_Stock_Semen(1, 7, 139999));
  EXPECT_EQ(Cantidad(1, 7), QVariant(1));
}

TEST_F(StockSemen, TotalsCountTheTankAndLeaveTheSharedSetsAlone) {
  Termo(2);
  Stock(2, 1, 5);
  Stock(2, 2, 0);
  Stock(2, 3, -1);
  Stock(1, 4, 9);
  CL_Rutinas::Abrir_Tambos();
  CL_Rutinas::Abrir_Termos();
  Rs_Termos.FindFirst(QStringLiteral("[N_Termo] = 2"));
  // A tank number of 0 stands for the tank Rs_Termos is on, and is overwritten with it, here 2.
  // The total is 5 + 0 - 1 = 4; bull 4's 9 straws are in tank 1 and stay out.
  qint16 termo = 0;
  EXPECT_EQ(CL_Funciones::Cantidad_Toros_Termo(termo, false), 2);
  EXPECT_EQ(termo, 2);
  EXPECT_EQ(CL_Funciones::Cantidad_Toros_Termo(termo, true), 3);
  qint16 otro = 0;
  EXPECT_EQ(CL_Funciones::Total_Stock_Termo(otro), 4);
  EXPECT_EQ(otro, 2);
  // A number other than 0 is used as given: tank 5 has no stock, so the total is 0 and not tank
  // 2's 4.
  qint16 vacio = 5;
  EXPECT_EQ(CL_Funciones::Total_Stock_Termo(vacio), 0);
  EXPECT_EQ(Rs_Termos.Value(QStringLiteral("N_Termo")).toInt(), 2);
  EXPECT_EQ(Rs_Tambos.Value(QStringLiteral("N_Tambo")).toInt(), 1);
  EXPECT_TRUE(Rs_Stock_Semen.IsNothing());
}

TEST_F(StockSemen, PurchasesCountOncePerInvoiceAndCentre) {
  // The first two rows share invoice and centre and count as one purchase; invoice 2 counts twice,
  // for centres A and B. Four rows give 3.
  Compra(1, QStringLiteral("1"), QStringLiteral("A"), 1, 3);
  Compra(1, QStringLiteral("1"), QStringLiteral("A"), 2, 3);
  Compra(1, QStringLiteral("2"), QStringLiteral("A"), 1, 3, Dia(2023, 2, 1));
  Compra(1, QStringLiteral("2"), QStringLiteral("B"), 1, 3, Dia(2023, 2, 1));
  qint16 termo = 1;
  EXPECT_EQ(CL_Funciones::Cantidad_Compras_Termo(termo), 3);
  EXPECT_TRUE(Rs_Compras_Semen.IsNothing());
}

TEST_F(StockSemen, BullLookUps) {
  testing_support::FixedShortDatePattern patron(QStringLiteral("dd/MM/yyyy"));
  Toro(25000, QStringLiteral("R-1"), QStringLiteral("Don Toro"), Dia(2015, 3, 4));
  Toro(25001, vb::Null(), vb::Null());
  EXPECT_EQ(CL_Funciones::Nombre_Toro(25000), QStringLiteral("Don Toro"));
  EXPECT_EQ(CL_Funciones::RP_Toro(25000), QStringLiteral("R-1"));
  EXPECT_EQ(CL_Funciones::Fecha_Nacimiento_Toro(25000), QStringLiteral("04/03/2015"));
  // Null fields read as empty texts. A bull that is not registered gets a notice for a name, so an
  // empty name means a registered bull without one.
  EXPECT_EQ(CL_Funciones::Nombre_Toro(25001), QString());
  EXPECT_EQ(CL_Funciones::RP_Toro(25001), QString());
  EXPECT_EQ(CL_Funciones::Fecha_Nacimiento_Toro(25001), QString());
  EXPECT_EQ(CL_Funciones::Nombre_Toro(1), QStringLiteral("   - No figura en padrón -"));
  EXPECT_EQ(CL_Funciones::RP_Toro(1), QString());
}

}  // namespace
