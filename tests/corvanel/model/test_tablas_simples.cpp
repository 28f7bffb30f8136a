// Field staff, circuits and code tables: the plain form of the node tables.

#include <gtest/gtest.h>

#include "arbol_prueba.h"
#include "corvanel/model/CDObjeto.h"
#include "test_support.h"

using namespace arbol_prueba;
using testing_support::ScriptedDialogs;

namespace {

// Exercises the tables of staff, circuits and numbered code lists, all reached from one root dated
// 15/03/2004, a date that some of the not-found messages quote. Rows are made by adding one and
// then setting its fields, since setters write to the row under the cursor. The cases then check
// what searches and name look-ups do to the cursor and the end flag, which differs between tables.
// The last case stands apart and checks only how dates are written as text.
class TablasSimples : public ::testing::Test {
 protected:
  void SetUp() override { raiz.setFecha(Dia(2004, 3, 15)); }

  // Takes the common staff base, so it fills inspectors and laboratory staff alike. The cursor
  // ends on the last person added, and callers rely on that.
  void AgregarPersonas(CDPersonal& personal, std::initializer_list<int> numeros) {
    for (int numero : numeros) {
      personal.AddNew();
      personal.setNúmero(QString::number(numero));
      personal.setNombre(QStringLiteral("Persona %1").arg(numero));
    }
  }

  testing_support::FixedShortDatePattern patron{QStringLiteral("dd/MM/yyyy")};
  CDObjeto raiz{CDObjeto::SinCargar{}};
};

}  // namespace

TEST_F(TablasSimples, TablesWithoutRowsFindNothing) {
  ScriptedDialogs dialogos;
  // Five searches below ask for a message but only four answers are scripted, because the
  // inspectors' search stays silent.
  dialogos.Answer(vb::vbOK).Answer(vb::vbOK).Answer(vb::vbOK).Answer(vb::vbOK);
  EXPECT_EQ(raiz.Inspector().Cantidad(), 0);
  EXPECT_FALSE(raiz.Inspector().Buscar(3, true));  // the inspectors never say anything
  EXPECT_FALSE(raiz.Laboratorista().Buscar(7, true));
  EXPECT_FALSE(raiz.Circuito().Buscar(4, true));
  EXPECT_FALSE(raiz.Tabla().Buscar(7, true));
  // This list has no parent or root, and its search must still work; its message carries no date.
  CDTipificaciones codigos;
  EXPECT_FALSE(codigos.Buscar(12, true));
  // Comparing the whole list checks the order of the messages and also that the inspectors added
  // none.
  EXPECT_EQ(dialogos.Texts(), (QStringList{QStringLiteral("El laboratorista7 no existía a la fecha 15/03/2004"),
                                           QStringLiteral("El circuito4 no existe"),
                                           QStringLiteral("La tabla7 no existía a la fecha 15/03/2004"),
                                           QStringLiteral("La tipificación12 no existe")}));
  EXPECT_EQ(raiz.Inspector().Nombre(5), QString());
  EXPECT_EQ(raiz.Circuito().NombreCircuito(3), QString());

  raiz.Inspector().MoveFirst();
  EXPECT_TRUE(raiz.Inspector().Eof());
  EXPECT_EQ(raiz.Inspector().Cantidad(), 0);
  raiz.Inspector().AddNew();
  EXPECT_EQ(raiz.Inspector().Posición(), 1);
  EXPECT_EQ(raiz.Inspector().Cantidad(), 1);
}

