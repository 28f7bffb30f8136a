// Purchase invoices of a tank: the checks of an entered invoice, its save
// with the stock it moves and its log row, and the cancellation.

#include <gtest/gtest.h>

#include "common/platform/vb_error.h"
#include "common/util/cl_funciones.h"
#include "corvanel/base/bases.h"
#include "corvanel/base/operaciones.h"
#include "corvanel/semen/compras_semen.h"
#include "test_support.h"
#include "tests/corvanel/semen/semen_prueba.h"

namespace {

using Compras_Semen::Campo;
using Compras_Semen::Factura;
using Compras_Semen::Factura_Anterior;
using testing_support::ScriptedDialogs;
using Kind = platform::DialogKind;

class ComprasSemen : public prueba_semen::Semen {
 protected:
  void SetUp() override {
    Semen::SetUp();
    CL_Rutinas::Abrir_Operaciones();
    Termo(1, QStringLiteral("Grande"));
    Termo(2, QStringLiteral("Chico"));
  }
  static Factura Nueva(const QString& numero, const QString& centro, std::vector<Compras_Semen::Item> items) {
    return {numero, vb::Date::FromQDate(QDate(2024, 3, 15)), centro, std::move(items)};
  }
  static QList<int> Codigos() {
    QList<int> codigos;
    dao::Recordset rs = Base_Datos.OpenRecordset(QStringLiteral("SELECT Cod_Operacion FROM Operaciones ORDER BY Nro_Operacion"));
    for (; !rs.Eof(); rs.MoveNext()) codigos << rs.IntValue(0);
    return codigos;
  }
  // The invoice rows of tank `n`: "number|centre|HBA|quantity".
  static QStringList Filas(int n) {
    QStringList filas;
    dao::Recordset rs = Base_Datos.OpenRecordset(
        QStringLiteral("SELECT N_Factura, Centro_Inseminacion, HBA_Toro, Cantidad_Comprada FROM Compras_Semen "
                       "WHERE N_Termo = ? ORDER BY rowid"),
        {n});
    for (; !rs.Eof(); rs.MoveNext())
      filas << QStringLiteral("%1|%2|%3|%4").arg(rs.TextValue(0), rs.TextValue(1)).arg(rs.IntValue(2)).arg(rs.IntValue(3));
    return filas;
  }
  static bool Hay_Centro(const QString& centro) {
    return Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Centros_Inseminacion WHERE Centro_Inseminacion = ?"),
                             {centro})
               .toInt() > 0;
  }
};

TEST_F(ComprasSemen, ANewInvoiceAddsItsStrawsAndAChangeMovesOnlyTheDifference) {
  Stock(1, 777, 2);
  Compras_Semen::Guardar(Nueva(QStringLiteral("A-1"), QStringLiteral("CIAVT"), {{"3", "1234"}, {"5", "777"}}), 1, nullptr);
  EXPECT_EQ(Cantidad(1, 1234), 3);
  EXPECT_EQ(Cantidad(1, 777), 7);
  EXPECT_EQ(Filas(1), (QStringList{QStringLiteral("A-1|CIAVT|1234|3"), QStringLiteral("A-1|CIAVT|777|5")}));
  EXPECT_TRUE(Hay_Centro(QStringLiteral("CIAVT")));
  EXPECT_EQ(Codigos(), QList<int>{39});
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT Descripcion_Operacion FROM Operaciones")).toString(),
            (QStringLiteral("A-1' para el termo Grande del productor ") + CL_Funciones::Codigo_Productor_Actual(false))
                .left(50));

  const Factura_Anterior anterior{QStringLiteral("A-1"), QStringLiteral("CIAVT"), {{1234, 3}, {777, 5}}};
  Compras_Semen::Guardar(Nueva(QStringLiteral("A-1"), QStringLiteral("CIAVT"), {{"3", "1234"}, {"2", "888"}}), 1,
                         &anterior);
  EXPECT_EQ(Cantidad(1, 1234), 3);
  EXPECT_EQ(Cantidad(1, 777), 2);
  EXPECT_EQ(Cantidad(1, 888), 2);
  EXPECT_EQ(Filas(1), (QStringList{QStringLiteral("A-1|CIAVT|1234|3"), QStringLiteral("A-1|CIAVT|888|2")}));
  EXPECT_EQ(Codigos(), (QList<int>{39, 41}));
}

