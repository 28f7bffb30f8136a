// Entry dates of animals, and the deletion of a test day with its
// production and the entry dates of its animals in one transaction.

#include "corvanel/herd/fecha_ingreso.h"
#include "tests/corvanel/herd/rebano_prueba.h"

namespace {

using prueba_rebano::Ev;
using prueba_rebano::FechaVb;
using prueba_rebano::Valor;

class FechaIngreso : public prueba_rebano::Rebano {
 protected:
  static void Animal_Con(const QString& rp, const QDate& alta, const QDate& ingreso) {
    Ejecutar(
        QStringLiteral(
            "INSERT INTO Animales (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Alta, Fecha_Ingreso) "
            "VALUES (1, 1, 1, ?, ?, ?)"),
        {rp, alta.isValid() ? Valor(alta) : vb::Null(), ingreso.isValid() ? Valor(ingreso) : vb::Null()});
  }
  static void Control(const QDate& dia, const QStringList& rps = {}) {
    Ejecutar(QStringLiteral("INSERT INTO Controles (N_Entidad, N_Productor, N_Tambo, Fecha_Control) "
                            "VALUES (1, 1, 1, ?)"),
             {Valor(dia)});
    int fila = 0;
    for (const QString& rp : rps)
      Ejecutar(
          QStringLiteral("INSERT INTO Produccion (N_Entidad, N_Productor, N_Tambo, Fecha_Control, RP, Fila) "
                         "VALUES (1, 1, 1, ?, ?, ?)"),
          {Valor(dia), rp, ++fila});
  }
  // Opens the animals and puts Rs_Animales on one.
  static void Actual(const QString& rp) {
    CL_Rutinas::Abrir_Animales(false, false);
    Animal_Actual(rp);
  }
  // The entry date as stored; Null when there is none.
  static QVariant Ingreso(const QString& rp) {
    const QVariant valor =
        Base_Datos.Scalar(QStringLiteral("SELECT Fecha_Ingreso FROM Animales WHERE RP = ?"), {rp});
    return vb::IsNull(valor) ? valor : QVariant::fromValue(CL_Rutinas::Campo_Fecha(valor));
  }
  static QVariant Dia(int a, int m, int d) { return Valor(QDate(a, m, d)); }
  static qint64 Cuantos(const char* tabla) {
    return Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(tabla))
        .toLongLong();
  }
  static void Control_Actual(const QDate& dia) {
    CL_Rutinas::Abrir_Controles();
    Rs_Controles.FindFirst(QStringLiteral("[Fecha_Control] = ?"), {Valor(dia)});
    ASSERT_FALSE(Rs_Controles.NoMatch());
  }
};

TEST_F(FechaIngreso, AnEarlierDateMovesTheEntryDateBack) {
  Animal_Con(QStringLiteral("1"), QDate(2005, 1, 1), QDate(2005, 3, 10));
  Animal_Con(QStringLiteral("2"), QDate(2005, 1, 1), {});
  const struct {
    const char* rp;
    QDate dia;
    QVariant ingreso;
  } casos[] = {{"1", QDate(2005, 3, 20), Dia(2005, 3, 10)},
               {"1", QDate(2005, 3, 10), Dia(2005, 3, 10)},
               {"1", QDate(2005, 3, 1), Dia(2005, 3, 1)},
               {"2", QDate(2006, 7, 7), Dia(2006, 7, 7)}};  // none yet: takes the first given
  for (const auto& c : casos) {
    Actual(QString::fromLatin1(c.rp));
    CL_Rutinas::Adelantar_Fecha_Ingreso(FechaVb(c.dia));
    EXPECT_EQ(Ingreso(QString::fromLatin1(c.rp)), c.ingreso) << c.rp;
    EXPECT_EQ(Rs_Animales.Value(QStringLiteral("RP")).toString(), QString::fromLatin1(c.rp));
  }
}