TEST_F(TablasSimples, SearchByIndexWrapsAroundAndKeepsTheCursorWhenNothingIsFound) {
  CDInspectores& inspectores = raiz.Inspector();
  AgregarPersonas(inspectores, {3, 5, 9});
  EXPECT_EQ(inspectores.Posición(), 3);
  // The cursor is on row 3 and number 5 is in row 2, so the search has to go past the last row and
  // begin again at the first.
  EXPECT_TRUE(inspectores.Buscar(5));
  EXPECT_EQ(inspectores.Posición(), 2);
  EXPECT_FALSE(inspectores.Buscar(7));
  EXPECT_EQ(inspectores.Posición(), 2);

  for (inspectores.MoveFirst(); !inspectores.Eof(); inspectores.MoveNext()) {
  }
  // A full walk over three rows stops at 4, one past the last, which is also the highest position
  // accepted.
  EXPECT_EQ(inspectores.Posición(), 4);
  // Starting each time from past the end, the numbers cover the last, first and middle rows, so a
  // wrap that skipped either edge would show up.
  for (int numero : {9, 3, 5}) {
    inspectores.setPosición(4);
    EXPECT_TRUE(inspectores.Buscar(numero));
    EXPECT_EQ(inspectores.Número(), QString::number(numero));
    EXPECT_TRUE(inspectores.Eof());  // the search leaves the end flag alone
  }
  EsperarError([&] { inspectores.setPosición(5); }, 352, QStringLiteral("El valor es demasiado alto"));
}

TEST_F(TablasSimples, StaffNameLookUp) {
  CDLaboratoristas& laboratoristas = raiz.Laboratorista();
  AgregarPersonas(laboratoristas, {2, 4});
  laboratoristas.MoveFirst();
  // An unknown number gives an empty name and leaves the cursor on row 1, unlike a hit, which
  // moves it.
  EXPECT_EQ(laboratoristas.Nombre(QStringLiteral("8")), QString());  // nothing shown
  EXPECT_EQ(laboratoristas.Posición(), 1);
  // The number may come as text or as a floating value. The hit moves the cursor to row 2, and the
  // form without arguments then reads that row.
  EXPECT_EQ(laboratoristas.Nombre(4.0), QStringLiteral("Persona 4"));
  EXPECT_EQ(laboratoristas.Posición(), 2);
  EXPECT_EQ(laboratoristas.Nombre(), QStringLiteral("Persona 4"));
  // Text that is not a number raises, so it cannot be mistaken for a person who was not found.
  EsperarError([&] { laboratoristas.Nombre(QStringLiteral("cuatro")); }, vb::err::TypeMismatch);
}

TEST_F(TablasSimples, StaffRowDefaultsAndDocumentNumbers) {
  CDInspectores& inspectores = raiz.Inspector();
  inspectores.AddNew();
  EXPECT_EQ(inspectores.Número(), QStringLiteral("0"));
  EXPECT_EQ(inspectores.TipoDoc(), 0);
  EXPECT_EQ(inspectores.NDoc(), 0);
  EXPECT_EQ(inspectores.Localidad(), QString());
  inspectores.setNDoc(12345678);
  EXPECT_EQ(inspectores.NDoc(), 12345678);
  // Exponent notation is understood as a number; the value is then too large for the field, hence
  // overflow and not a type mismatch.
  EsperarError([&] { inspectores.setNúmero(QStringLiteral("1e10")); }, vb::err::Overflow);
  inspectores.setNúmero(QStringLiteral("2.5"));
  EXPECT_EQ(inspectores.Número(), QStringLiteral("2"));  // half to even
}

TEST_F(TablasSimples, CircuitNameWalksFromTheFirstRow) {
  CDCircuitos& circuitos = raiz.Circuito();
  for (int codigo : {1, 6}) {
    circuitos.AddNew();
    circuitos.setCodCircuito(codigo);
    circuitos.setNombreCircuito(QStringLiteral("Circuito %1").arg(codigo));
  }
  EXPECT_EQ(circuitos.NombreCircuito(6), QStringLiteral("Circuito 6"));
  EXPECT_EQ(circuitos.Posición(), 2);
  EXPECT_FALSE(circuitos.Eof());
  // A miss here walks to the end, leaving position 3 and the flag up, whereas the staff look-up
  // keeps its row on a miss.
  EXPECT_EQ(circuitos.NombreCircuito(3), QString());
  EXPECT_TRUE(circuitos.Eof());
  EXPECT_EQ(circuitos.Posición(), 3);
  EXPECT_TRUE(circuitos.Buscar(1));
  EXPECT_EQ(circuitos.NombreCircuito(), QStringLiteral("Circuito 1"));
}

