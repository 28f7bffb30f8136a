// Storing the definition on screen, the change test, loading a stored
// definition back and the definition and lot names of the screen.

#include <gtest/gtest.h>

#include "loteo_prueba.h"
#include "test_support.h"

namespace {

using loteo::Fila_Lote;
using loteo::Pantalla_Loteo;
using testing_support::ErrorOf;
using testing_support::ScriptedDialogs;

// These tests store lotting definitions in the test database, compare them with the screen and
// read them back. A Pantalla_Loteo is the input; Guardar writes it to Loteos and Lotes and marks
// it as current on the farm row, Loteo_Cambiado compares a screen with what is stored, and
// CargarLoteo and Leer_Loteo turn the rows into a screen or a CLoteo. Guardar works with the
// shared Rs_Tambos, so the fixture opens it first. Several tests alter rows by SQL between two
// calls, so that a later write, or its absence, can be seen. The DatosLoteo tests need neither
// fixture nor database.
class DefinicionLoteo : public prueba_loteo::Loteo {
 protected:
  void SetUp() override {
    Loteo::SetUp();
    CL_Rutinas::Abrir_Tambos();
    definiciones_.emplace(Base_Datos, 1, 1, 1);
  }
  static int Cuenta(const char* tabla) {
    return Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabla))).toInt();
  }
  // One criterion in use, production from 0 to 25.5. A float holds 25.5 exactly, so the tests may
  // compare it with EXPECT_EQ after a round trip.
  static Fila_Lote Fila(const QString& nombre, int indice) {
    Fila_Lote f;
    f.Indice = indice;
    f.Id_Lote = nombre;
    f.Produccion_SiNo = true;
    f.Produccion_Desde = 0.0f;
    f.Produccion_Hasta = 25.5f;
    return f;
  }
  // Optional so that it can be built in SetUp, once the base fixture has run.
  std::optional<loteo::Definiciones_Loteo> definiciones_;
};

TEST_F(DefinicionLoteo, SavingTwiceUnchangedAddsNothingAndDatesItToday) {
  ASSERT_TRUE(definiciones_->Guardar(Pantalla(), Rs_Tambos));
  const int cod = definiciones_->CodLoteo();
  EXPECT_EQ(Campo_Tambo("Cod_loteo_Actual").toInt(), cod);
  // Spoils the date, the current code and the flag, so the second save has to restore all three to
  // pass; without this the values of the first save would satisfy the checks.
  Ejecutar(QStringLiteral("UPDATE Loteos SET Fecha = '2024-01-01'"));
  Ejecutar(QStringLiteral("UPDATE Tambos SET Actualizar_loteo = 0, Cod_loteo_Actual = NULL"));
  // A fresh object has saved nothing itself, so the equal definition must be found in the
  // database, and this while Cod_loteo_Actual is Null.
  loteo::Definiciones_Loteo otra(Base_Datos, 1, 1, 1);
  EXPECT_FALSE(otra.Loteo_Cambiado(Pantalla()));
  ASSERT_TRUE(otra.Guardar(Pantalla(), Rs_Tambos));
  EXPECT_EQ(otra.CodLoteo(), cod);
  EXPECT_EQ(Cuenta("Loteos"), 1);
  EXPECT_EQ(Cuenta("Lotes"), 1);
  EXPECT_EQ(CL_Rutinas::Campo_Fecha(Base_Datos.Scalar(QStringLiteral("SELECT Fecha FROM Loteos"))).toIsoDate(), QStringLiteral("2024-06-01"));
  EXPECT_EQ(Campo_Tambo("Cod_loteo_Actual").toInt(), cod);
  EXPECT_EQ(Campo_Tambo("Actualizar_loteo").toInt(), 1);
  // The single row has only one criterion, so there is no operator to store.
  EXPECT_TRUE(vb::IsNull(Base_Datos.Scalar(QStringLiteral("SELECT Operador FROM Lotes"))));
}

