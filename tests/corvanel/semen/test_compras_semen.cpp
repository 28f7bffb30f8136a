// Purchase invoices of a tank: the checks of an entered invoice, its save
// with the stock it moves and its log row, and the cancellation.

#include <gtest/gtest.h>

#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "common/util/globales.h"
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

// Each test starts with two tanks and an open operations log, acts through Guardar, Verificar or
// Anular, and then reads the tables back with the helpers below, so stock, invoice rows, centres
// and log are compared as stored.
class ComprasSemen : public prueba_semen::Semen {
 protected:
  void SetUp() override {
    // The base set-up comes first: the tanks added below are rows for the entity and producer that
    // it puts in the working database.
    Semen::SetUp();
    CL_Rutinas::Abrir_Operaciones();
    Termo(1, QStringLiteral("Grande"));
    Termo(2, QStringLiteral("Chico"));
  }
  // An invoice that the checks at saving must refuse, with the message, the
  // field to fix and its row.
  struct Caso {
    Factura factura;
    QString mensaje;
    Campo foco;
    // Index from 0 of the item at fault; it stays 0 when the field belongs to the heading, such as
    // the date.
    int fila;
  };
  // Checks the refusal of `c` on tank 1; gives whether it shows an icon, or
  // nothing when the invoice was taken.
  static std::optional<bool> Rechazada_Como(const Caso& c) {
    // The null last argument means that no earlier invoice is being changed, so the invoice is
    // checked as a new one.
    const auto rechazo = Compras_Semen::Verificar(c.factura, 1, nullptr);
    // Nothing and false are different answers: has_value() accepts a refusal without an icon,
    // while value_or(false) demands one with it.
    if (!rechazo) return std::nullopt;
    EXPECT_EQ(rechazo->Mensaje, c.mensaje);
    EXPECT_EQ(rechazo->Foco, c.foco) << c.mensaje.toStdString();
    EXPECT_EQ(rechazo->Fila, c.fila) << c.mensaje.toStdString();
    return rechazo->Con_Icono;
  }
  // The date is fixed in the past, so the check against today passes. An item is a pair of texts
  // with the quantity first: {"3", "1234"} is 3 straws of bull 1234.
  static Factura Nueva(const QString& numero, const QString& centro, std::vector<Compras_Semen::Item> items) {
    return {numero, vb::Date::FromQDate(QDate(2024, 3, 15)), centro, std::move(items)};
  }
  // Log codes from the oldest to the newest. In these tests a new invoice leaves 39, a change 41
  // and a cancellation 40, so the list tells both what was logged and in which order.
  static QList<int> Codigos() {
    QList<int> codigos;
    dao::Recordset rs = Base_Datos.OpenRecordset(QStringLiteral("SELECT Cod_Operacion FROM Operaciones ORDER BY Nro_Operacion"));
    for (; !rs.Eof(); rs.MoveNext()) codigos << rs.IntValue(0);
    return codigos;
  }
  // The invoice rows of tank `n`: "number|centre|HBA|quantity".
  static QStringList Filas(int n) {
    QStringList filas;
    // Ordering by rowid keeps the order in which the rows were written, so the lists compared in
    // the tests check the order of the items as well.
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
  // Bull 777 already has a stock row and 1234 has none, so the first save covers both ways: 2 + 5
  // = 7 for the one, and a new row with 3 for the other.
  Stock(1, 777, 2);
  Compras_Semen::Guardar(Nueva(QStringLiteral("A-1"), QStringLiteral("CIAVT"), {{"3", "1234"}, {"5", "777"}}), 1, nullptr);
  EXPECT_EQ(Cantidad(1, 1234), 3);
  EXPECT_EQ(Cantidad(1, 777), 7);
  EXPECT_EQ(Filas(1), (QStringList{QStringLiteral("A-1|CIAVT|1234|3"), QStringLiteral("A-1|CIAVT|777|5")}));
  EXPECT_TRUE(Hay_Centro(QStringLiteral("CIAVT")));
  EXPECT_EQ(Codigos(), QList<int>{39});
  // Read while the log holds a single row, before the second save. The expected text is cut to 50
  // characters, as the logged one is.
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT Descripcion_Operacion FROM Operaciones")).toString(),
            (QStringLiteral("A-1' para el termo Grande del productor ") + CL_Funciones::Codigo_Productor_Actual(false))
                .left(50));