TEST_F(TablasSimples, CodeListsKeepTheirOwnCursors) {
  CDTablas& tablas = raiz.Tabla();
  for (int numero : {5, 102}) {
    tablas.AddNew();
    tablas.setnTabla(numero);
  }
  tablas.AddNew();  // a table without codes
  tablas.setnTabla(8);
  EXPECT_EQ(tablas.Tipificacion().Cantidad(), 0);
  EXPECT_FALSE(tablas.Tipificacion().Buscar(1));

  ASSERT_TRUE(tablas.Buscar(5));
  CDTipificaciones& codigos = tablas.Tipificacion();
  EXPECT_EQ(codigos.Parent(), &tablas);
  for (int codigo : {1, 2, 4}) {
    codigos.AddNew();
    // Checked before the setters run, so that nothing from the previously added code carries over
    // into the new row.
    EXPECT_EQ(codigos.Código(), QStringLiteral("0"));
    EXPECT_EQ(codigos.Abreviatura(), QString());
    codigos.setCódigo(QString::number(codigo));
    codigos.setDescripción(QStringLiteral("Código %1").arg(codigo));
    codigos.setAbreviatura(QStringLiteral("C%1").arg(codigo));
  }
  EXPECT_TRUE(codigos.Buscar(2));
  EXPECT_EQ(codigos.Posición(), 2);
  // The miss keeps the cursor on code 2, so the abbreviation read next is still C2.
  EXPECT_FALSE(codigos.Buscar(3));
  EXPECT_EQ(codigos.Abreviatura(), QStringLiteral("C2"));
  EXPECT_EQ(tablas.Posición(), 1);  // searching a code list leaves the table list alone

  ASSERT_TRUE(tablas.Buscar(102));  // the comment table of event code 2
  EXPECT_NE(&tablas.Tipificacion(), &codigos);
  ASSERT_TRUE(tablas.Buscar(5));
  // Going to table 102 and back must return the same list with its cursor still on code 2, since
  // each table row holds its own.
  EXPECT_EQ(tablas.Tipificacion().Posición(), 2);
  EsperarError([&] { codigos.setCódigo(QStringLiteral("doce")); }, vb::err::TypeMismatch);
  EXPECT_EQ(codigos.Código(), QStringLiteral("2"));
}

TEST_F(TablasSimples, ReleasingCodeTablesUnlinksEveryCodeList) {
  CDTablas& tablas = raiz.Tabla();
  // Releasing an empty table must do nothing, not even move the cursor from 0.
  tablas.LiberarReferencias();
  EXPECT_EQ(tablas.Posición(), 0);
  tablas.AddNew();
  tablas.AddNew();
  tablas.MoveFirst();
  tablas.LiberarReferencias();
  // Releasing moves the cursor from row 1 to the last row, so a caller that needs its place has to
  // restore it.
  EXPECT_EQ(tablas.Posición(), 2);
  EXPECT_EQ(tablas.Tipificacion().Parent(), nullptr);
  tablas.setPosición(1);
  EXPECT_EQ(tablas.Tipificacion().Parent(), nullptr);
}

namespace {

// The short date of the tree's texts follows the pattern in force, also
// for a day written before under another pattern.
TEST(FechaCorta, FollowsThePatternInForce) {
  const vb::Date dia = vb::Date::FromIso(QStringLiteral("2024-03-05")).value();
  struct Caso {
    const char* patron;
    const char* texto;
  };
  // The first pattern returns after another one has been used, so a text remembered from an
  // earlier call would be caught.
  for (const Caso& c : {Caso{"dd/MM/yyyy", "05/03/2024"}, Caso{"d/M/yy", "5/3/24"}, Caso{"dd/MM/yyyy", "05/03/2024"},
                        Caso{"yyyy-MM-dd", "2024-03-05"}}) {
    testing_support::FixedShortDatePattern patron(QString::fromLatin1(c.patron));
    EXPECT_EQ(arbol::FechaCorta(dia), QString::fromLatin1(c.texto)) << c.patron;
    // Adding 0.75 to the serial means six in the evening of the same day; the time part must not
    // alter the text.
    EXPECT_EQ(arbol::FechaCorta(vb::Date(dia.serial + 0.75)), QString::fromLatin1(c.texto)) << c.patron;
  }
}

}  // namespace