TEST_F(DefinicionLoteo, WhatCountsAsAChange) {
  ASSERT_TRUE(definiciones_->Guardar(Pantalla(), Rs_Tambos));
  // Only what affects the stored definition counts. Values of a criterion that is off and the
  // operator of a lone criterion are ignored, while a name that differs only in case is a change,
  // although the check for repeated names treats such names as equal.
  struct Caso {
    const char* que;
    std::function<void(Pantalla_Loteo&)> cambio;
    bool cambiado;
  } casos[] = {
      {"nothing", [](Pantalla_Loteo&) {}, false},
      {"name in capitals", [](Pantalla_Loteo& p) { p.Filas[0].Id_Lote = QStringLiteral("PRIMERAS"); }, true},
      {"an off criterion's values", [](Pantalla_Loteo& p) { p.Filas[0].Dias_Lactancia_Hasta = 9; }, false},
      {"a bound", [](Pantalla_Loteo& p) { p.Filas[0].Cantidad_Partos_Hasta = 2; }, true},
      {"operator of a lone criterion", [](Pantalla_Loteo& p) { p.Filas[0].Operador = QStringLiteral("Y"); }, false},
      {"pre-calving on", [](Pantalla_Loteo& p) {
         p.Lote_Preparto_SiNo = true;
         p.Dias_Preparto = QStringLiteral("21");
       }, true},
      {"another row", [](Pantalla_Loteo& p) { p.Filas.push_back(p.Filas[0]); }, true},
  };
  for (const Caso& c : casos) {
    // Each case starts from a fresh screen, so changes do not add up.
    Pantalla_Loteo p = Pantalla();
    c.cambio(p);
    EXPECT_EQ(definiciones_->Loteo_Cambiado(p), c.cambiado) << c.que;
  }
}

TEST_F(DefinicionLoteo, DaysAreComparedAsTheBoxText) {
  Pantalla_Loteo p;
  p.Lote_Preparto_SiNo = true;
  p.Id_Lote_Preparto = QStringLiteral("Pre");
  p.Dias_Preparto = QStringLiteral("21");
  p.Id_Lote_Restante = QStringLiteral("Resto");
  ASSERT_TRUE(definiciones_->Guardar(p, Rs_Tambos));
  // A pre-calving lot alone makes a valid definition; it lives in Loteos and adds no row to Lotes.
  EXPECT_EQ(Cuenta("Lotes"), 0);
  EXPECT_FALSE(definiciones_->Loteo_Cambiado(p));
  // The same number as 21, but a different text, and the text decides.
  p.Dias_Preparto = QStringLiteral("021");
  EXPECT_TRUE(definiciones_->Loteo_Cambiado(p));
}

TEST_F(DefinicionLoteo, DaysThatAreNoWholeNumberAreRefused) {
  // A fraction, letters, a sign and a leading blank are all refused with a message box and a false
  // result, not with an error.
  for (const char* dias : {"2,5", "abc", "-3", " 21"}) {
    Pantalla_Loteo p = Pantalla();
    p.Lote_Preparto_SiNo = true;
    p.Id_Lote_Preparto = QStringLiteral("Pre");
    p.Dias_Preparto = QString::fromLatin1(dias);
    ScriptedDialogs cuadros;
    cuadros.Expect(platform::DialogKind::MessageBox, QStringLiteral("número entero"), vb::vbOK);
    EXPECT_FALSE(definiciones_->Guardar(p, Rs_Tambos)) << dias;
  }
  EXPECT_EQ(Cuenta("Loteos"), 0);
  EXPECT_TRUE(vb::IsNull(Campo_Tambo("Cod_loteo_Actual")));
}