// The earliest of the starting date, the first test day with the animal's
// production and its first event other than the registration.
TEST_F(FechaIngreso, RecomputedFromProductionAndEvents) {
  Animal_Con(QStringLiteral("1"), QDate(2005, 1, 1), QDate(2005, 1, 1));
  Animal_Con(QStringLiteral("2"), QDate(2005, 1, 1), QDate(2005, 1, 1));
  Control(QDate(2004, 12, 1), {QStringLiteral("2")});  // another animal's production
  Control(QDate(2004, 12, 15), {QStringLiteral("1")});
  Control(QDate(2005, 2, 1), {QStringLiteral("1")});
  Agregar({.rp = "1", .fecha = QDate(2004, 11, 1), .cod = 100});  // the registration does not count
  Agregar({.rp = "1", .fecha = QDate(2004, 12, 20), .cod = 2});
  Actual(QStringLiteral("1"));
  CL_Rutinas::Recalcular_Fecha_Ingreso();
  EXPECT_EQ(Ingreso(QStringLiteral("1")), Dia(2004, 12, 15));

  // A starting date later than both: the earliest of them.
  CL_Rutinas::Recalcular_Fecha_Ingreso(FechaVb(QDate(2006, 1, 1)));
  EXPECT_EQ(Ingreso(QStringLiteral("1")), Dia(2004, 12, 15));
  // An earlier one wins.
  CL_Rutinas::Recalcular_Fecha_Ingreso(FechaVb(QDate(2003, 5, 5)));
  EXPECT_EQ(Ingreso(QStringLiteral("1")), Dia(2003, 5, 5));
  // The event alone when it is the earliest.
  Ejecutar(QStringLiteral("DELETE FROM Controles WHERE Fecha_Control = ?"), {Dia(2004, 12, 15)});
  CL_Rutinas::Recalcular_Fecha_Ingreso();
  EXPECT_EQ(Ingreso(QStringLiteral("1")), Dia(2004, 12, 20));
}

TEST_F(FechaIngreso, WithoutProductionOrEventsTheStartingDate) {
  Animal_Con(QStringLiteral("1"), QDate(2005, 1, 1), QDate(2004, 6, 6));
  Animal_Con(QStringLiteral("2"), QDate(2005, 1, 1), {});
  Animal_Con(QStringLiteral("3"), {}, QDate(2004, 6, 6));
  Actual(QStringLiteral("1"));
  CL_Rutinas::Recalcular_Fecha_Ingreso();
  EXPECT_EQ(Ingreso(QStringLiteral("1")), Dia(2005, 1, 1));
  // A missing entry date differs from any date.
  Actual(QStringLiteral("2"));
  CL_Rutinas::Recalcular_Fecha_Ingreso();
  EXPECT_EQ(Ingreso(QStringLiteral("2")), Dia(2005, 1, 1));
  // No starting date and nothing else: unchanged.
  Actual(QStringLiteral("3"));
  CL_Rutinas::Recalcular_Fecha_Ingreso();
  EXPECT_EQ(Ingreso(QStringLiteral("3")), Dia(2004, 6, 6));
}

TEST_F(FechaIngreso, DeletingATestDayWithoutProduction) {
  Animal_Con(QStringLiteral("1"), QDate(2005, 1, 1), QDate(2004, 6, 6));
  Control(QDate(2004, 6, 6));
  Actual(QStringLiteral("1"));
  Control_Actual(QDate(2004, 6, 6));
  CL_Rutinas::Eliminar_Control();
  EXPECT_EQ(Cuantos("Controles"), 0);
  EXPECT_EQ(Ingreso(QStringLiteral("1")), Dia(2004, 6, 6));
  EXPECT_FALSE(Base_Datos.InTransaction());
}