TEST_F(ComprasSemen, AChangeTakingMoreThanTheStockNamesTheBullOnceAfterSaving) {
  Compras_Semen::Guardar(Nueva(QStringLiteral("9"), QStringLiteral("C"), {{"3", "1234"}, {"5", "777"}}), 1, nullptr);
  Ejecutar(QStringLiteral("UPDATE Stock_Semen SET Cantidad_Stock = 1 WHERE HBA_Toro = 777"));
  const Factura_Anterior anterior{QStringLiteral("9"), QStringLiteral("C"), {{1234, 3}, {777, 5}}};
  ScriptedDialogs dialogos;
  dialogos.Expect(Kind::MessageBox,
                  QStringLiteral("El Toro con HBA 777 tenía menos cantidad en stock que la baja que se solicitó al "
                                 "hacer la modificación\r"),
                  vb::vbOK);
  Compras_Semen::Guardar(Nueva(QStringLiteral("9"), QStringLiteral("C"), {{"3", "1234"}, {"2", "888"}}), 1, &anterior);
  EXPECT_EQ(dialogos.Seen().size(), 1u);
  EXPECT_EQ(dialogos.Seen().at(0).flags, vb::vbInformation | vb::vbOKOnly);
  EXPECT_EQ(Codigos(), (QList<int>{39, 41}));
}

TEST_F(ComprasSemen, AFailingSaveLeavesStockRowsAndLogAsTheyWere) {
  Stock(1, 777, 2);
  // A trigger stands for a row the database refuses, the last one written.
  Ejecutar(QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON Compras_Semen WHEN NEW.HBA_Toro = 888 "
                          "BEGIN SELECT RAISE(ABORT, 'rechazado'); END"));
  EXPECT_NE(testing_support::ErrorOf([] {
              Compras_Semen::Guardar(Nueva(QStringLiteral("1"), QStringLiteral("NUEVO"), {{"5", "777"}, {"2", "888"}}),
                                     1, nullptr);
            }),
            0);
  EXPECT_EQ(Cantidad(1, 777), 2);
  EXPECT_TRUE(vb::IsNull(Cantidad(1, 888)));
  EXPECT_TRUE(Filas(1).isEmpty());
  EXPECT_FALSE(Hay_Centro(QStringLiteral("NUEVO")));
  EXPECT_TRUE(Codigos().isEmpty());
}

TEST_F(ComprasSemen, QuantitiesAreDigitsOnlyAndZeroIsNone) {
  struct Caso {
    QString texto;
    qint32 cantidad;
  };
  for (const Caso& c : {Caso{"5", 5}, Caso{"0", 0}, Caso{"", 0}, Caso{"-5", 0}, Caso{"3a", 0}, Caso{" 4", 0},
                        Caso{"007", 7}, Caso{"99999999999", 0}})
    EXPECT_EQ(Compras_Semen::Cantidad_Item(c.texto), c.cantidad) << c.texto.toStdString();
}