TEST_F(DefinicionLoteo, RowsInUseAreStoredWithoutGapsAndLoadBackInOrder) {
  Pantalla_Loteo p = Pantalla();
  // The indices 0, 2 and 3 leave a gap, as after removing a row. Storing numbers them anew as 0, 1
  // and 2, and the order is kept.
  p.Filas = {Fila(QStringLiteral("L0"), 0), Fila(QStringLiteral("L2"), 2), Fila(QStringLiteral("L3"), 3)};
  // A second criterion on this row makes its operator count, so "Y" is stored here while the other
  // rows stay without one.
  p.Filas[1].Dias_Lactancia_SiNo = true;
  p.Filas[1].Dias_Lactancia_Desde = 0;
  p.Filas[1].Dias_Lactancia_Hasta = 60;
  p.Filas[1].Operador = QStringLiteral("Y");
  ASSERT_TRUE(definiciones_->Guardar(p, Rs_Tambos));
  dao::Recordset rs = Base_Datos.OpenRecordset(QStringLiteral("SELECT N_Lote, Id_Lote, Operador FROM Lotes ORDER BY N_Lote"));
  QStringList filas;
  for (; !rs.Eof(); rs.MoveNext())
    filas << rs.Value(0).toString() + u':' + rs.Value(1).toString() + u':' + rs.Value(2).toString();
  EXPECT_EQ(filas, (QStringList{"0:L0:", "1:L2:Y", "2:L3:"}));

  const std::optional<Pantalla_Loteo> cargada = definiciones_->CargarLoteo(definiciones_->CodLoteo());
  ASSERT_TRUE(cargada);
  ASSERT_EQ(cargada->Filas.size(), 3u);
  EXPECT_EQ(cargada->Filas[1].Indice, 1);
  EXPECT_EQ(cargada->Filas[1].Id_Lote, QStringLiteral("L2"));
  EXPECT_EQ(cargada->Filas[2].Produccion_Hasta, 25.5f);
  // Renumbering must not look like a change: the loaded screen has index 1 where the saved one had
  // 2.
  EXPECT_FALSE(definiciones_->Loteo_Cambiado(*cargada));

  const std::optional<CLoteo> leida = loteo::Leer_Loteo(Base_Datos, definiciones_->CodLoteo());
  ASSERT_TRUE(leida);
  EXPECT_EQ(leida->Lote.Cantidad(), 3);
  // Lots in a CLoteo are counted from 1, while the stored N_Lote begins at 0. A row stored without
  // an operator reads back as "O".
  EXPECT_EQ(leida->Lote.N_Lote(1), 0);
  EXPECT_EQ(leida->Lote.Operador(1), QStringLiteral("O"));
  EXPECT_EQ(leida->Lote.Operador(2), QStringLiteral("Y"));
  EXPECT_EQ(leida->Lote.Produccion_Hasta(3), 25.5f);

  // A code that does not exist gives no screen, but the object still takes it over as its current
  // code.
  EXPECT_FALSE(definiciones_->CargarLoteo(999));
  EXPECT_EQ(definiciones_->CodLoteo(), 999);
}

TEST_F(DefinicionLoteo, AVanishedEqualDefinitionGives563AndWritesNothing) {
  ASSERT_TRUE(definiciones_->Guardar(Pantalla(), Rs_Tambos));
  Ejecutar(QStringLiteral("UPDATE Tambos SET Actualizar_loteo = 0"));
  // Must run before the refusal is set up, which would drop this update as well.
  Ejecutar(QStringLiteral("UPDATE Loteos SET Fecha = '2024-01-01'"));
  // The row refuses every change, as if another user had taken it away.
  testing_support::Rechazar_Escrituras(Base_Datos, QStringLiteral("fuera"),
                                       QStringLiteral("BEFORE UPDATE ON Loteos"), {},
                                       testing_support::Rechazo::Omitir);
  // An equal definition exists, so Guardar only has to date it anew. That update is skipped
  // without an error of its own, and the missing change is what has to raise 563 before the farm
  // row is touched.
  EXPECT_EQ(ErrorOf([&] { definiciones_->Guardar(Pantalla(), Rs_Tambos); }), 563);
  EXPECT_EQ(Campo_Tambo("Actualizar_loteo").toInt(), 0);
  EXPECT_EQ(CL_Rutinas::Campo_Fecha(Base_Datos.Scalar(QStringLiteral("SELECT Fecha FROM Loteos"))).toIsoDate(), QStringLiteral("2024-01-01"));
}