  // The invoice as the first save stored it. Here the items are numbers with the bull first,
  // {1234, 3}, the reverse of the typed items.
  const Factura_Anterior anterior{QStringLiteral("A-1"), QStringLiteral("CIAVT"), {{1234, 3}, {777, 5}}};
  Compras_Semen::Guardar(Nueva(QStringLiteral("A-1"), QStringLiteral("CIAVT"), {{"3", "1234"}, {"2", "888"}}), 1,
                         &anterior);
  // Bull 1234 keeps its 3 straws because old and new quantity are equal; 777, gone from the
  // invoice, gives back 5 (7 - 5 = 2); 888 comes in with 2.
  EXPECT_EQ(Cantidad(1, 1234), 3);
  EXPECT_EQ(Cantidad(1, 777), 2);
  EXPECT_EQ(Cantidad(1, 888), 2);
  EXPECT_EQ(Filas(1), (QStringList{QStringLiteral("A-1|CIAVT|1234|3"), QStringLiteral("A-1|CIAVT|888|2")}));
  EXPECT_EQ(Codigos(), (QList<int>{39, 41}));
}

TEST_F(ComprasSemen, AChangeTakingMoreThanTheStockNamesTheBullOnceAfterSaving) {
  Compras_Semen::Guardar(Nueva(QStringLiteral("9"), QStringLiteral("C"), {{"3", "1234"}, {"5", "777"}}), 1, nullptr);
  // As if 4 of the 5 straws had been used: the change below drops bull 777 and so asks for 5 back
  // where 1 is left.
  Ejecutar(QStringLiteral("UPDATE Stock_Semen SET Cantidad_Stock = 1 WHERE HBA_Toro = 777"));
  // The number has to be given as stored: the "9" saved above was filled with zeros to 8 digits.
  const Factura_Anterior anterior{QStringLiteral("00000009"), QStringLiteral("C"), {{1234, 3}, {777, 5}}};
  ScriptedDialogs dialogos;
  dialogos.Expect(Kind::MessageBox,
                  QStringLiteral("El Toro con HBA 777 tenía menos cantidad en stock que la baja que se solicitó al "
                                 "hacer la modificación\r"),
                  vb::vbOK);
  Compras_Semen::Guardar(Nueva(QStringLiteral("9"), QStringLiteral("C"), {{"3", "1234"}, {"2", "888"}}), 1, &anterior);
  EXPECT_EQ(dialogos.Seen().size(), 1u);
  EXPECT_EQ(dialogos.Seen().at(0).flags, vb::vbInformation | vb::vbOKOnly);
  // The 41 shows that the change was saved in spite of the message, which only informs.
  EXPECT_EQ(Codigos(), (QList<int>{39, 41}));
}

TEST_F(ComprasSemen, AFailingSaveLeavesStockRowsAndLogAsTheyWere) {
  // The straws already in the tank tell an undone save from a finished one: 777 would go from 2 to
  // 7.
  Stock(1, 777, 2);
  // A trigger stands for a row the database refuses, the last one written.
  testing_support::Rechazar_Escrituras(Base_Datos, QStringLiteral("rechazo"),
                                       QStringLiteral("BEFORE INSERT ON Compras_Semen"),
                                       QStringLiteral("NEW.HBA_Toro = 888"));
  // The refused row is that of 888, the second item, so the save fails when part of its work is
  // done and all of it has to be undone.
  EXPECT_NE(testing_support::ErrorOf([] {
              Compras_Semen::Guardar(Nueva(QStringLiteral("1"), QStringLiteral("NUEVO"), {{"5", "777"}, {"2", "888"}}),
                                     1, nullptr);
            }),
            0);
  EXPECT_EQ(Cantidad(1, 777), 2);
  // Null means that no stock row was left behind; a row with an empty quantity would read as 0.
  EXPECT_TRUE(vb::IsNull(Cantidad(1, 888)));
  EXPECT_TRUE(Filas(1).isEmpty());
  EXPECT_FALSE(Hay_Centro(QStringLiteral("NUEVO")));
  EXPECT_TRUE(Codigos().isEmpty());
}