TEST_F(ComprasSemen, TheChecksRunInOrderAndNameTheFieldToFix) {
  Compra(1, QStringLiteral("77"), QStringLiteral("CIAVT"), 5, 1);
  struct Caso {
    Factura factura;
    QString mensaje;
    Campo foco;
    int fila;
  };
  const std::optional<vb::Date> sin_fecha;
  const Caso casos[] = {
      {{"1", sin_fecha, "C", {{"1", "5"}}}, "Debe ingresar la fecha de la factura", Campo::Fecha, 0},
      {Nueva("", "C", {{"1", "5"}}), "Debe ingresar el número de la factura", Campo::Numero, 0},
      {Nueva("1", "", {{"1", "5"}}), "Debe ingresar el centro de inseminación que emitió la factura", Campo::Centro, 0},
      {Nueva("1", "C", {{"1", "5"}, {"2", ""}}), "Ingresó una cantidad pero no el HBA", Campo::HBA, 1},
      {Nueva("1", "C", {{"", "5"}, {"2", ""}}), "Ingresó un HBA pero no la cantidad", Campo::Cantidad, 0},
      {Nueva("1", "C", {{"-3", "5"}}), "Ingresó un HBA pero no la cantidad", Campo::Cantidad, 0},
      {Nueva("1", "C", {{"", ""}, {"0", ""}}), "Debe haber por lo menos un ítem en la factura", Campo::Cantidad, 0},
      {Nueva("77", "ciavt", {{"1", "5"}}), "Ya está cargada la factura 77 del centro de inseminación 'ciavt'",
       Campo::Numero, 0},
  };
  for (const Caso& c : casos) {
    const auto rechazo = Compras_Semen::Verificar(c.factura, 1, nullptr);
    ASSERT_TRUE(rechazo.has_value()) << c.mensaje.toStdString();
    EXPECT_EQ(rechazo->Mensaje, c.mensaje);
    EXPECT_EQ(rechazo->Foco, c.foco) << c.mensaje.toStdString();
    EXPECT_EQ(rechazo->Fila, c.fila) << c.mensaje.toStdString();
  }
  // Another centre, another tank, or the invoice's own number and centre in a change.
  EXPECT_FALSE(Compras_Semen::Verificar(Nueva("77", "OTRO", {{"1", "5"}}), 1, nullptr));
  EXPECT_FALSE(Compras_Semen::Verificar(Nueva("77", "CIAVT", {{"1", "5"}}), 2, nullptr));
  const Factura_Anterior propia{QStringLiteral("77"), QStringLiteral("CIAVT"), {{5, 1}}};
  EXPECT_FALSE(Compras_Semen::Verificar(Nueva("77", "CIAVT", {{"1", "5"}}), 1, &propia));
  const Factura_Anterior otra{QStringLiteral("78"), QStringLiteral("CIAVT"), {{5, 1}}};
  EXPECT_TRUE(Compras_Semen::Verificar(Nueva("77", "CIAVT", {{"1", "5"}}), 1, &otra));
}

TEST_F(ComprasSemen, ACancellationWhoseStrawsWereUsedChangesNothingButTheLog) {
  Compra(1, QStringLiteral("77"), QStringLiteral("CIAVT"), 1234, 5);
  Stock(1, 1234, 4);
  ScriptedDialogs dialogos;
  dialogos.Expect(Kind::MessageBox, QStringLiteral("No se efectuará baja porque el stock ya había sido usado"), vb::vbOK);
  EXPECT_FALSE(Compras_Semen::Anular(1, QStringLiteral("77"), QStringLiteral("CIAVT")));
  EXPECT_EQ(Cantidad(1, 1234), 4);
  EXPECT_EQ(Filas(1), QStringList{QStringLiteral("77|CIAVT|1234|5")});
  EXPECT_EQ(Codigos(), QList<int>{40});
}

TEST_F(ComprasSemen, ACancellationTakesOnlyThatCentresInvoiceAndSumsEachBull) {
  Compra(1, QStringLiteral("77"), QStringLiteral("CIAVT"), 1234, 2);
  Compra(1, QStringLiteral("77"), QStringLiteral("CIAVT"), 1234, 3);
  Compra(1, QStringLiteral("77"), QStringLiteral("CIAVT"), 999, 1);
  Compra(1, QStringLiteral("77"), QStringLiteral("OTRO"), 1234, 1);
  Ejecutar(QStringLiteral("INSERT INTO Centros_Inseminacion VALUES ('CIAVT'), ('OTRO')"));
  Stock(1, 1234, 6);
  ScriptedDialogs dialogos;
  // A bull without a stock row is told and refuses nothing.
  dialogos.Expect(Kind::MessageBox,
                  QStringLiteral("Hubo algún problema con la base de datos porque no se encontró el stock del toro999"),
                  vb::vbOK);
  EXPECT_TRUE(Compras_Semen::Anular(1, QStringLiteral("77"), QStringLiteral("CIAVT")));
  EXPECT_EQ(Cantidad(1, 1234), 1);
  EXPECT_EQ(Filas(1), QStringList{QStringLiteral("77|OTRO|1234|1")});
  EXPECT_FALSE(Hay_Centro(QStringLiteral("CIAVT")));
  EXPECT_TRUE(Hay_Centro(QStringLiteral("OTRO")));
  EXPECT_EQ(Codigos(), QList<int>{40});

  // Down to 0 the stock row goes.
  ScriptedDialogs otra;
  EXPECT_TRUE(Compras_Semen::Anular(1, QStringLiteral("77"), QStringLiteral("OTRO")));
  EXPECT_TRUE(vb::IsNull(Cantidad(1, 1234)));
}

}  // namespace
