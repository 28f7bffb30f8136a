// Queries over the data tree: the scopes, the filter conditions and their
// connectives, the highlight, the columns, the ordering and the progress
// hooks, on a farm stored in a real working database.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <functional>
#include <QFile>

#include "arbol_prueba.h"
#include "common/platform/dialogs.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_variant.h"
#include "corvanel/base/bases.h"
#include "corvanel/codetables/tablas_predeterminadas.h"
#include "corvanel/codetables/tipos_evento.h"
#include "corvanel/model/CCConsulta.h"
#include "corvanel/model/CDTambos.h"
#include "corvanel/model/codigos_evento.h"
#include "tambo_prueba.h"
#include "test_support.h"

using arbol_prueba::Dia;
using arbol_prueba::Fecha;
using arbol_prueba::EsperarError;

namespace {

// A fixed day for opening the farm, so that values reckoned from the date do not change with the
// day the tests run.
const vb::Date kD = Dia(2024, 6, 1);

// Builds a condition whose second element is of kind `tipo`: 0 another field, 1 a text, 2 a
// number, 3 a yes/no, 4 a count of days. Only the member for that kind is filled and the rest keep
// their defaults. The connective ties a condition to the one before it, so the first condition
// needs none.
Expresion Condicion(const QString& campo, const QString& operador, int tipo, const QVariant& valor,
                    const QString& conector = {}) {
  Expresion e;
  e.Condición_Con_Anterior = conector;
  e.Nombre_Tabla = QStringLiteral("Animales");
  e.Nombre_Campo_1 = campo;
  e.Operador = operador;
  e.Tipo_Elemento_2 = tipo;
  switch (tipo) {
    case 0:
      e.Nombre_Campo_2 = valor.toString();
      break;
    case 1:
      e.Texto = valor.toString();
      break;
    case 2:
      // The number is held in single precision, so 3.1 becomes the nearest float and not the
      // double that was passed in.
      e.Número = valor.toFloat();
      break;
    case 3:
      e.Si_No = valor.toBool();
      break;
    case 4:
      e.Días = valor.toInt();
      break;
    default:
      break;
  }
  return e;
}

class Consultas : public bases_arbol::TamboConTiposEvento {
 protected:
  // The hooks are static and outlive the test, while the lambdas put in them capture its local
  // variables by reference. They are cleared here so that a later query cannot call one whose
  // variables are gone.
  void TearDown() override {
    CCConsulta::Gancho_Consulta_Con_Progreso = nullptr;
    CCConsulta::Gancho_Ordenacion_Con_Progreso = nullptr;
    TamboDePrueba::TearDown();
  }