TEST_F(ComprasSemen, QuantitiesAreDigitsOnlyAndZeroIsNone) {
  // Hides the fixture's type of the same name inside this test.
  struct Caso {
    QString texto;
    qint32 cantidad;
  };
  // A sign, a letter or a blank makes the whole text count as 0, not just the part after it.
  // Leading zeros are harmless, and 99999999999, too large for 32 bits, also gives 0.
  for (const Caso& c : {Caso{"5", 5}, Caso{"0", 0}, Caso{"", 0}, Caso{"-5", 0}, Caso{"3a", 0}, Caso{" 4", 0},
                        Caso{"007", 7}, Caso{"99999999999", 0}})
    EXPECT_EQ(Compras_Semen::Cantidad_Item(c.texto), c.cantidad) << c.texto.toStdString();
}

TEST_F(ComprasSemen, TheChecksRunInOrderAndNameTheFieldToFix) {
  // The stored invoice that the last case and the checks after the table collide with.
  Compra(1, QStringLiteral("77"), QStringLiteral("CIAVT"), 5, 1);
  const std::optional<vb::Date> sin_fecha;
  // Rows are checked from the top: with {"", "5"} and {"2", ""} both rows are incomplete and row 0
  // is reported. "-3" reads as no quantity, and a "0" without a bull counts as an empty row. The
  // centre "ciavt" matches "CIAVT", but the message quotes it as typed.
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
  // Only the refusal is required here, with or without an icon.
  for (const Caso& c : casos) EXPECT_TRUE(Rechazada_Como(c).has_value()) << c.mensaje.toStdString();
  // Another centre, another tank, or the invoice's own number and centre in a change.
  EXPECT_FALSE(Compras_Semen::Verificar(Nueva("77", "OTRO", {{"1", "5"}}), 1, nullptr));
  EXPECT_FALSE(Compras_Semen::Verificar(Nueva("77", "CIAVT", {{"1", "5"}}), 2, nullptr));
  const Factura_Anterior propia{QStringLiteral("77"), QStringLiteral("CIAVT"), {{5, 1}}};
  EXPECT_FALSE(Compras_Semen::Verificar(Nueva("77", "CIAVT", {{"1", "5"}}), 1, &propia));
  // Being a change excuses only the invoice's own number and centre: 78 renamed to 77 still runs
  // into the stored 77.
  const Factura_Anterior otra{QStringLiteral("78"), QStringLiteral("CIAVT"), {{5, 1}}};
  EXPECT_TRUE(Compras_Semen::Verificar(Nueva("77", "CIAVT", {{"1", "5"}}), 1, &otra));
}

