/*
 * Checks how a farm is chosen, from the text functions that match what the user types to a list
 * item, through the selector's linked boxes, to the dialog that writes the choice into the shared
 * current numbers. The widget tests first insert their rows and set the current farm, because
 * Iniciar fills the boxes from both. setSuministro then sets how deep the choice goes: 3 for
 * establishments, 4 for farms, 5 for animals and 6 for test days. Typed text is taken up by an
 * Enter or focus-out event sent to the box, and the outcome is read from the boxes, the properties
 * and the signals.
 */
#include <gtest/gtest.h>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include "common/controls/command_button.h"
#include "common/platform/vb_datetime.h"
#include "corvanel/registry/Seleccion_Tambo.h"
#include "corvanel/registry/frmSeleccionar.h"
#include "tests/corvanel/registry/seleccion_prueba.h"

namespace {

using prueba_conjuntos::Dia;
using seleccion_tambo::Fila_Tambo;

// The result is always an index to select: the first item that begins with the text, item 0 when
// none does, and -1 only for an empty list.
TEST(SeleccionTamboTexto, TypedNameIsACaseInsensitiveBeginning) {
  const QStringList items{QStringLiteral("El Ceibo"), QStringLiteral("La Estancia"), QStringLiteral("La Esperanza")};
  struct Caso {
    const char* escrito;
    int indice;
  };
  // "LA E" fits items 1 and 2, and the first wins. In "l?" the question mark stands for any one
  // character, so it finds "La Estancia". An unclosed bracket is compared as plain text, so "La
  // Esperanza[" misses item 2 and falls back to 0.
  for (const Caso& c : {Caso{"la esp", 2}, Caso{"LA E", 1}, Caso{"", 0}, Caso{"nada", 0}, Caso{"l?", 1},
                        Caso{"[el", 0} /* malformed: a plain beginning that matches nothing */,
                        Caso{"La Esperanza[", 0}})
    EXPECT_EQ(seleccion_tambo::Item_Por_Nombre(items, QString::fromUtf8(c.escrito)), c.indice) << c.escrito;
  EXPECT_EQ(seleccion_tambo::Item_Por_Nombre({QStringLiteral("A[B")}, QStringLiteral("a[")), 0);
  EXPECT_EQ(seleccion_tambo::Item_Por_Nombre({}, QStringLiteral("x")), -1);
}

// Items and typed text are compared by value, so 12 finds "012". 2.6 rounds to 3, which is item 0;
// 99 is not in the list and gives 0 as the fallback.
TEST(SeleccionTamboTexto, TypedNumberMatchesWhateverTheMask) {
  const QStringList items{QStringLiteral("003"), QStringLiteral("012"), QStringLiteral("120")};
  EXPECT_EQ(seleccion_tambo::Item_Por_Numero(items, QStringLiteral("12")), 1);
  EXPECT_EQ(seleccion_tambo::Item_Por_Numero(items, QStringLiteral("2.6")), 0);  // 3
  EXPECT_EQ(seleccion_tambo::Item_Por_Numero(items, QStringLiteral("99")), 0);
  // Unlike the search by name, this one tells upper case from lower case: "a1" is passed over.
  EXPECT_EQ(seleccion_tambo::Item_Por_Texto({QStringLiteral("a1"), QStringLiteral("A1")}, QStringLiteral("A1")), 1);
}

// The decimal texts lie beyond the range of a double, about 1.8e308, and the hexadecimal one needs
// 72 bits. Typing them must neither raise an overflow nor match an item.
TEST(SeleccionTamboTexto, TypedNumberTooLargeMatchesNothingAndSelectsTheFirst) {
  const QStringList items{QStringLiteral("003"), QStringLiteral("012"), QStringLiteral("120")};
  for (const QString& escrito : {QStringLiteral("1e400"), QString(400, u'9'), QStringLiteral("&HFFFFFFFFFFFFFFFFFF"),
                                 QStringLiteral("-1e309")})
    EXPECT_EQ(seleccion_tambo::Item_Por_Numero(items, escrito), 0) << escrito.left(20).toStdString();
  // The number that overflows may also be in the list: that item is skipped and the search goes on
  // to "7".
  EXPECT_EQ(seleccion_tambo::Item_Por_Numero({QStringLiteral("1e400"), QStringLiteral("7")}, QStringLiteral("7")), 1);
}

TEST(SeleccionTamboTexto, RpsListByNumberThenPrefixThenLength) {
  // 1 and A1 both count as 1, and the one without a prefix goes first; 012 counts as 12 and so
  // comes after 10. A plain text order would put 012 at the top.
  EXPECT_EQ(seleccion_tambo::Ordenar_RPs({QStringLiteral("012"), QStringLiteral("10"), QStringLiteral("2"),
                                         QStringLiteral("A1"), QStringLiteral("1")}),
            (QStringList{QStringLiteral("1"), QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("10"),
                         QStringLiteral("012")}));
}

TEST(SeleccionTamboTexto, FarmsWithTheSameNameCarryTheirNumbers) {
  const std::vector<Fila_Tambo> filas{{3, QStringLiteral("LA ESTANCIA")}, {5, QStringLiteral("EL CEIBO")},
                                      {7, QStringLiteral("LA ESTANCIA")}};
  // Each farm of a repeated name gets its number, the first one included; a name that occurs once
  // stays bare.
  const QStringList nombres = seleccion_tambo::Nombres_Tambos(filas);
  EXPECT_EQ(nombres, (QStringList{QStringLiteral("LA ESTANCIA < 3 >"), QStringLiteral("EL CEIBO"),
                                  QStringLiteral("LA ESTANCIA < 7 >")}));
  // The way back from the shown text to the stored name: the number is cut off where there is one,
  // and a bare name comes back unchanged.
  for (const QString& n : nombres)
    EXPECT_EQ(seleccion_tambo::Nombre_Establecimiento(n), n.startsWith(QLatin1Char('L')) ? QStringLiteral("LA ESTANCIA")
                                                                                            : QStringLiteral("EL CEIBO"));
}

class SeleccionTambo : public prueba_registro::Registro {
 protected:
  // Iniciar is a step apart from the constructor, so a test that must hear the signals of the
  // first fill can create the object itself and connect before calling it. The widget is not shown
  // here.
  std::unique_ptr<Seleccion_Tambo> Crear() {
    auto s = std::make_unique<Seleccion_Tambo>();
    s->Iniciar();
    return s;
  }
};

TEST_F(SeleccionTambo, DuplicateFarmNamesShowTheirNumbersAndGiveTheBareName) {
  Entidad(1, QStringLiteral("Entidad"));
  Productor(1, 1, QStringLiteral("Productor"));
  Tambo(1, 1, 3, QStringLiteral("LA ESTANCIA"));
  Tambo(1, 1, 7, QStringLiteral("LA ESTANCIA"));
  Tambo(1, 1, 5, QStringLiteral("AURORA"));
  Contexto(1, 1, 7);
  auto s = Crear();
  // The names are in alphabetical order and the numbers in numeric order, so the same index means
  // different farms in the two boxes. The selector has to link them by farm, not by position.
  EXPECT_EQ(Items(s->cmbNombre_Est),
            (QStringList{QStringLiteral("AURORA"), QStringLiteral("LA ESTANCIA < 3 >"), QStringLiteral("LA ESTANCIA < 7 >")}));
  EXPECT_EQ(Items(s->cmbNúmero_Tambo), (QStringList{QStringLiteral("03"), QStringLiteral("05"), QStringLiteral("07")}));
  EXPECT_EQ(s->cmbNombre_Est->currentText(), QStringLiteral("LA ESTANCIA < 7 >"));
  EXPECT_EQ(s->NombreEst(), QStringLiteral("LA ESTANCIA"));
  // Choosing a name selects its number, and the other way round.
  s->cmbNombre_Est->setCurrentIndex(1);
  EXPECT_EQ(s->cmbNúmero_Tambo->currentText(), QStringLiteral("03"));
  EXPECT_EQ(s->N_Tambo(), 3);
  EXPECT_EQ(s->NombreEst(), QStringLiteral("LA ESTANCIA"));
  // Index 1 is farm 05 in this box, whose name is at index 0 of the other.
  s->cmbNúmero_Tambo->setCurrentIndex(1);
  EXPECT_EQ(s->cmbNombre_Est->currentText(), QStringLiteral("AURORA"));
  EXPECT_EQ(s->NombreEst(), QStringLiteral("AURORA"));
}

TEST_F(SeleccionTambo, ProducerWithoutFarmsAtDepthFourHasNoSelection) {
  Entidad(1, QStringLiteral("Entidad"));
  Productor(1, 1, QStringLiteral("Con tambos"));
  Productor(1, 2, QStringLiteral("Sin tambos"));
  Tambo(1, 1, 1, QStringLiteral("El Tambo"));
  Contexto(1, 1, 1);
  auto s = Crear();
  s->setSuministro(4);
  // Connected after the depth is set, so that only the change of producer is counted.
  QSignalSpy cambios(s.get(), &Seleccion_Tambo::CambioTambo);
  s->setN_Productor(2);
  EXPECT_EQ(s->cmbNombre_Est->currentText(), QStringLiteral("No hay Tambos cargados"));
  EXPECT_FALSE(s->cmbNombre_Est->isEnabled());
  EXPECT_FALSE(s->cmbNúmero_Tambo->isEnabled());
  EXPECT_EQ(Seleccion_Tambo::Color_Caja(s->cmbNúmero_Tambo), controls::SystemColor::ButtonFace);
  // Losing the farm is a change too at this depth: it is signalled once, although there is nothing
  // to select.
  EXPECT_EQ(cambios.count(), 1);
  EXPECT_FALSE(s->Datos_Seleccionados());
}

TEST_F(SeleccionTambo, EntityWithoutProducersRaisesNothing) {
  Tambo_Corriente();
  Entidad(2, QStringLiteral("Vacía"));
  auto s = Crear();
  QSignalSpy cambios(s.get(), &Seleccion_Tambo::CambioTambo);
  // The items carry the entity number as their data, so the lookup depends neither on the mask nor
  // on the order of the list.
  s->cmbNúmero_Entidad->setCurrentIndex(s->cmbNúmero_Entidad->findData(2));
  EXPECT_EQ(s->cmbNombre_Productor->currentText(), QStringLiteral("No hay Productores cargados"));
  EXPECT_FALSE(s->cmbNombre_Est->isEnabled());
  EXPECT_EQ(Seleccion_Tambo::Color_Caja(s->cmbNombre_Est), controls::SystemColor::ButtonFace);
  EXPECT_EQ(s->N_Productor(), -1);
  // The producer becomes -1 but the farm number stays at its last value, so N_Tambo alone does not
  // tell whether a farm is selected. No signal announces this state.
  EXPECT_EQ(s->N_Tambo(), 1);
  EXPECT_EQ(cambios.count(), 0);
}

TEST_F(SeleccionTambo, AnimalsListInRpOrderAtDepthFive) {
  Tambo_Corriente();
  Animales({QStringLiteral("012"), QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("A1"), QStringLiteral("1")});
  auto s = Crear();
  QSignalSpy cambios(s.get(), &Seleccion_Tambo::CambioTambo);
  s->setSuministro(5);
  EXPECT_EQ(Items(s->cmbRP), (QStringList{QStringLiteral("1"), QStringLiteral("A1"), QStringLiteral("2"),
                                          QStringLiteral("10"), QStringLiteral("012")}));
  EXPECT_EQ(s->RP(), QStringLiteral("1"));
  EXPECT_TRUE(s->Datos_Seleccionados());
  // Filling the whole list and selecting its first animal counts as one change, not one per item.
  EXPECT_EQ(cambios.count(), 1);
  // Enter in the farm name box moves on to the RP box.
  QSignalSpy fin(s.get(), &Seleccion_Tambo::FocoTerminar);
  // Setting the text stands in for typing. Enter makes it the selected RP and raises FocoTerminar
  // once.
  s->cmbRP->lineEdit()->setText(QStringLiteral("10"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(s->cmbRP->lineEdit(), &enter);
  EXPECT_EQ(s->RP(), QStringLiteral("10"));
  EXPECT_EQ(fin.count(), 1);
}

TEST_F(SeleccionTambo, FarmWithoutAnimalsAtDepthFive) {
  Tambo_Corriente();
  auto s = Crear();
  s->setSuministro(5);
  // The notice is the text of the box itself, so callers must ask Datos_Seleccionados before they
  // take the text for an RP.
  EXPECT_EQ(s->cmbRP->currentText(), QStringLiteral("No hay animales cargados"));
  EXPECT_FALSE(s->cmbRP->isEnabled());
  EXPECT_FALSE(s->Datos_Seleccionados());
}

TEST_F(SeleccionTambo, DepthSixSelectsTheLatestTestDay) {
  Tambo_Corriente();
  // The latest date goes in second, so neither the first nor the last row inserted would pass for
  // it.
  for (const QVariant& fecha : {Dia(2024, 1, 10), Dia(2024, 3, 5), Dia(2024, 2, 7)})
    Ejecutar(QStringLiteral("INSERT INTO Controles (N_Entidad, N_Productor, N_Tambo, Fecha_Control) VALUES (1, 1, 1, ?)"),
             {fecha});
  auto s = Crear();
  QSignalSpy cambios(s.get(), &Seleccion_Tambo::CambioTambo);
  s->setSuministro(6);
  // At this depth the RP box lists the test days.
  EXPECT_EQ(s->cmbRP->count(), 3);
  EXPECT_EQ(s->Fecha_Control(), vb::DateSerial(2024, 3, 5));
  EXPECT_EQ(cambios.count(), 1);
  EXPECT_TRUE(s->Datos_Seleccionados());
}

TEST_F(SeleccionTambo, MissingCurrentFarmFallsBackToTheFirstNumber) {
  Tambo_Corriente();
  // First by name but second by number: the fallback to 01 shows that the number decides.
  Tambo(1, 1, 2, QStringLiteral("Aaa"));
  Contexto(1, 1, 9);
  auto s = std::make_unique<Seleccion_Tambo>();
  QSignalSpy cambios(s.get(), &Seleccion_Tambo::CambioTambo);
  s->Iniciar();
  EXPECT_EQ(s->cmbNúmero_Tambo->currentText(), QStringLiteral("01"));
  // At least one: how many signals the first fill raises is left open.
  EXPECT_GE(cambios.count(), 1);
  // The property keeps the number it was given until a selection replaces it.
  EXPECT_EQ(s->N_Tambo(), 9);
}

// Typed without the mask, 12 must still find entity 012, and the box is then rewritten with the
// item's own text. Neither entity has producers, so the choice must work without them.
TEST_F(SeleccionTambo, LeavingANumberBoxSelectsTheTypedNumber) {
  Entidad(3, QStringLiteral("Tres"));
  Entidad(12, QStringLiteral("Doce"));
  Contexto(3, 0, 0);
  auto s = Crear();
  s->cmbNúmero_Entidad->lineEdit()->setText(QStringLiteral("12"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(s->cmbNúmero_Entidad->lineEdit(), &enter);
  EXPECT_EQ(s->N_Entidad(), 12);
  EXPECT_EQ(s->cmbNombre_Entidad->currentText(), QStringLiteral("Doce"));
  EXPECT_EQ(s->cmbNúmero_Entidad->currentText(), QStringLiteral("012"));
}

TEST_F(SeleccionTambo, FixedTextsByWorkingModeAndDepth) {
  Tambo_Corriente();
  struct Caso {
    qint16 modo;
    qint16 profundidad;
    const char* texto;
  };
  for (const Caso& c : {Caso{1, 0, "Todas las entidades"}, Caso{2, 1, "La entidad"}, Caso{3, 2, "El productor"},
                        Caso{4, 4, "El tambo"}}) {
    // Set before the selector is created, since it works out its boxes from the mode. In these
    // pairs of mode and depth nothing is left to choose, so it shows one fixed text and is
    // disabled.
    Usar_Programa_Para = c.modo;
    auto s = Crear();
    s->setSuministro(c.profundidad);
    EXPECT_EQ(s->cmbNombre_Entidad->currentText(), QString::fromUtf8(c.texto));
    EXPECT_FALSE(s->isEnabled());
    // isHidden tells whether a box was hidden on purpose. isVisible would be false for all of
    // them, as the selector itself is not shown.
    EXPECT_FALSE(s->cmbNombre_Entidad->isHidden());
    EXPECT_TRUE(s->cmbNúmero_Tambo->isHidden()) << c.texto;
  }
}

}  // namespace

namespace {

class FrmSeleccionar : public prueba_registro::Registro {};

// Moving the selector must not touch the current numbers; only cmdAceptar_Click writes them. The
// first dialog is closed by the end of its block, so the second starts from the context the cancel
// left.
TEST_F(FrmSeleccionar, CancelLeavesTheContextAndAceptarWritesTheSelection) {
  Tambo_Corriente();
  Entidad(2, QStringLiteral("Sin productores"));
  {
    frmSeleccionar f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Seleccionar tambo"));
    f.Seleccion->cmbNúmero_Entidad->setCurrentIndex(f.Seleccion->cmbNúmero_Entidad->findData(2));
    f.cmdCancelar_Click();
  }
  EXPECT_EQ(std::tuple(N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente), std::tuple(1, 1, 1));
  frmSeleccionar f;
  f.Seleccion->cmbNúmero_Entidad->setCurrentIndex(f.Seleccion->cmbNúmero_Entidad->findData(2));
  f.cmdAceptar_Click();
  // An entity without producers: its number, -1, and the farm the selector held.
  EXPECT_EQ(std::tuple(N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente), std::tuple(2, -1, 1));
}

// Names of 35 wide letters show whole: each name box shows any item of its
// list from its first letter to its last (the window widens, within the
// screen), and a dropped-down list is as wide as its longest item.
TEST_F(FrmSeleccionar, LongNamesShowWholeInTheBoxesAndInTheirLists) {
  // W is among the widest letters, so 35 characters with a run of them ask for far more room than
  // an ordinary name of that length.
  const QString largo = QStringLiteral("COOPERATIVA TAMBERA ÑANDÚ WWWWWWWWW");
  Entidad(1, largo);
  Productor(1, 1, QStringLiteral("Juan Bautista Fernández de Maximili"));
  Tambo(1, 1, 1, QStringLiteral("ESTANCIA LA MARAVILLOSA DEL MWO MWO"));
  Tambo(1, 1, 2, QStringLiteral("ESTANCIA SAN WENCESLAO DEL MONTE WW"));
  Contexto(1, 1, 1);
  frmSeleccionar f;
  f.show();
  // The sizes below are settled only once the window is on the screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  const QRect pantalla = f.screen()->availableGeometry();
  EXPECT_TRUE(pantalla.contains(f.geometry())) << f.width();
  Seleccion_Tambo& s = *f.Seleccion;
  for (QComboBox* c : {s.cmbNombre_Entidad, s.cmbNombre_Productor, s.cmbNombre_Est}) {
    SCOPED_TRACE(c->objectName().toStdString());
    ASSERT_GT(c->count(), 0);
    EXPECT_LE(c->geometry().right(), s.width());
    for (const QString& nombre : Items(c)) {
      // Its caret at the end, the box still shows its first letter.
      QLineEdit* texto = c->lineEdit();
      texto->setText(nombre);
      texto->setCursorPosition(static_cast<int>(nombre.size()));
      texto->repaint();  // (which scrolls it to its caret)
      // Asks which character lies 3 pixels from the left edge. If the box were too narrow, the
      // caret at the end would have scrolled the text and the answer would be greater than 0.
      EXPECT_EQ(texto->cursorPositionAt(QPoint(3, texto->height() / 2)), 0) << nombre.toStdString();
    }
    c->showPopup();
    QAbstractItemView* lista = c->view();
    ASSERT_TRUE(testing_support::WaitUntil([&] { return lista->isVisible(); }));
    // The column's size hint is the width of its longest item, so a narrower view would cut that
    // item off.
    EXPECT_GE(lista->viewport()->width(), lista->sizeHintForColumn(0));
    EXPECT_TRUE(pantalla.contains(lista->window()->geometry()));
    c->hidePopup();
    // The list must be gone before the next box opens its own.
    ASSERT_TRUE(testing_support::WaitUntil([&] { return !lista->isVisible(); }));
  }
  // The window widens for the names, and the buttons must still lie inside it.
  for (const QWidget* b : f.findChildren<Corvanelo::CommandButton*>())
    EXPECT_TRUE(f.rect().contains(b->geometry()));
}

TEST_F(FrmSeleccionar, OneFarmModeWritesTheCurrentNumbersBack) {
  Tambo_Corriente();
  Tambo(1, 1, 2, QStringLiteral("Otro"));
  Usar_Programa_Para = 4;
  frmSeleccionar f;
  // With a single farm in use there is nothing to choose and every box is hidden. Accepting still
  // writes the selector's numbers, so these must be the current ones and not those of another
  // farm.
  for (QComboBox* c : f.Seleccion->findChildren<QComboBox*>()) EXPECT_TRUE(c->isHidden());
  f.cmdAceptar_Click();
  EXPECT_EQ(std::tuple(N_Entidad_Corriente, N_Productor_Corriente, N_Tambo_Corriente), std::tuple(1, 1, 1));
}

}  // namespace

namespace {

TEST_F(FrmSeleccionar, AnUnreadableDatabaseGoesToTheErrorReporter) {
  Tambo_Corriente();
  // Changed only after the farm has been inserted, which needs the working database.
  Ruta_Base_Datos = carpeta_.file(QStringLiteral("no-existe.db"));
  testing_support::ScriptedDialogs d;
  d.Expect(platform::DialogKind::MessageBox, QStringLiteral("Número de error: "), vb::vbOK);
  // The constructor itself reads the data. The reporter shows its message, answered by the script
  // above, and then ends the program, which the tests see as this exception.
  EXPECT_THROW(frmSeleccionar f, prueba_bases::Programa_Terminado);
}

}  // namespace

namespace {

TEST_F(SeleccionTambo, LeavingANameBoxSelectsTheFirstNameBeginningWithTheText) {
  Entidad(1, QStringLiteral("Entidad"));
  Productor(1, 1, QStringLiteral("Productor"));
  Tambo(1, 1, 1, QStringLiteral("LA ESTANCIA"));
  Tambo(1, 1, 2, QStringLiteral("LA ESPERANZA"));
  Tambo(1, 1, 3, QStringLiteral("AURORA"));
  Contexto(1, 1, 3);
  auto s = Crear();
  s->cmbNombre_Est->lineEdit()->setText(QStringLiteral("la esp"));
  // Leaving the box is simulated by an event sent to the box itself, so the test does not depend
  // on the window being active. "la esp" passes over "LA ESTANCIA", and the number box must follow
  // to 02.
  QFocusEvent salir(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(s->cmbNombre_Est, &salir);
  EXPECT_EQ(s->cmbNombre_Est->currentText(), QStringLiteral("LA ESPERANZA"));
  EXPECT_EQ(s->N_Tambo(), 2);
  EXPECT_EQ(s->cmbNúmero_Tambo->currentText(), QStringLiteral("02"));
}

TEST_F(SeleccionTambo, DepthThreeListsTheEstablishmentsOfTheProducer) {
  Tambo_Corriente();
  for (const char* nombre : {"El Ceibo", "El Tambo"})
    Ejecutar(QStringLiteral("INSERT INTO Establecimientos (N_Entidad, N_Productor, Nombre_Est) VALUES (1, 1, ?)"),
             {QString::fromUtf8(nombre)});
  // The rows went straight into the table, so the shared result sets are opened again before the
  // selector reads them.
  Abrir_Organizacion();
  auto s = Crear();
  s->setSuministro(3);
  EXPECT_EQ(Items(s->cmbNombre_Est), (QStringList{QStringLiteral("El Ceibo"), QStringLiteral("El Tambo")}));
  // An establishment is chosen by name only: there is no number box, and no farm counts as
  // selected.
  EXPECT_TRUE(s->cmbNúmero_Tambo->isHidden());
  EXPECT_FALSE(s->Hay_Tambo_Seleccionado());
  EXPECT_EQ(s->lblTambo->text(), QStringLiteral("&Establecimiento:"));
  // The current farm's establishment comes first.
  EXPECT_EQ(s->Establecimiento(), QStringLiteral("El Tambo"));
  // The list keeps its alphabetical order; what the current farm decides is the item selected at
  // the start.
  EXPECT_EQ(s->cmbNombre_Est->currentText(), QStringLiteral("El Tambo"));
  s->cmbNombre_Est->setCurrentIndex(0);
  EXPECT_EQ(s->Establecimiento(), QStringLiteral("El Ceibo"));
}

}  // namespace

// A name longer than its box shows from its beginning, chosen from the
// list or left after writing in it.
TEST_F(SeleccionTambo, ALongNameShowsFromItsBeginning) {
  const QString largo = QStringLiteral("COOPERATIVA TAMBERA ÑANDÚ LIMITADA");  // 34 of the 35 the column holds
  Entidad(1, QStringLiteral("Entidad"));
  Entidad(2, largo);
  Productor(1, 1, QStringLiteral("Productor"));
  Tambo(1, 1, 1, QStringLiteral("El Tambo"));
  Contexto(1, 1, 1);
  auto s = Crear();
  s->show();
  QLineEdit* nombre = s->cmbNombre_Entidad->lineEdit();
  s->setN_Entidad(2);
  ASSERT_EQ(s->cmbNombre_Entidad->currentText(), largo);
  // A line edit scrolls to keep its caret in view, so a caret at 0 means that the name shows from
  // its first letter.
  EXPECT_EQ(nombre->cursorPosition(), 0);
  nombre->setFocus();
  // Moves the caret to the end without selecting, as writing would leave it. Without this the
  // caret would still be at 0 and the last check would prove nothing.
  nombre->end(false);
  QFocusEvent salida(QEvent::FocusOut, Qt::TabFocusReason);
  QCoreApplication::sendEvent(s->cmbNombre_Entidad, &salida);
  EXPECT_EQ(nombre->cursorPosition(), 0);
}
