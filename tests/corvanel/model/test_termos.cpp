// A tank's stock in the data tree, loaded on its first use: stock rows by
// bull with their purchases, the services of the farms that draw from the
// tank with their results, hidden rows, fields by name, reloads and
// failures.

#include <gtest/gtest.h>

#include "arbol_prueba.h"
#include "bases_arbol.h"
#include "common/controls/carga_con_progreso.h"
#include "corvanel/base/bases.h"
#include "corvanel/codetables/tablas_predeterminadas.h"
#include "corvanel/codetables/tipos_evento.h"
#include "corvanel/model/CDEstablecimientos.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/model/CDTermos.h"
#include "corvanel/model/Expresion.h"
#include "corvanel/model/frmCarga_Termo.h"
#include "test_support.h"

using arbol_prueba::Dia;

namespace {

// Each test writes its rows first and builds the tree last, because the stock is read once, at its
// first use, and later changes to the tables are not seen until the tank is invalidated. Tanks 1
// and 2 of producer 1/1 exist beforehand; the tests add the farms, stock, purchases and events
// they need.
class Termos : public bases_arbol::BasesDePrueba {
 protected:
  void SetUp() override {
    BasesDePrueba::SetUp();
    // The tree names events through the event types, as in a session.
    CL_Rutinas::Abrir_Bases();
    CL_Rutinas::Sincronizar_Tablas_Predeterminadas();
    CL_Rutinas::Cargar_Tipos_Evento();
    // A static shared by the whole program, so TearDown has to put 10 back for the tests that run
    // afterwards.
    controls::Carga_Con_Progreso::Intervalo_Ceder_Ms = 0;
    Entidad(1, QStringLiteral("Entidad"));
    Productor(1, 1, QStringLiteral("Productor"));
    for (int n : {1, 2}) Insertar(QStringLiteral("Termos"), {{"N_Entidad", 1}, {"N_Productor", 1}, {"N_Termo", n}});
  }
  void TearDown() override {
    // The root can be null here, as a test may build its own. The references are released while
    // the root is still whole, and the root goes before the base fixture is torn down.
    if (raiz_) raiz_->LiberarReferencias();
    raiz_.reset();
    controls::Carga_Con_Progreso::Intervalo_Ceder_Ms = 10;
    BasesDePrueba::TearDown();
  }

  // Several farms may name the same tank, which is how the tests make them share its stock.
  void TamboConTermo(int t, int termo, const QString& establecimiento = QStringLiteral("La Esperanza")) {
    Tambo(1, 1, t, establecimiento, QVariantMap{{"N_Termo", termo}, {"Stock_Semen_SiNo", 1}});
  }
  // The fixed columns are written after those in `otros`, so they win over a column of the same
  // name given by the test. Without a Fecha_Alta in `otros` the row has no entry date.
  void Stock(int termo, int hba, const QVariant& cantidad, QVariantMap otros = {}) {
    otros[QStringLiteral("N_Entidad")] = 1;
    otros[QStringLiteral("N_Productor")] = 1;
    otros[QStringLiteral("N_Termo")] = termo;
    otros[QStringLiteral("HBA_Toro")] = hba;
    otros[QStringLiteral("Cantidad_Stock")] = cantidad;
    Insertar(QStringLiteral("Stock_Semen"), otros);
  }
  void Compra(int termo, int hba, const QString& factura, QVariantMap otros = {}) {
    otros[QStringLiteral("N_Entidad")] = 1;
    otros[QStringLiteral("N_Productor")] = 1;
    otros[QStringLiteral("N_Termo")] = termo;
    otros[QStringLiteral("HBA_Toro")] = hba;
    otros[QStringLiteral("N_Factura")] = factura;
    otros[QStringLiteral("Centro_Inseminacion")] = QStringLiteral("CIA");
    otros[QStringLiteral("Cantidad_Comprada")] = 10;
    Insertar(QStringLiteral("Compras_Semen"), otros);
  }
  // The animal is added with its first event only, so one RP can have a series of events. The
  // event date is also its entry date. In these tests code 2 is a service and names a bull, and
  // code 5 is a palpation and carries a result.
  void Evento(int t, const QString& rp, const QVariant& fecha, int codigo, int hba = 0, int resultado = 0) {
    if (base_.Scalar(QStringLiteral("SELECT COUNT(*) FROM Animales WHERE N_Tambo = ? AND RP = ?"), {t, rp}).toInt() == 0)
      Insertar(QStringLiteral("Animales"), {{"N_Entidad", 1}, {"N_Productor", 1}, {"N_Tambo", t}, {"RP", rp}});
    Insertar(QStringLiteral("Eventos"), {{"N_Entidad", 1},
                                         {"N_Productor", 1},
                                         {"N_Tambo", t},
                                         {"RP", rp},
                                         {"Fecha_Evento", fecha},
                                         {"Fecha_Alta", fecha},
                                         {"Cod_Evento", codigo},
                                         {"HBA_Toro", hba},
                                         {"Codigo1", resultado}});
  }