  // A query of the animals of farm 1 with these columns.
  std::unique_ptr<CCConsulta> Consulta(const QStringList& columnas = {QStringLiteral("RP")},
                                       const QString& tabla = QStringLiteral("Animales")) {
    auto consulta = std::make_unique<CCConsulta>();
    // The data object has to come before the table name: without it, setTablaConsulta raises 345.
    // The query receives a bare pointer to a tree that the fixture owns.
    consulta->setObjetoDato(raiz_.get());
    consulta->setTablaConsulta(tabla);
    consulta->setUltimoAgrupamiento(QStringLiteral("Tambos"));
    consulta->setMostrarProgreso(false);
    for (const QString& c : columnas) consulta->AgregarAtributoConsulta(c);
    return consulta;
  }
  // Reads one column from every row as text, in the query's order. The walk leaves the query past
  // its last row, so a caller must use MoveFirst before it reads a value again.
  static QStringList Columna(CCConsulta& consulta, const QString& nombre) {
    QStringList valores;
    if (consulta.Cantidad() <= 0) return valores;
    for (consulta.MoveFirst(); !consulta.Eof(); consulta.MoveNext())
      valores << consulta.Valor(nombre).toString();
    return valores;
  }
};

// One condition on an animal, each row a case.
TEST_F(Consultas, OneCondition) {
  TamboUno();
  Animal(QStringLiteral("99"),
         {{"Nombre_Animal", QStringLiteral("Abeja")}, {"Fecha_Nacimiento", Fecha(2020, 1, 1)}});
  Animal(QStringLiteral("100"),
         {{"Nombre_Animal", QStringLiteral("abc")}, {"Fecha_Nacimiento", Fecha(2020, 1, 2)}});
  Animal(QStringLiteral("A5"), {{"Nombre_Animal", QStringLiteral("AxC#")}, {"Fecha_Estimada_SiNo", 1}});
  Animal(QStringLiteral("B7"), {{"Nombre_Animal", QStringLiteral("Ab")}, {"RP_Madre", QStringLiteral("99")}});
  // The births 10 and 40 days ago fall on either side of the -30 days used below, so only C1
  // satisfies ">=". The farm is opened with this same date, from which the days are counted.
  const vb::Date hoy = vb::Today();
  Animal(QStringLiteral("C1"), {{"Fecha_Nacimiento", QVariant::fromValue(vb::Date(hoy.serial - 10))}});
  Animal(QStringLiteral("C2"), {{"Fecha_Nacimiento", QVariant::fromValue(vb::Date(hoy.serial - 40))}});
  Abrir(hoy);

  // Identifications are ordered by their digits: C1, C2, A5 and B7 count as 1, 2, 5 and 7, ahead
  // of 99 and 100. A number too large to hold fails every operator, "<>" included. "=>" acts as
  // ">=", and C1 and C2, which have no name, fall below "ab".
  struct Caso {
    Expresion condicion;
    QStringList rps;
  } casos[] = {
      {Condicion("Nombre", "=", 1, "ABC*"), {"100"}},
      {Condicion("Nombre", "=", 1, "Ab*"), {"B7", "99", "100"}},  // sorted by RP: C1, C2, A5, B7, 99, 100
      {Condicion("Nombre", "=", 1, "A?C"), {"100"}},
      {Condicion("Nombre", "=", 1, "AxC#"), {"A5"}},  // no "*" or "?": plain text
      {Condicion("Nombre", "=", 1, "axc#"), {"A5"}},  // letter case ignored
      {Condicion("RP", ">=", 1, "100"), {"100"}},     // by number: 99 and A5 come before 100
      {Condicion("RP", "<", 1, "100"), {"C1", "C2", "A5", "B7", "99"}},
      {Condicion("RP", ">=", 1, "5E999"), {}},  // a number that does not fit matches no animal
      {Condicion("RP", "<", 1, "5E999"), {}},
      {Condicion("RP", ">=", 1, QStringLiteral("9").repeated(309)), {}},
      {Condicion("RPMadre", "<>", 1, "A5E999"), {}},
      {Condicion("RP", "=", 1, "1*"), {"100"}},  // a pattern matches the identification itself
      {Condicion("RP", "=", 1, "?5"), {"A5"}},
      {Condicion("FechaNacimiento", ">=", 4, -30), {"C1"}},
      {Condicion("FechaNacEsEstimada", "=", 3, true), {"A5"}},
      {Condicion("RPMadre", "=", 0, "RP"), {}},
      {Condicion("RPMadre", "<>", 1, ""), {"B7"}},
      {Condicion("Nombre", "!", 1, "Ab"), {}},  // an operator outside the table never holds
      {Condicion("Nombre", "=>", 1, "ab"), {"A5", "B7", "99", "100"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(
        (c.condicion.Nombre_Campo_1 + " " + c.condicion.Operador + " " + c.condicion.Texto).toStdString());
    auto consulta = Consulta();
    // Each case gets a new query, so that no condition or row from the case before can carry over.
    consulta->Filtro().Expresion1() = c.condicion;
    consulta->Consultar();
    QStringList rps = Columna(*consulta, QStringLiteral("RP"));
    EXPECT_EQ(rps, c.rps);
  }
}

TEST_F(Consultas, ANumberMeetsASingleAtSinglePrecision) {
  TamboUno();
  Animal(QStringLiteral("1"));
  CDAnimales& animales = Abrir(kD).Animal();
  // ItemCumpleExpresión judges the animal under the cursor, so the cursor has to stand on one
  // first.
  animales.MoveFirst();
  Expresion e = Condicion(QStringLiteral("IPP"), QStringLiteral("="), 2, 3.1);
  EXPECT_FALSE(raiz_->ItemCumpleExpresión(e, animales).toBool());  // IPP is -2 here
  e.Número = -2;
  EXPECT_TRUE(raiz_->ItemCumpleExpresión(e, animales).toBool());
  e.Tipo_Elemento_2 = 9;  // an unknown kind is an empty value, 0 beside a number
  e.Operador = QStringLiteral("<");
  EXPECT_TRUE(raiz_->ItemCumpleExpresión(e, animales).toBool());
}

TEST_F(Consultas, ASecondElementChangedInPlaceFromAValueToAFieldIsResolvedAgain) {
  TamboUno();
  Animal(QStringLiteral("1"));
  CDAnimales& animales = Abrir(kD).Animal();
  animales.MoveFirst();
  for (int tipo : {1, 2}) {
    SCOPED_TRACE(tipo);
    Expresion e = Condicion(QStringLiteral("IPP"), QStringLiteral("<>"), tipo, 5);
    // The condition carries a value and a field name at once, so changing the kind alone switches
    // between them. Against 5 the "<>" holds; against the animal's own IPP it cannot. Going back
    // to the value checks that the field is not remembered either.
    e.Nombre_Campo_2 = QStringLiteral("IPP");
    EXPECT_TRUE(raiz_->ItemCumpleExpresión(e, animales).toBool());
    e.Tipo_Elemento_2 = 0;  // now "IPP <> IPP"
    EXPECT_FALSE(raiz_->ItemCumpleExpresión(e, animales).toBool());
    e.Tipo_Elemento_2 = tipo;
    EXPECT_TRUE(raiz_->ItemCumpleExpresión(e, animales).toBool());
  }
}

// A condition judged and then changed, by a new text or by its text edited
// in place, is judged by what it says now: its table name, field and
// operator are read again.
TEST_F(Consultas, AConditionChangedAfterAJudgementIsJudgedByItsNewText) {
  TamboUno();
  Animal(QStringLiteral("1"));  // without events
  CDAnimales& animales = Abrir(kD).Animal();
  animales.MoveFirst();
  // Before its change the condition is "RP = 1" on animal 1 and holds. Edited, it becomes "RP >
  // 1", which is false for 1, or "RPMadre = 1", which is false for an animal without a mother. The
  // table name may differ in letter case, but "Xnimales" matches nothing.
  struct Caso {
    const char* cambio;
    std::function<void(Expresion&)> cambiar;
    bool cumple;
  } casos[] = {
      {"another table: the animal's events", [](Expresion& e) { e.Nombre_Tabla = QStringLiteral("Eventos"); },
       false},
      {"the same table in other letters", [](Expresion& e) { e.Nombre_Tabla = QStringLiteral("aNiMaLeS"); },
       true},
      {"the table name edited", [](Expresion& e) { e.Nombre_Tabla[0] = u'X'; }, false},
      {"the operator edited", [](Expresion& e) { e.Operador[0] = u'>'; }, false},
      {"the field edited", [](Expresion& e) { e.Nombre_Campo_1.append(QStringLiteral("Madre")); }, false},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.cambio);
    // Texts of their own, which an edit changes where they are unless
    // something else shares them.
    Expresion e = Condicion(QString::fromUtf8("RP"), QString::fromUtf8("="), 1, QStringLiteral("1"));
    e.Nombre_Tabla = QString::fromUtf8("Animales");
    // Two judgements come before the change, so that anything the condition keeps from being
    // resolved is already in place and in use when the text changes.
    for (int vez = 0; vez < 2; ++vez) EXPECT_TRUE(animales.CumpleExpresión(e));
    caso.cambiar(e);
    EXPECT_EQ(animales.CumpleExpresión(e), caso.cumple);
  }
}

// The connectives of three conditions, with the exchange of the second and
// third for "y" followed by "o".
TEST_F(Consultas, ThreeConditionsAndTheirConnectives) {
  TamboUno();
  for (const char* rp : {"1", "2", "3", "4"}) Animal(QString::fromLatin1(rp));
  Abrir(kD);
  // Over animals 1 to 4, A holds for 1, B for 1, 2 and 4, and C for 3 and 4. B and C together
  // leave 4, so "A or (B and C)" gives 1 and 4, while "(A or B) and C" would give 4 alone.
  const Expresion a = Condicion("RP", "=", 1, "1");
  const Expresion b = Condicion("RP", "<>", 1, "3");
  const Expresion c = Condicion("RP", ">=", 1, "3");
  struct Caso {
    const char *c2, *c3;
    QStringList rps;
  } casos[] = {
      {"y", "y", {}},                    // A and B and C
      {"Y", "o", {"1", "4"}},            // A or (C and B), after the exchange
      {"o", "o", {"1", "2", "3", "4"}},  // A or B or C
      {"o", "y", {"1", "4"}},            // A or (B and C)
      {"y", "", {"1", "4"}},             // A or (B and C)
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(std::string(caso.c2) + "," + caso.c3);
    auto consulta = Consulta();
    consulta->Filtro().Expresion1() = a;
    consulta->Filtro().Expresion2() = b;
    // The connective is written after the condition is assigned, because the assignment replaces
    // the whole Expresion, its connective included.
    consulta->Filtro().Expresion2().Condición_Con_Anterior = QString::fromLatin1(caso.c2);
    consulta->Filtro().Expresion3() = c;
    consulta->Filtro().Expresion3().Condición_Con_Anterior = QString::fromLatin1(caso.c3);
    consulta->Consultar();
    EXPECT_EQ(Columna(*consulta, QStringLiteral("RP")), caso.rps);
  }

  auto consulta = Consulta();
  consulta->Filtro().Expresion1() = a;
  consulta->Filtro().Expresion2() = Condicion("RP", "<>", 1, "3", "y");
  consulta->Filtro().Expresion3() = Condicion("RP", ">=", 1, "3", "o");
  consulta->Consultar();
  // The exchange is made in the query's own filter and not in a copy, so code that reads the
  // filter after Consultar finds the two conditions in their new places.
  EXPECT_EQ(consulta->Filtro().Expresion2().Operador, QStringLiteral(">="));  // the former third
  EXPECT_EQ(consulta->Filtro().Expresion3().Operador, QStringLiteral("<>"));
}

TEST_F(Consultas, HighlightColumnsAndEmptyResults) {
  TamboUno();
  for (const char* rp : {"1", "2"}) Animal(QString::fromLatin1(rp));
  Abrir(kD);
  auto consulta = Consulta({QStringLiteral("Nombre")});
  // A highlight removes no rows. It fills the "resaltado" column with whether the condition holds,
  // so both animals come back and only the second is marked.
  consulta->Resalte().Expresion1() = Condicion("RP", "=", 1, "2");
  consulta->Consultar();
  EXPECT_EQ(Columna(*consulta, QStringLiteral("RESALTADO")), QStringList({"false", "true"}));
  EXPECT_EQ(Columna(*consulta, QStringLiteral("rp")), QStringList({"1", "2"}));  // the default key joins

  // No column asked for: the whole catalogue and "resaltado".
  auto todas = Consulta({});
  todas->Consultar();
  todas->MoveFirst();
  EXPECT_EQ(todas->Valor(QStringLiteral("resaltado")), QVariant(false));
  EXPECT_EQ(todas->Valor(QStringLiteral("CantidadPartos")), QVariant(0));

  // A name that is no column: a message, an empty value.
  testing_support::ScriptedDialogs dialogos;
  dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("El Atributo Raza no existe"), vb::vbOK);
  // Columna left this query past its end. Going back to the first row makes the empty value come
  // from the unknown name and not from the lack of a row.
  consulta->MoveFirst();
  EXPECT_TRUE(vb::IsEmpty(consulta->Valor(QStringLiteral("Raza"))));

  auto vacia = Consulta();
  vacia->Filtro().Expresion1() = Condicion("RP", "=", 1, "9");
  vacia->Consultar();
  EXPECT_EQ(vacia->Cantidad(), 0);
  // On an empty result MoveFirst sets the end flag, so the usual loop on Eof does not enter its
  // body.
  vacia->MoveFirst();
  EXPECT_TRUE(vacia->Eof());

  // Asking for an unknown column raises an error, whereas reading one, as above, shows a message
  // and goes on.
  EsperarError([&] { consulta->AgregarAtributoConsulta(QStringLiteral("Nada")); }, 567,
               QStringLiteral("El atributo Nada no existe"));
}

TEST_F(Consultas, ScopesAndTheirErrors) {
  TamboUno();
  Animal(QStringLiteral("1"));
  Abrir(kD);
  CCConsulta sinRaiz;
  EsperarError([&] { sinRaiz.setTablaConsulta(QStringLiteral("Animales")); }, 345,
               QStringLiteral("La tabla esta vacia"));

  // The table name is accepted when it is set; the refusal comes only when the query runs.
  auto semen = Consulta({}, QStringLiteral("Semen"));
  EsperarError([&] { semen->Consultar(); }, 365, QStringLiteral("Error"));

  // A scope that is blank, unknown or out of range is no error: the query runs and finds nothing.
  for (const char* agrupamiento : {"", "Nada", "12"}) {
    auto consulta = Consulta();
    consulta->setUltimoAgrupamiento(QString::fromLatin1(agrupamiento));
    consulta->Consultar();
    EXPECT_EQ(consulta->Cantidad(), 0) << agrupamiento;
  }
  // A walk leaves the lists it walked past their last row: each query starts
  // from the farm selected again.
  for (const char* agrupamiento : {"0", "Entidades", "2", "establecimientos", "4", "5", "7"}) {
    ASSERT_TRUE(raiz_->SeleccionarTambo(1, 1, 1));
    auto consulta = Consulta();
    // A scope can be given by name, in any letter case, or by its number written as text. The farm
    // holds one animal, so each of these scopes finds exactly one.
    consulta->setUltimoAgrupamiento(QString::fromLatin1(agrupamiento));
    consulta->Consultar();
    EXPECT_EQ(consulta->Cantidad(), 1) << agrupamiento;
  }

  // A farm-level query under the progress window, whatever the letter case.
  int ventanas = 0;
  // With progress on, Consultar hands the query to this hook, and the hook has to call
  // ConsultarTamboActual itself or no rows are collected. ConsultaMostrando is true only while
  // that call runs.
  CCConsulta::Gancho_Consulta_Con_Progreso = [&](CCConsulta& q) {
    ++ventanas;
    q.ConsultaMostrando() = true;
    q.ConsultarTamboActual();
    q.ConsultaMostrando() = false;
  };
  ASSERT_TRUE(raiz_->SeleccionarTambo(1, 1, 1));
  auto consulta = Consulta({}, QStringLiteral("animales"));
  consulta->setMostrarProgreso(true);
  consulta->Consultar();
  EXPECT_EQ(ventanas, 1);
  EXPECT_EQ(consulta->Cantidad(), 1);
  auto lotes = Consulta({}, QStringLiteral("Lotes"));
  lotes->setMostrarProgreso(true);
  lotes->Consultar();  // ends with its walk, though its progress reads 0
  EXPECT_EQ(ventanas, 2);
  // A query on Lotes can be complete and still report 0, so the progress figure cannot serve as
  // the sign that it has finished.
  EXPECT_EQ(lotes->ProgresoConsulta(), 0);
}

TEST_F(Consultas, ProgressFollowsTheAnimalCursor) {
  TamboUno();
  for (int i = 1; i <= 8; ++i) Animal(QString::number(i));
  CDTambos& tambos = Abrir(kD);
  auto consulta = Consulta();
  // The starting value of -1 makes the test fail if the hook is never called.
  int progreso = -1;
  CCConsulta::Gancho_Consulta_Con_Progreso = [&](CCConsulta& q) {
    q.ConsultarTamboActual();
    // The progress is worked out from the animal cursor when it is asked for. Two steps from the
    // first row put it on the third of eight: 3 / 8 is 37.5 per cent, cut down to 37.
    tambos.Animal().MoveFirst();
    tambos.Animal().MoveNext();
    tambos.Animal().MoveNext();
    progreso = q.ProgresoConsulta();
  };
  consulta->setMostrarProgreso(true);
  consulta->Consultar();
  EXPECT_EQ(progreso, 37);
}

TEST_F(Consultas, AnimalIdentificationsSortByNumber) {
  TamboUno();
  for (const char* rp : {"100", "A5", "99"}) Animal(QString::fromLatin1(rp));
  Abrir(kD);
  auto consulta = Consulta();
  consulta->Consultar();
  EXPECT_EQ(Columna(*consulta, QStringLiteral("RP")), QStringList({"A5", "99", "100"}));
  // The same query can run again with a new direction. Its rows are replaced and not added to, so
  // there are still three.
  consulta->setOrdenacionDescendente(true);
  consulta->Consultar();
  EXPECT_EQ(Columna(*consulta, QStringLiteral("RP")), QStringList({"100", "99", "A5"}));

  // Texts ignore letter case and follow the Spanish order.
  Animal(QStringLiteral("1"), {{"Nombre_Animal", QStringLiteral("ñandú")}});
  Animal(QStringLiteral("2"), {{"Nombre_Animal", QStringLiteral("Oca")}});
  Animal(QStringLiteral("3"), {{"Nombre_Animal", QStringLiteral("nube")}});
  // The farm is opened again so that the tree takes in the animals stored since the first opening,
  // and the next query is built on it afterwards.
  Abrir(kD);
  auto nombres = Consulta({QStringLiteral("Nombre")});
  nombres->setCampoOrdenacion(QStringLiteral("Nombre"));
  // The three earlier animals have no name and would sort along with the rest; this leaves only
  // the named ones. In Spanish order "ñ" follows "n" and precedes "o", whereas by character code
  // "ñandú" would come last.
  nombres->Filtro().Expresion1() = Condicion("Nombre", "<>", 1, "");
  nombres->Consultar();
  EXPECT_EQ(Columna(*nombres, QStringLiteral("Nombre")),
            QStringList({"nube", QString::fromUtf8("ñandú"), "Oca"}));
}

// Rows with equal values (a yes/no column, texts differing in case only)
// keep the order they were collected in, ascending or descending.
TEST_F(Consultas, EqualValuesKeepTheCollectedOrder) {
  TamboUno();
  for (int i = 1; i <= 8; ++i)
    Animal(QString::number(i), {{"Fecha_Estimada_SiNo", i % 3 == 0 ? 1 : 0},
                                {"Nombre_Animal", i % 2 == 0 ? QStringLiteral("Oca") : QStringLiteral("oca")}});
  Abrir(kD);
  auto consulta = Consulta({QStringLiteral("RP"), QStringLiteral("FechaNacEsEstimada"), QStringLiteral("Nombre")});
  consulta->setCampoOrdenacion(QStringLiteral("FechaNacEsEstimada"));
  consulta->Consultar();
  // Only 3 and 6 are marked yes, and yes sorts before no. Within each group the rows stay as they
  // were collected.
  EXPECT_EQ(Columna(*consulta, QStringLiteral("RP")), QStringList({"3", "6", "1", "2", "4", "5", "7", "8"}));
  consulta->setOrdenacionDescendente(true);
  consulta->Consultar();
  // Descending order is not the ascending list read backwards, which would start 8, 7, 5. The
  // groups change places and the rows inside them do not.
  EXPECT_EQ(Columna(*consulta, QStringLiteral("RP")), QStringList({"1", "2", "4", "5", "7", "8", "3", "6"}));
  // The direction is still descending here. With letter case ignored all eight names are equal, so
  // nothing moves.
  consulta->setCampoOrdenacion(QStringLiteral("Nombre"));
  consulta->Consultar();
  EXPECT_EQ(Columna(*consulta, QStringLiteral("RP")), QStringList({"1", "2", "3", "4", "5", "6", "7", "8"}));
}

TEST_F(Consultas, FiftyOneRowsSortUnderTheSortWindow) {
  TamboUno();
  // The animals are stored from 51 down to 1, the opposite of the order expected at the end.
  for (int i = 1; i <= 51; ++i) Animal(QString::number(52 - i));
  Abrir(kD);
  int ventanas = 0;
  // The sort works like the query hook: once called, it has to run OrdenarConsulta itself, with
  // OrdenacionMostrada true for as long as that takes. No query hook is set in this test, and the
  // rows are still collected with progress on.
  CCConsulta::Gancho_Ordenacion_Con_Progreso = [&](CCConsulta& q) {
    ++ventanas;
    q.OrdenacionMostrada() = true;
    q.OrdenarConsulta();
    q.OrdenacionMostrada() = false;
  };
  auto consulta = Consulta();
  consulta->setMostrarProgreso(true);
  consulta->Consultar();
  EXPECT_EQ(ventanas, 1);
  const QStringList rps = Columna(*consulta, QStringLiteral("RP"));
  EXPECT_EQ(rps.first(), QStringLiteral("1"));
  EXPECT_EQ(rps.last(), QStringLiteral("51"));

  // Leaving out one animal brings the count to 50, the most that is sorted without the window. The
  // window needs both more than 50 rows and MostrarProgreso.
  consulta->Filtro().Expresion1() = Condicion("RP", "<>", 1, "51");
  consulta->Consultar();  // 50 rows: no window
  EXPECT_EQ(ventanas, 1);
  consulta->setMostrarProgreso(false);
  // No identification is blank, so this condition lets all 51 rows through again.
  consulta->Filtro().Expresion1() = Condicion("RP", "<>", 1, "");
  consulta->Consultar();  // 51 rows without MostrarProgreso: no window
  EXPECT_EQ(ventanas, 1);
  EXPECT_EQ(Columna(*consulta, QStringLiteral("RP")).size(), 51);
}

TEST_F(Consultas, NothingIsWritten) {
  TamboUno();
  for (int i = 1; i <= 5; ++i) Animal(QString::number(i));
  Control(Fecha(2024, 5, 1));
  Abrir(kD);
  // The fingerprint is taken from the database file itself, so a write made by any of the queries
  // below would show as a difference.
  const auto huella = [] { return testing_support::Huella(Ruta_Base_Datos); };
  const QByteArray antes = huella();
  // Two empty fingerprints would compare equal and let the last check pass without having read
  // anything.
  ASSERT_FALSE(antes.isEmpty());
  auto consulta = Consulta({QStringLiteral("*")});
  consulta->Filtro().Expresion1() = Condicion("EsVaca", "=", 3, false);
  consulta->Consultar();
  EXPECT_EQ(consulta->Cantidad(), 5);
  auto controles = Consulta({}, QStringLiteral("Controles"));
  controles->Consultar();
  EXPECT_EQ(controles->Cantidad(), 1);
  auto tambos = Consulta({QStringLiteral("NúmeroCompleto")}, QStringLiteral("Tambos"));
  // The rows here are farms and not animals, so the scope is set one level up, to the
  // establishment that holds them.
  tambos->setUltimoAgrupamiento(QStringLiteral("Establecimientos"));
  tambos->Consultar();
  EXPECT_EQ(tambos->Cantidad(), 1);
  EXPECT_EQ(huella(), antes);
}

}  // namespace