// The number is written with 8 digits at least: "123" and "00000123" are
// one invoice, checked and stored alike; the centre is stored trimmed.
TEST_F(ComprasSemen, TheNumberIsZeroFilledAndTheCentreTrimmed) {
  struct Caso {
    QString texto, numero;
  };
  // Zeros beyond 8 digits are dropped when the number is short, while 12 significant digits stay
  // whole. A text that is not all digits is left alone, and an empty one stays empty instead of
  // turning into zeros.
  for (const Caso& c : {Caso{"123", "00000123"}, Caso{" 123 ", "00000123"}, Caso{"", ""}, Caso{"0", "00000000"},
                        Caso{"000000000123", "00000123"}, Caso{"123456789012", "123456789012"},
                        Caso{"12345678", "12345678"}, Caso{"A-1", "A-1"}})
    EXPECT_EQ(Compras_Semen::Formato_Numero(c.texto), c.numero) << c.texto.toStdString();

  Compras_Semen::Guardar(Nueva(QStringLiteral("123"), QStringLiteral(" CIA "), {{"3", "1234"}}), 1, nullptr);
  EXPECT_EQ(Filas(1), QStringList{QStringLiteral("00000123|CIA|1234|3")});
  EXPECT_TRUE(Hay_Centro(QStringLiteral("CIA")));
  EXPECT_FALSE(Hay_Centro(QStringLiteral(" CIA ")));
  // All three spellings lead to the stored 00000123, and " cia" is compared trimmed and without
  // regard to case.
  for (const char* numero : {"123", "00000123", "0123"}) {
    const auto rechazo = Compras_Semen::Verificar(Nueva(numero, " cia", {{"1", "5"}}), 1, nullptr);
    // Stops the test here, since the next line reads through the result.
    ASSERT_TRUE(rechazo) << numero;
    // The message repeats number and centre as typed, leading blank included, not in their stored
    // form.
    EXPECT_EQ(rechazo->Mensaje, QStringLiteral("Ya está cargada la factura ") + QString::fromLatin1(numero) +
                                    QStringLiteral(" del centro de inseminación ' cia'"));
  }
  // "1230" is filled to 00001230, a different invoice from 00000123.
  EXPECT_FALSE(Compras_Semen::Verificar(Nueva("1230", "CIA", {{"1", "5"}}), 1, nullptr));
}

// What the boxes refuse when they are left is refused again at saving: a
// date after today, a number or centre holding other characters, a bull
// that is not 1 to 999999 and a bull typed twice (reported at the second).
TEST_F(ComprasSemen, TheChecksOfTheBoxesRunAgainAtSaving) {
  Factura manana = Nueva("1", "C", {{"1", "5"}});
  // Int drops a time of day from today's serial, so this is the whole day after today.
  manana.Fecha = vb::Date(vb::Int(vb::Today().serial) + 1);
  // "000" is refused for its value 0, 1234567 for passing 999999. In the last case bull 5 stands
  // in rows 0 and 2, and row 2 is the one named.
  const Caso casos[] = {
      {manana, "La fecha de la factura no puede ser mayor a la fecha actual", Campo::Fecha, 0},
      {Nueva("12a", "C", {{"1", "5"}}), "El número de la factura sólo puede tener dígitos", Campo::Numero, 0},
      {Nueva("1", "C'IA", {{"1", "5"}}), "El centro de inseminación sólo puede tener letras, números y espacios",
       Campo::Centro, 0},
      {Nueva("1", "C", {{"1", "5"}, {"2", "0"}}), "El HBA ingresado no es válido", Campo::HBA, 1},
      {Nueva("1", "C", {{"1", "000"}}), "El HBA ingresado no es válido", Campo::HBA, 0},
      {Nueva("1", "C", {{"1", "1x"}}), "El HBA ingresado no es válido", Campo::HBA, 0},
      {Nueva("1", "C", {{"1", "1234567"}}), "El HBA ingresado no es válido", Campo::HBA, 0},
      {Nueva("1", "C", {{"1", "99999999999"}}), "El HBA ingresado no es válido", Campo::HBA, 0},
      {Nueva("1", "C", {{"1", "5"}, {"2", "7"}, {"3", "5"}}), "Ya ingresó el HBA 5 en esta factura", Campo::HBA, 2},
  };
  // Stricter than the test of the order: each of these refusals must also show an icon.
  for (const Caso& c : casos) EXPECT_TRUE(Rechazada_Como(c).value_or(false)) << c.mensaje.toStdString();
  // This global chooses the word in the message, "ID" in place of "HBA".
  Usar_HBA = false;
  EXPECT_EQ(Compras_Semen::Verificar(Nueva("1", "C", {{"1", "0"}}), 1, nullptr)->Mensaje,
            QStringLiteral("El ID ingresado no es válido"));
  // Set back because the global outlives this test, and others expect "HBA" in the texts.
  Usar_HBA = true;
  // Today, two texts of one value, the largest bull, accented centres; a
  // change keeps the number and centre it has stored.
  Factura hoy = Nueva("1", "Centro Ñandú 2", {{"1", "012"}, {"2", "12"}, {"1", "999999"}});
  // Today is the last date accepted, so this tries the limit itself.
  hoy.Fecha = vb::Date(vb::Int(vb::Today().serial));
  EXPECT_FALSE(Compras_Semen::Verificar(hoy, 1, nullptr));
  // As a new invoice, "A-1" would fail for its letter and "C.I.A." for its dots; they pass because
  // they equal what the earlier invoice holds.
  const Factura_Anterior propia{QStringLiteral("A-1"), QStringLiteral("C.I.A."), {{5, 1}}};
  EXPECT_FALSE(Compras_Semen::Verificar(Nueva("A-1", "C.I.A.", {{"1", "5"}}), 1, &propia));
}