  // The stock of farm `t` at that as-of date, in a new root.
  CDSemen& Semen(int t, const vb::Date& fecha = Dia(2024, 6, 1)) {
    // Replaces the earlier root, so references taken from it must not be used after this call. The
    // date is set before the stock is read because it decides which rows and services count.
    raiz_ = std::make_unique<CDObjeto>(Fuentes());
    raiz_->setFecha(fecha);
    EXPECT_TRUE(raiz_->SeleccionarTambo(1, 1, t));
    return Tambos().Semen();
  }
  CDTambos& Tambos() { return raiz_->Entidad().Productor().Establecimiento().Tambo(); }
  CDTermos& Lista() { return raiz_->Entidad().Productor().Establecimiento().Termo(); }

  std::unique_ptr<CDObjeto> raiz_;
};

TEST_F(Termos, StockRowsByBullWithTheirPurchasesAndHiddenRows) {
  TamboConTermo(1, 1);
  // Bull 20 goes in before bull 10, yet the walk below meets 10 first. Its quantity of 0 does not
  // hide it.
  Stock(1, 20, 0);
  Stock(1, 10, 5, {{"Apodo", QStringLiteral("Rayo")}, {"Fecha_Alta", Fecha(2020, 1, 1)}});
  // Entered in 2025, after the as-of date of June 2024: this row is left out of the count and the
  // walk, which gives 2 rows out of 3.
  Stock(1, 30, 2, {{"Fecha_Alta", Fecha(2025, 1, 1)}});
  Stock(2, 10, 7);
  for (const char* factura : {"A", "B", "C"}) Compra(1, 10, QString::fromLatin1(factura));
  Compra(1, 30, QStringLiteral("D"), {{"Fecha_Alta", Fecha(2020, 1, 1)}});
  // Same bull in the other tank: if purchases were matched by bull alone, bull 10 would show 4
  // instead of 3.
  Compra(2, 10, QStringLiteral("E"));
  CDSemen& semen = Semen(1);
  EXPECT_EQ(semen.Cantidad(), 2);
  semen.MoveFirst();
  EXPECT_EQ(semen.HBAToro(), 10);
  EXPECT_EQ(semen.CantidadStock(), 5);
  EXPECT_EQ(semen.Apodo(), QStringLiteral("Rayo"));
  EXPECT_EQ(semen.FechaAlta(), Dia(2020, 1, 1));
  CDCompras& compras = semen.Compra();
  ASSERT_EQ(compras.Cantidad(), 3);
  compras.MoveFirst();
  EXPECT_EQ(compras.NFactura(), QStringLiteral("A"));
  EXPECT_EQ(compras.CentroInseminación(), QStringLiteral("CIA"));
  EXPECT_EQ(compras.CantidadComprada(), 10);
  semen.MoveNext();
  EXPECT_EQ(semen.HBAToro(), 20);
  EXPECT_TRUE(semen.FechaAlta().IsZero());  // a Null entry date: always visible
  EXPECT_EQ(semen.Compra().Cantidad(), 0);
  semen.MoveNext();
  EXPECT_TRUE(semen.Eof());
  // The hidden row is found all the same, with its purchase.
  ASSERT_TRUE(semen.Buscar(30));
  EXPECT_EQ(semen.CantidadStock(), 2);
  EXPECT_EQ(semen.Compra().Cantidad(), 1);
  EXPECT_TRUE(semen.Buscar(30));
  // A search that fails leaves the current row where it was, still on bull 30.
  EXPECT_FALSE(semen.Buscar(99));
  EXPECT_EQ(semen.HBAToro(), 30);
  EXPECT_TRUE(Lista().SemenCargado());
}

TEST_F(Termos, ServicesGoToTheirBullsRowWithTheResultOfTheNextPalpation) {
  TamboConTermo(1, 1);
  TamboConTermo(2, 1);
  TamboConTermo(3, 2);
  Stock(1, 10, 5);
  Stock(1, 20, 5);
  const QString a = QStringLiteral("A1");
  Evento(1, a, Fecha(2023, 1, 1), 5, 0, 7);  // before any service: nothing
  Evento(1, a, Fecha(2023, 2, 1), 2, 10);
  Evento(1, a, Fecha(2023, 3, 1), 5, 0, 4);
  // Both palpations follow the February service, and the later one replaces the result of the
  // earlier: the service ends with 3, not 4. The May service has none after it and keeps -1.
  Evento(1, a, Fecha(2023, 4, 1), 5, 0, 3);
  Evento(1, a, Fecha(2023, 5, 1), 2, 10);
  // A service of a bull without a row here is left out, and the palpation
  // after it gives its result to nobody.
  Evento(2, QStringLiteral("B1"), Fecha(2023, 1, 1), 2, 20);
  Evento(2, QStringLiteral("B1"), Fecha(2023, 2, 1), 2, 99);
  Evento(2, QStringLiteral("B1"), Fecha(2023, 3, 1), 5, 0, 4);
  Evento(2, QStringLiteral("B2"), Fecha(2024, 9, 1), 2, 20);  // after the as-of date
  // A farm of the other tank is not walked.
  Evento(3, QStringLiteral("C1"), Fecha(2023, 1, 1), 2, 10);
  CDSemen& semen = Semen(1);
  ASSERT_TRUE(semen.Buscar(10));
  CDServicios& s10 = semen.Servicio();
  ASSERT_EQ(s10.Cantidad(), 2);
  s10.MoveFirst();
  EXPECT_EQ(s10.CodResultado(), 3);
  EXPECT_EQ(s10.Resultado(), QString());
  EXPECT_EQ(s10.RP(), a);
  EXPECT_EQ(s10.NTambo(), 1);
  EXPECT_EQ(s10.FechaServicio(), Dia(2023, 2, 1));
  s10.MoveNext();
  EXPECT_EQ(s10.CodResultado(), -1);
  EXPECT_EQ(s10.Resultado(), QStringLiteral("No hay datos"));
  ASSERT_TRUE(semen.Buscar(20));
  CDServicios& s20 = semen.Servicio();
  EXPECT_EQ(s20.Cantidad(), 1);
  s20.MoveFirst();
  EXPECT_EQ(s20.CodResultado(), -1);
  EXPECT_EQ(s20.NTambo(), 2);
  // The farm of the other tank was not loaded for it.
  ASSERT_TRUE(Tambos().Buscar(3));
  // Moving to a farm does not load its data, so this still tells whether the stock load touched
  // farm 3.
  EXPECT_FALSE(Tambos().DatosCargados());
}

TEST_F(Termos, FarmsOfOneTankShareOneLoadedRow) {
  TamboConTermo(1, 1);
  TamboConTermo(2, 1);
  Stock(1, 10, 5);
  EXPECT_EQ(Semen(1).Cantidad(), 1);
  // Changed behind the tree's back: a second read would give 9, the shared row still gives 5.
  base_.Execute(QStringLiteral("UPDATE Stock_Semen SET Cantidad_Stock = 9"));
  ASSERT_TRUE(Tambos().Buscar(2));
  CDSemen& otra = Tambos().Semen();
  otra.MoveFirst();
  EXPECT_EQ(otra.CantidadStock(), 5);  // the same load, not read again
  EXPECT_EQ(Lista().Cantidad(), 1);
  // Entity, producer and tank. The row is only marked as not loaded; the next call to Semen()
  // reads the tables again.
  raiz_->InvalidarTermo(1, 1, 1);
  EXPECT_FALSE(Lista().SemenCargado());
  CDSemen& nueva = Tambos().Semen();
  nueva.MoveFirst();
  EXPECT_EQ(nueva.CantidadStock(), 9);
}

TEST_F(Termos, AFailedLoadLeavesTheTankUnloadedAndEmpty) {
  TamboConTermo(1, 1);
  Stock(1, 10, 5);
  Evento(1, QStringLiteral("A1"), Fecha(2023, 2, 1), 2, 10);
  // The definition is kept so that the same table can be created again for the second attempt.
  const dao::TableDef compras = base_.GetTableDef(QStringLiteral("Compras_Semen"));
  base_.Execute(QStringLiteral("DROP TABLE Compras_Semen"));
  // The steps of Semen() are written out here so that only the access to the stock stands inside
  // the check for the exception.
  raiz_ = std::make_unique<CDObjeto>(Fuentes());
  raiz_->setFecha(Dia(2024, 6, 1));
  ASSERT_TRUE(raiz_->SeleccionarTambo(1, 1, 1));
  EXPECT_ANY_THROW(Tambos().Semen());
  ASSERT_TRUE(Lista().Buscar(1));
  EXPECT_FALSE(Lista().SemenCargado());
  EXPECT_FALSE(raiz_->frmCargaTermo().isVisible());
  base_.CreateTable(compras);
  CDSemen& semen = Tambos().Semen();
  EXPECT_EQ(semen.Cantidad(), 1);
  semen.MoveFirst();
  // One service, not two: nothing gathered by the failed attempt may be left to be added to again.
  EXPECT_EQ(semen.Servicio().Cantidad(), 1);
}

TEST_F(Termos, FieldsByNameAndConditionsByTableName) {
  TamboConTermo(1, 1);
  Stock(1, 10, 5, {{"Abreviatura", QStringLiteral("RY")}});
  Compra(1, 10, QStringLiteral("F-1"), {{"Fecha_Factura", Fecha(2023, 3, 3)}});
  Evento(1, QStringLiteral("A1"), Fecha(2023, 2, 1), 2, 10);
  CDSemen& semen = Semen(1);
  semen.MoveFirst();
  // Names are matched without regard to case and without the underscores of the column. Asking by
  // name also makes that name the current attribute, as the next line checks.
  EXPECT_EQ(semen.Valor(QStringLiteral("hbatoro")).toInt(), 10);
  EXPECT_EQ(semen.Atributo(), QStringLiteral("hbatoro"));
  semen.setAtributo(QStringLiteral("Abreviatura"));
  EXPECT_EQ(semen.Valor().toString(), QStringLiteral("RY"));
  // An unknown name gives an invalid value and raises no error.
  EXPECT_FALSE(semen.Valor(QStringLiteral("Nada")).isValid());
  // The reference is taken before the cursor moves, so Compra() must return the same object each
  // time for the move to be seen through it.
  CDTabla& compras = semen.Compra();
  semen.Compra().MoveFirst();
  EXPECT_EQ(compras.Valor(QStringLiteral("NFactura")).toString(), QStringLiteral("F-1"));
  EXPECT_EQ(compras.Valor(QStringLiteral("FechaFactura")).value<vb::Date>(), Dia(2023, 3, 3));
  semen.Servicio().MoveFirst();
  EXPECT_EQ(semen.Servicio().Valor(QStringLiteral("Resultado")).toString(), QStringLiteral("No hay datos"));
  EXPECT_EQ(semen.Servicio().Valor(QStringLiteral("RP")).toString(), QStringLiteral("A1"));
  EXPECT_FALSE(semen.CumpleExpresión(arbol_prueba::Sobre_Tabla(QStringLiteral("Animales"))));
}

TEST_F(Termos, AListWithoutRowsFindsNothingAndInvalidatesNothing) {
  CDObjeto raiz(CDObjeto::SinCargar{});
  arbol_prueba::ArmarOrganizacion(raiz);
  CDTermos vacia;
  EXPECT_EQ(vacia.Cantidad(), 0);
  EXPECT_FALSE(vacia.Buscar(1));
  // Invalidating and releasing must be harmless with no rows, while moving to a position past the
  // end raises error 352.
  vacia.Invalidar(0);
  vacia.InvalidarCantidad();
  vacia.LiberarReferencias();
  CDSemen semen;
  EXPECT_FALSE(semen.Buscar(1));
  arbol_prueba::EsperarError([&] { semen.setPosición(2); }, 352, QStringLiteral("El valor es demasiado alto"));
  // This root is local, so TearDown does not release its references.
  raiz.LiberarReferencias();
}

}  // namespace