// The test day, its production and the entry dates of its animals change
// together.
TEST_F(FechaIngreso, DeletingATestDayRecomputesItsAnimals) {
  Animal_Con(QStringLiteral("1"), QDate(2005, 1, 1), QDate(2004, 6, 6));
  Animal_Con(QStringLiteral("2"), QDate(2005, 1, 1), QDate(2004, 6, 6));
  Animal_Con(QStringLiteral("3"), QDate(2005, 1, 1), QDate(2004, 6, 6));
  Control(QDate(2004, 6, 6), {QStringLiteral("2"), QStringLiteral("1")});
  Control(QDate(2004, 9, 9), {QStringLiteral("1"), QStringLiteral("3")});
  Actual(QStringLiteral("3"));
  Control_Actual(QDate(2004, 6, 6));
  CL_Rutinas::Eliminar_Control();
  EXPECT_EQ(Cuantos("Controles"), 1);
  EXPECT_EQ(Cuantos("Produccion"), 2);
  EXPECT_EQ(Ingreso(QStringLiteral("1")), Dia(2004, 9, 9));
  EXPECT_EQ(Ingreso(QStringLiteral("2")), Dia(2005, 1, 1));
  EXPECT_EQ(Ingreso(QStringLiteral("3")), Dia(2004, 6, 6));  // not in that test day
  EXPECT_FALSE(Base_Datos.InTransaction());
}

// A production row whose animal Rs_Animales lacks: error 345 and nothing changes.
TEST_F(FechaIngreso, AnAnimalMissingFromTheResultSetChangesNothing) {
  Animal_Con(QStringLiteral("1"), QDate(2005, 1, 1), QDate(2004, 6, 6));
  Actual(QStringLiteral("1"));
  Animal_Con(QStringLiteral("9"), QDate(2005, 1, 1), QDate(2004, 6, 6));  // after Rs_Animales was opened
  Control(QDate(2004, 6, 6), {QStringLiteral("1"), QStringLiteral("9")});
  Control_Actual(QDate(2004, 6, 6));
  try {
    CL_Rutinas::Eliminar_Control();
    ADD_FAILURE() << "no error";
  } catch (const vb::RuntimeError& error) {
    EXPECT_EQ(error.Number(), 345);
    EXPECT_EQ(error.Description(), QString::fromUtf8("No se encontró el animal"));
  }
  EXPECT_EQ(Cuantos("Controles"), 1);
  EXPECT_EQ(Cuantos("Produccion"), 2);
  EXPECT_EQ(Ingreso(QStringLiteral("1")), Dia(2004, 6, 6));
  EXPECT_FALSE(Base_Datos.InTransaction());
  EXPECT_EQ(CL_Rutinas::Campo_Fecha(Rs_Controles.Value(QStringLiteral("Fecha_Control"))),
            FechaVb(QDate(2004, 6, 6)));
}

// A failure after the deletion takes the whole change back.
TEST_F(FechaIngreso, AFailureAfterTheDeletionUndoesIt) {
  Animal_Con(QStringLiteral("1"), QDate(2005, 1, 1), QDate(2004, 6, 6));
  Control(QDate(2004, 6, 6), {QStringLiteral("1")});
  Actual(QStringLiteral("1"));
  Control_Actual(QDate(2004, 6, 6));
  // The recomputation's write is refused.
  testing_support::Rechazar_Escrituras(Base_Datos, QStringLiteral("no_ingreso"),
                                       QStringLiteral("BEFORE UPDATE OF Fecha_Ingreso ON Animales"));
  EXPECT_NE(testing_support::ErrorOf([] { CL_Rutinas::Eliminar_Control(); }), 0);
  EXPECT_EQ(Cuantos("Controles"), 1);
  EXPECT_EQ(Cuantos("Produccion"), 1);
  EXPECT_FALSE(Base_Datos.InTransaction());
}

// Inside a transaction of the caller's, the caller's commit or rollback decides.
TEST_F(FechaIngreso, InsideTheCallersTransaction) {
  Animal_Con(QStringLiteral("1"), QDate(2005, 1, 1), QDate(2004, 6, 6));
  Control(QDate(2004, 6, 6), {QStringLiteral("1")});
  Actual(QStringLiteral("1"));
  Control_Actual(QDate(2004, 6, 6));
  Base_Datos.BeginTrans();
  CL_Rutinas::Eliminar_Control();
  EXPECT_TRUE(Base_Datos.InTransaction());
  Base_Datos.Rollback();
  EXPECT_EQ(Cuantos("Controles"), 1);
  EXPECT_EQ(Ingreso(QStringLiteral("1")), Dia(2004, 6, 6));
}

}  // namespace