TEST_F(DefinicionLoteo, AFailedWriteStoresNoPartOfTheDefinition) {
  // Only the row numbered 1 is refused. Row 0 is not stopped by the condition, so the zero counts
  // below show that nothing of a half-written definition stays behind.
  testing_support::Rechazar_Escrituras(Base_Datos, QStringLiteral("falla"),
                                       QStringLiteral("BEFORE INSERT ON Lotes"),
                                       QStringLiteral("NEW.N_Lote = 1"));
  Pantalla_Loteo p = Pantalla();
  p.Filas.push_back(Fila(QStringLiteral("Otro"), 1));
  EXPECT_NE(ErrorOf([&] { definiciones_->Guardar(p, Rs_Tambos); }), 0);
  EXPECT_EQ(Cuenta("Loteos"), 0);
  EXPECT_EQ(Cuenta("Lotes"), 0);
  EXPECT_TRUE(vb::IsNull(Campo_Tambo("Cod_loteo_Actual")));
  EXPECT_EQ(definiciones_->CodLoteo(), 0);
}

TEST(DatosLoteo, TheScreenAsADefinitionAndItsLotNames) {
  Pantalla_Loteo p;
  p.Lote_Preparto_SiNo = true;
  p.Id_Lote_Preparto = QStringLiteral("Pre");
  // Unlike Guardar, which refuses a text that is no whole number, this conversion accepts "20.5"
  // and gives 20 days.
  p.Dias_Preparto = QStringLiteral("20.5");
  p.Id_Lote_Restante = QStringLiteral("Resto");
  Fila_Lote f;
  f.Id_Lote = QStringLiteral("A");
  f.Produccion_SiNo = true;
  f.Produccion_Desde = 1.0f;
  f.Produccion_Hasta = 25.5f;
  f.Operador = QStringLiteral("Y");
  p.Filas.push_back(f);
  const std::optional<CLoteo> l = loteo::Datos_Loteo(p);
  ASSERT_TRUE(l);
  EXPECT_EQ(l->Dias_Preparto, 20);
  EXPECT_EQ(l->Lote.Operador(1), QStringLiteral("O"));
  EXPECT_EQ(l->Lote.Produccion_Hasta(1), 25.5f);
  // One pre-calving lot, one row and the remaining lot. Positions run from 1 in that order, so 0
  // and 4 lie just outside and raise 456.
  EXPECT_EQ(loteo::CantidadLotes(p), 3);
  EXPECT_EQ(loteo::Id_Lote(p, 1), QStringLiteral("Pre"));
  EXPECT_EQ(loteo::Id_Lote(p, 2), QStringLiteral("A"));
  EXPECT_EQ(loteo::Id_Lote(p, 3), QStringLiteral("Resto"));
  for (int i : {0, 4}) EXPECT_EQ(ErrorOf([&] { loteo::Id_Lote(p, i); }), 456) << i;

  // A criterion in use without its upper bound makes the screen incomplete. Falta_Ingresar_Datos
  // says so without a box, while Datos_Loteo shows one and returns nothing, so the dialog is
  // scripted only before the latter.
  p.Filas[0].Produccion_Hasta.reset();
  EXPECT_TRUE(loteo::Falta_Ingresar_Datos(p));
  ScriptedDialogs cuadros;
  cuadros.Expect(platform::DialogKind::MessageBox, QStringLiteral("Error, Datos loteo incompleto"), vb::vbOK);
  EXPECT_FALSE(loteo::Datos_Loteo(p));
}

TEST(DatosLoteo, QuietCompletenessAnswer) {
  // One screen is completed step by step, and each answer depends on the fields set before it.
  Pantalla_Loteo p;
  EXPECT_TRUE(loteo::Falta_Ingresar_Datos(p));  // neither pre-calving lot nor rows
  p.Lote_Preparto_SiNo = true;
  EXPECT_TRUE(loteo::Falta_Ingresar_Datos(p));  // no days
  p.Dias_Preparto = QStringLiteral("30");
  EXPECT_FALSE(loteo::Falta_Ingresar_Datos(p));  // empty names are not asked quietly
  p.Filas.push_back(Fila_Lote{});
  EXPECT_TRUE(loteo::Falta_Ingresar_Datos(p));  // a row without criteria
  p.Filas[0].Estado_Reproductivo_SiNo = true;
  EXPECT_FALSE(loteo::Falta_Ingresar_Datos(p));  // state not chosen is not asked quietly
}

}  // namespace