TEST_F(ComprasSemen, ACancellationWhoseStrawsWereUsedChangesNothingButTheLog) {
  Compra(1, QStringLiteral("77"), QStringLiteral("CIAVT"), 1234, 5);
  // The invoice brought 5 straws and 4 remain, so taking it back would leave -1.
  Stock(1, 1234, 4);
  ScriptedDialogs dialogos;
  dialogos.Expect(Kind::MessageBox, QStringLiteral("No se efectuará baja porque el stock ya había sido usado"), vb::vbOK);
  EXPECT_FALSE(Compras_Semen::Anular(1, QStringLiteral("77"), QStringLiteral("CIAVT")));
  EXPECT_EQ(Cantidad(1, 1234), 4);
  EXPECT_EQ(Filas(1), QStringList{QStringLiteral("77|CIAVT|1234|5")});
  // The refused cancellation is logged with the same code, 40, as one that goes through.
  EXPECT_EQ(Codigos(), QList<int>{40});
}

TEST_F(ComprasSemen, ACancellationTakesOnlyThatCentresInvoiceAndSumsEachBull) {
  // Two rows of one bull on the same invoice: they have to be added, 2 + 3 = 5, before the stock
  // is lowered.
  Compra(1, QStringLiteral("77"), QStringLiteral("CIAVT"), 1234, 2);
  Compra(1, QStringLiteral("77"), QStringLiteral("CIAVT"), 1234, 3);
  Compra(1, QStringLiteral("77"), QStringLiteral("CIAVT"), 999, 1);
  Compra(1, QStringLiteral("77"), QStringLiteral("OTRO"), 1234, 1);
  // Compra writes only the purchase rows, so the centres are put in here to see which one the
  // cancellation removes.
  Ejecutar(QStringLiteral("INSERT INTO Centros_Inseminacion VALUES ('CIAVT'), ('OTRO')"));
  Stock(1, 1234, 6);
  ScriptedDialogs dialogos;
  // A bull without a stock row is told and refuses nothing.
  dialogos.Expect(Kind::MessageBox,
                  QStringLiteral("Hubo algún problema con la base de datos porque no se encontró el stock del toro999"),
                  vb::vbOK);
  EXPECT_TRUE(Compras_Semen::Anular(1, QStringLiteral("77"), QStringLiteral("CIAVT")));
  // 6 - 5 = 1, the straw that came with the invoice of the other centre under the same number.
  EXPECT_EQ(Cantidad(1, 1234), 1);
  EXPECT_EQ(Filas(1), QStringList{QStringLiteral("77|OTRO|1234|1")});
  // CIAVT has no invoice left and leaves the list of centres; OTRO still has one and stays.
  EXPECT_FALSE(Hay_Centro(QStringLiteral("CIAVT")));
  EXPECT_TRUE(Hay_Centro(QStringLiteral("OTRO")));
  EXPECT_EQ(Codigos(), QList<int>{40});

  // Down to 0 the stock row goes.
  ScriptedDialogs otra;
  // Takes the last straw, 1 - 1 = 0.
  EXPECT_TRUE(Compras_Semen::Anular(1, QStringLiteral("77"), QStringLiteral("OTRO")));
  // Null, not 0: the row itself is gone.
  EXPECT_TRUE(vb::IsNull(Cantidad(1, 1234)));
}

}  // namespace
