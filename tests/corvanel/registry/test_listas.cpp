// The entities, producers and farms lists driven as a user would, headless,
// with scripted message boxes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>

#include "common/controls/clipped_texts.h"
#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/platform/dialogs.h"
#include "common/platform/units.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/registry/frmAM_Entidad.h"
#include "corvanel/registry/frmEntidades.h"
#include "corvanel/registry/frmProductores.h"
#include "corvanel/registry/frmTambos.h"
#include "tests/corvanel/registry/registro_prueba.h"

namespace {

using controls::FlexGrid;
using prueba_registro::Registro_Prueba;
using testing_support::ScriptedDialogs;

// Shared helpers for the list windows. Widgets are looked up by object name, as the windows expose
// them to Qt, so renaming one in a form breaks these tests at the lookup.
class Listas : public Registro_Prueba {
 protected:
  static FlexGrid& Grilla(QWidget& ventana, const char* nombre) {
    // The result is dereferenced without a check: the name must belong to a FlexGrid somewhere
    // below the window.
    return *ventana.findChild<FlexGrid*>(QString::fromLatin1(nombre));
  }
  static Corvanelo::CommandButton& Boton(QWidget& ventana, const char* nombre) {
    return *ventana.findChild<Corvanelo::CommandButton*>(QString::fromLatin1(nombre));
  }
  static QStringList Columna(const FlexGrid& g, int col) {
    QStringList textos;
    // Row 0 holds the headings, so the data runs from row 1 to Rows() - 1, in the order shown on
    // screen.
    for (int r = 1; r < g.Rows(); ++r) textos << g.TextMatrix(r, col);
    return textos;
  }
  // Marks the data tree's root, to tell a new one from it.
  static void Marcar_Raiz() {
    CL_Rutinas::Crear_Objeto_Datos();
    // 77 is only a marker. A root created after this call does not carry it, which is how
    // Raiz_Nueva recognises a replacement.
    ObjetoDatoGlobal->setRespuestaProduccion(77);
  }
  // A missing root counts as not new, so a test fails if the tree was dropped without being built
  // again.
  static bool Raiz_Nueva() { return ObjetoDatoGlobal && ObjetoDatoGlobal->RespuestaProduccion() != 77; }
};

TEST_F(Listas, ColumnOfAHeadingClick) {
  const std::vector<int> entidades{1000, 3500, 1500, 1500};
  // The running edges are 1000, 4500, 6000 and 7500 for entities, and 1000, 3500, 3500, 6000 and
  // 7800 for farms. The third farm column has no width, so 3501 must skip it and give column 3.
  const std::vector<int> tambos{1000, 2500, 0, 2500, 1800};
  struct Caso {
    const std::vector<int>* anchos;
    double x;
    int columna;
  };
  // The edges are not treated alike: 1000 already belongs to column 1, whereas 4500 and 3500 still
  // belong to the column that ends there. One twip more moves on to the next visible column.
  for (const Caso& c : {Caso{&entidades, 999, 0}, Caso{&entidades, 1000, 1}, Caso{&entidades, 4500, 1},
                        Caso{&entidades, 4501, 2}, Caso{&entidades, 7000, 3}, Caso{&tambos, 3500, 1},
                        Caso{&tambos, 3501, 3}, Caso{&tambos, 6001, 4}})
    EXPECT_EQ(Registro::Lista_Registro::Columna_En(*c.anchos, c.x), c.columna) << c.x;
}

TEST_F(Listas, EntitiesGridWidensForTheScrollBarFromEightEntities) {
  // Seven entities fit without a scroll bar at 7500, the sum of the four column widths. The eighth
  // adds 240 twips to make room for the bar, so the columns keep their size.
  for (const auto& [cantidad, ancho] : {std::pair{7, 7500}, std::pair{8, 7740}}) {
    // Both passes number their entities from 1, so the rows of the first pass have to go before
    // the second one inserts.
    Ejecutar(QStringLiteral("DELETE FROM Entidades"));
    for (int e = 1; e <= cantidad; ++e) Entidad(e, QStringLiteral("E%1").arg(e));
    Contexto(1, 0, 0);
    Abrir_Contexto();
    frmEntidades lista;
    EXPECT_EQ(Grilla(lista, "Grilla_Entidades").Width(), ancho) << cantidad;
    EXPECT_EQ(Grilla(lista, "Grilla_Entidades").Rows(), cantidad + 1);
  }
}

TEST_F(Listas, EntitiesListShowsCountsSortsByHeadingAndKeepsTheSelection) {
  Entidad(1, QStringLiteral("BETA"));
  Entidad(2, QStringLiteral("ALFA"));
  Entidad(3, QStringLiteral("GAMMA"));
  // Eleven producers make the two ways of sorting differ: as text the counts would run 0, 11, 2,
  // as numbers they run 0, 2, 11.
  for (int p = 1; p <= 11; ++p) Productor(1, p, QStringLiteral("P%1").arg(p));
  Productor(3, 1, QStringLiteral("Q"));
  Productor(3, 2, QStringLiteral("R"));
  Tambo(3, 1, 1, QStringLiteral("T"));
  Ejecutar(QStringLiteral("UPDATE Entidades SET Nombre_Ent = NULL WHERE N_Entidad = 3"));
  Contexto(1, 1, 0);
  Abrir_Contexto();
  frmEntidades lista;
  Mostrar(lista);
  FlexGrid& g = Grilla(lista, "Grilla_Entidades");
  EXPECT_EQ(Columna(g, 0), (QStringList{"003", "002", "001"}));  // a Null name sorts first, shown empty
  EXPECT_EQ(Columna(g, 1), (QStringList{"", "ALFA", "BETA"}));
  EXPECT_EQ(Columna(g, 2), (QStringList{"2", "0", "11"}));
  EXPECT_EQ(Columna(g, 3), (QStringList{"1", "0", "0"}));
  // Row 0 is the heading row and so stands for "nothing selected". Entity 1 is current in the
  // context, yet the list opens without choosing it, and Delete stays off until a row is picked.
  EXPECT_EQ(lista.Fila_Seleccionada(), 0);
  EXPECT_FALSE(Boton(lista, "cmdEliminar").isEnabled());

  g.setRow(3);  // BETA
  EXPECT_EQ(N_Entidad_Corriente, 1);
  EXPECT_TRUE(Boton(lista, "cmdEliminar").isEnabled());
  // x = 5000 lies between the edges 4500 and 6000, which is column 2. After the sort the rows are
  // ALFA with 0, GAMMA with 2 and BETA with 11.
  emit g.MouseDown(1, 0, 5000, 100);  // "Cant. Productores": numbers as numbers
  EXPECT_EQ(Columna(g, 2), (QStringList{"0", "2", "11"}));
  // The selection follows the entity through the sort, and its highlight is painted on the row
  // where it ends up.
  EXPECT_EQ(lista.Fila_Seleccionada(), 3);
  EXPECT_EQ(g.CellData(3, 1).backColor, Registro::kColor_Resaltado);
  EXPECT_EQ(lista.Columna_Orden(), 2);
  lista.Mostrar_Entidades();  // the next fill keeps the order
  EXPECT_EQ(Columna(g, 2), (QStringList{"0", "2", "11"}));
}

TEST_F(Listas, EntityWithAFarmIsNotDeleted) {
  Tambo_Corriente();
  Abrir_Contexto();
  frmEntidades lista;
  Mostrar(lista);
  // The script holds a single box, so the handler has to refuse straight away, without asking for
  // confirmation first.
  ScriptedDialogs dialogos;
  dialogos.Expect(platform::DialogKind::MessageBox,
                  QStringLiteral("Esa Entidad no se puede eliminar porque tiene Tambos cargados"), vb::vbOK);
  lista.cmdEliminar_Click();
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Entidades")), 1);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Tambos")), 1);
  EXPECT_TRUE(Registradas().isEmpty());
}

TEST_F(Listas, EntityWithProducersGoesWithThemAfterTwoYes) {
  Entidad(1, QStringLiteral("UNO"));
  Entidad(2, QStringLiteral("DOS"));
  Productor(1, 1, QStringLiteral("A"));
  Productor(1, 2, QStringLiteral("B"));
  Productor(2, 1, QStringLiteral("C"));
  Contexto(1, 1, 0);
  Abrir_Contexto();
  Marcar_Raiz();
  frmEntidades lista;
  Mostrar(lista);
  // The list does not select the current entity by itself in this mode, and Delete works on the
  // selected one.
  lista.Seleccionar_Corriente();
  {
    // Each script lives in its own block, so its answers are used up before the next attempt
    // starts. Answering No to the first question must end the matter with both entities still
    // there.
    ScriptedDialogs dialogos;
    dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("¿Confirma que quiere eliminar la Entidad UNO?"),
                    vb::vbNo);
    lista.cmdEliminar_Click();
  }
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Entidades")), 2);
  {
    ScriptedDialogs dialogos;
    // The second question comes only after a Yes to the first, and only because this entity has
    // producers but no farms. With a farm the deletion is refused outright.
    dialogos.Answer(vb::vbYes).Expect(platform::DialogKind::MessageBox,
                                      QStringLiteral("La Entidad UNO contiene Productores cargados, aunque no tiene "
                                                     "Tambos; ¿Todavía quiere eliminar esta Entidad y todos sus Productores?"),
                                      vb::vbYes);
    lista.cmdEliminar_Click();
  }
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Entidades WHERE N_Entidad = 1")), 0);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Productores WHERE N_Entidad = 1")), 0);
  // Producer C belongs to entity 2 and must survive, which shows that the deletion is limited by
  // entity.
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Productores")), 1);
  // One entry is recorded for the whole deletion, with none for the two producers that went too.
  // The part after the colon is entity/producer/farm, with 0 where a level does not apply.
  EXPECT_EQ(Registradas(), QStringList{QStringLiteral("12:1/0/0")});
  // The data tree may still describe the deleted entity, so the root marked earlier has to be
  // replaced.
  EXPECT_TRUE(Raiz_Nueva());
  EXPECT_EQ(N_Entidad_Corriente, 2);
  EXPECT_EQ(Grilla(lista, "Grilla_Entidades").TextMatrix(1, 1), QStringLiteral("DOS"));
}

TEST_F(Listas, OneEntityModeHidesNewAndSelectsTheEntity) {
  Usar_Programa_Para = 2;
  Entidad(1, QStringLiteral("UNO"));
  Entidad(2, QStringLiteral("DOS"));
  Contexto(2, 0, 0);
  Abrir_Contexto();
  frmEntidades lista;
  Mostrar(lista);
  EXPECT_EQ(lista.windowTitle(), QStringLiteral("ENTIDAD"));
  EXPECT_TRUE(Boton(lista, "cmdNueva").isHidden());
  // With New hidden, the other buttons take up the free space: Delete stands at 360 twips and
  // Modify at 2040.
  EXPECT_EQ(Boton(lista, "cmdEliminar").x(), platform::TwipsToPixelsX(360));
  EXPECT_EQ(Boton(lista, "cmdModificar").x(), platform::TwipsToPixelsX(2040));
  EXPECT_TRUE(Boton(lista, "cmdModificar").isEnabled());
  // Two entities are stored, but the grid has the heading and one row: this mode shows just the
  // current entity, already selected.
  EXPECT_EQ(Grilla(lista, "Grilla_Entidades").Rows(), 2);
  EXPECT_EQ(Grilla(lista, "Grilla_Entidades").TextMatrix(1, 1), QStringLiteral("DOS"));
}

TEST_F(Listas, ClosingAListOpensTheContextAgain) {
  Entidad(1, QStringLiteral("UNO"));
  Entidad(2, QStringLiteral("DOS"));
  Productor(2, 5, QStringLiteral("CINCO"));
  Tambo(2, 5, 3, QStringLiteral("TRES"));
  Contexto(1, 0, 0);
  Abrir_Contexto();
  frmEntidades lista;
  Mostrar(lista);
  // Rows are sorted by name, so DOS comes before UNO although its number is higher.
  Grilla(lista, "Grilla_Entidades").setRow(1);  // DOS
  QTest::keyClick(&Grilla(lista, "Grilla_Entidades"), Qt::Key_Escape);
  EXPECT_FALSE(lista.isVisible());
  EXPECT_EQ(N_Entidad_Corriente, 2);
  // The context began as 1/0/0. Closing with entity 2 selected opens it again for that entity, and
  // this finds producer 5 and farm 3, which the list itself did not choose.
  EXPECT_EQ(N_Productor_Corriente, 5);
  EXPECT_EQ(N_Tambo_Corriente, 3);
  EXPECT_EQ(Nombre_Tambo_Corriente, QStringLiteral("TRES"));
}

TEST_F(Listas, ProducersListCountsFarmsAndRefusesToDeleteOneWithFarms) {
  Entidad(1, QStringLiteral("UNO"));
  Productor(1, 1, QStringLiteral("A"));
  Productor(1, 2, QStringLiteral("B"));
  Tambo(1, 1, 1, QStringLiteral("T1"));
  Tambo(1, 1, 2, QStringLiteral("T2"));
  // This row hangs from producer 2, the one deleted below, to show that deleting a producer takes
  // its Termos rows along.
  Ejecutar(QStringLiteral("INSERT INTO Termos (N_Entidad, N_Productor, N_Termo) VALUES (1, 2, 1)"));
  Contexto(1, 1, 2);
  Abrir_Contexto();
  Marcar_Raiz();
  frmProductores lista;
  Mostrar(lista);
  FlexGrid& g = Grilla(lista, "Grilla_Productores");
  // Column 4 counts farms, and it decides what Delete does: producer A has two and is refused,
  // producer B has none and can go.
  EXPECT_EQ(Columna(g, 4), (QStringList{"2", "0"}));
  EXPECT_EQ(g.Width(), 9300);
  EXPECT_EQ(lista.findChild<QLabel*>(QStringLiteral("Barra_Estado"))->text(), QStringLiteral("2 productores"));
  EXPECT_EQ(lista.findChild<QLabel*>(QStringLiteral("lblEntidad"))->text(), QStringLiteral("Entidad: UNO"));
  g.setRow(1);
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(platform::DialogKind::MessageBox,
                    QStringLiteral("Ese Productor no se puede eliminar porque tiene Tambos cargados"), vb::vbOK);
    lista.cmdEliminar_Click();
  }
  g.setRow(2);
  EXPECT_EQ(N_Productor_Corriente, 2);
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("¿Confirma que quiere eliminar el Productor B?"),
                    vb::vbYes);
    lista.cmdEliminar_Click();
  }
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Productores")), 1);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Termos")), 0);
  // A single entry, for producer 2 of entity 1: the refused attempt on producer A has left no
  // trace.
  EXPECT_EQ(Registradas(), QStringList{QStringLiteral("15:1/2/0")});
  EXPECT_TRUE(Raiz_Nueva());
  // With the selected producer gone, the current number moves to the one that remains, so it does
  // not point at a deleted record.
  EXPECT_EQ(N_Productor_Corriente, 1);
  EXPECT_EQ(lista.findChild<QLabel*>(QStringLiteral("Barra_Estado"))->text(), QStringLiteral("1 productor"));
}

// Names that fill their boxes (35 wide letters) widen their columns: the
// entities' grid grows within its window; the producers' grid, as wide as
// its window already, shows a horizontal scroll bar, every cell whole,
// scrolled or not, and a click on a heading sorts by the column under it.
TEST_F(Listas, LongNamesShowWholeInTheGrids) {
  const QString largo = QStringLiteral("COOPERATIVA TAMBERA ÑANDÚ WWWWWWWWW");
  Entidad(1, largo, {}, largo.left(30));
  Productor(1, 1, QStringLiteral("A"));
  Productor(1, 2, largo, {}, largo.left(30));
  Ejecutar(QStringLiteral("UPDATE Productores SET Direccion_Prod = ? WHERE N_Productor = 2"), {largo});
  Contexto(1, 1, 0);
  Abrir_Contexto();
  {
    frmEntidades lista;
    Mostrar(lista);
    FlexGrid& g = Grilla(lista, "Grilla_Entidades");
    EXPECT_EQ(controls::DescribeClippedTexts(controls::FindClippedTexts(lista)).toStdString(), "");
    EXPECT_GT(g.Width(), 7500);
    EXPECT_GE(g.Left(), 0);
    // The grid measures in twips and the window in pixels, so the window's width is converted
    // before the two are compared.
    EXPECT_LE(g.Left() + g.Width(), platform::PixelsToTwipsX(lista.width()));
    EXPECT_FALSE(g.horizontalScrollBar()->isVisible());
  }
  frmProductores lista;
  Mostrar(lista);
  FlexGrid& g = Grilla(lista, "Grilla_Productores");
  EXPECT_EQ(controls::DescribeClippedTexts(controls::FindClippedTexts(lista)).toStdString(), "");
  EXPECT_EQ(g.Width(), 9300);
  EXPECT_TRUE(g.horizontalScrollBar()->isVisible());
  // Scrolled fully to the right, the first visible column is no longer column 0. The click below
  // is useful only in this state.
  g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum());
  EXPECT_GT(g.LeftCol(), 0);
  EXPECT_TRUE(g.ColIsVisible(g.Cols() - 1));
  EXPECT_EQ(controls::DescribeClippedTexts(controls::FindClippedTexts(lista)).toStdString(), "");
  // The click falls in the middle of the leftmost visible column, in the heading. A lookup that
  // ignored the scrolling would count from column 0 and sort by the wrong one.
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {},
                    QPoint(platform::TwipsToPixelsX(g.ColWidth(g.LeftCol())) / 2, 5));
  EXPECT_EQ(lista.Columna_Orden(), g.LeftCol());
}

TEST_F(Listas, DeletingAFarmWithAnimalsTakesItsAnimalsAndEvents) {
  Tambo_Corriente();
  Tambo(1, 1, 2, QStringLiteral("OTRO"));
  // Farm 1 gets animals, events and a control, while farm 2 has none. The deletion has to empty
  // those three tables and leave farm 2 alone.
  Animales({QStringLiteral("10"), QStringLiteral("11")});
  Agregar_Evento({QStringLiteral("10")});
  Agregar_Evento({QStringLiteral("11")});
  Ejecutar(QStringLiteral("INSERT INTO Controles (N_Entidad, N_Productor, N_Tambo, Fecha_Control) VALUES (1, 1, 1, '2024-01-01')"));
  Abrir_Contexto();
  Marcar_Raiz();
  bool accesos = false;
  // The hook stands in for the shortcut update, so the test can see that deleting a farm asks for
  // it.
  Registro::Gancho_Actualizar_Accesos_Directos = [&] { accesos = true; };
  frmTambos lista;
  Mostrar(lista);
  EXPECT_EQ(N_Tambo_Corriente, 1);
  // The hidden button does not close the way: Ctrl+Delete on the grid, used below, still deletes a
  // farm with animals, after a question that warns of the loss.
  EXPECT_TRUE(Boton(lista, "cmdEliminar").isHidden());  // it has animals
  EXPECT_TRUE(Boton(lista, "cmdLoteo").isEnabled());
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(platform::DialogKind::MessageBox,
                    QStringLiteral("¿Confirma que quiere eliminar el tambo El Tambo? (se perderán todos los datos de "
                                   "animales que haya)"),
                    vb::vbYes);
    QTest::keyClick(&Grilla(lista, "Grilla_Tambos"), Qt::Key_Delete, Qt::ControlModifier);
  }
  for (const char* tabla : {"Animales", "Eventos", "Controles"})
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(tabla)), 0) << tabla;
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Tambos")), 1);
  EXPECT_EQ(Registradas(), QStringList{QStringLiteral("18:1/1/1")});
  EXPECT_TRUE(accesos);
  EXPECT_TRUE(Raiz_Nueva());
  // The selection passes to the remaining farm, and the grid keeps its heading row and that one.
  EXPECT_EQ(N_Tambo_Corriente, 2);
  EXPECT_EQ(Grilla(lista, "Grilla_Tambos").Rows(), 2);
}

TEST_F(Listas, FarmSelectionSetsTheFarmOptionsAndButtons) {
  Tambo_Corriente();
  Tambo(1, 1, 2, QStringLiteral("NATURAL"));
  // Both farms get the same options here, and the next statement changes farm 2 alone. What
  // differs between the rows afterwards comes from natural service. The empty Prefijo_Est checks
  // that a Null there does not stop the selection.
  Ejecutar(QStringLiteral("UPDATE Tambos SET Stock_Semen_SiNo = 1, Llevar_Prod_Reprod = 2, Realiza_Loteo_SiNo = 1"));
  Ejecutar(QStringLiteral("UPDATE Tambos SET Servicio_Natural = 1, Prefijo_Est = NULL WHERE N_Tambo = 2"));
  Abrir_Contexto();
  frmTambos lista;
  Mostrar(lista);
  FlexGrid& g = Grilla(lista, "Grilla_Tambos");
  EXPECT_EQ(Columna(g, 1), (QStringList{"El Tambo", "NATURAL"}));
  // These globals are filled from the farm selected on opening, row 1, without any click.
  EXPECT_TRUE(Tambo_Stock_Semen);
  EXPECT_TRUE(Tambo_Lleva_Produccion);
  EXPECT_FALSE(Boton(lista, "cmdStock_Semen").isHidden());
  EXPECT_FALSE(Boton(lista, "cmdLoteo").isEnabled());  // lotting, but no animals
  EXPECT_FALSE(Boton(lista, "cmdEliminar").isHidden());
  g.setRow(2);
  EXPECT_EQ(N_Tambo_Corriente, 2);
  EXPECT_TRUE(Tambo_Servicio_Natural);
  // Farm 2 has its semen stock option stored as 1, yet natural service overrides it: the global is
  // false, the stock button is hidden and the button for inseminators offers bulls instead.
  EXPECT_FALSE(Tambo_Stock_Semen);
  EXPECT_EQ(Boton(lista, "cmdInseminadores_O_Toros_Servicio_Natural").Caption(), QStringLiteral("&Toros"));
  EXPECT_TRUE(Boton(lista, "cmdStock_Semen").isHidden());
  // Going back checks the other direction: the caption has to be set for each kind of farm, or
  // "&Toros" would stay.
  g.setRow(1);
  EXPECT_EQ(Boton(lista, "cmdInseminadores_O_Toros_Servicio_Natural").Caption(), QStringLiteral("&Inseminadores"));
}

TEST_F(Listas, TheSecondOfTwoProducersOfOneNameCanBeChosen) {
  // The two producers share a name, so only their numbers tell them apart. A list that looked a
  // producer up by name would find the first one both times.
  Entidad(1, QStringLiteral("UNO"));
  Productor(1, 1, QStringLiteral("PÉREZ"));
  Productor(1, 2, QStringLiteral("PÉREZ"));
  Tambo(1, 1, 1, QStringLiteral("DEL UNO"));
  Tambo(1, 2, 7, QStringLiteral("DEL DOS"));
  Contexto(1, 1, 1);
  Abrir_Contexto();
  frmTambos lista;
  Mostrar(lista);
  auto* productores = lista.findChild<QListWidget*>(QStringLiteral("List_Productores"));
  ASSERT_FALSE(productores->isHidden());
  // ASSERT stops the test here, because item(0) below would be null in an empty list.
  ASSERT_EQ(productores->count(), 2);
  // The order of two equal names is not assumed. The number kept in Qt::UserRole tells which row
  // is producer 2, and 1 - segundo is the other row.
  const int segundo = productores->item(0)->data(Qt::UserRole).toInt() == 2 ? 0 : 1;
  productores->setCurrentRow(segundo);
  EXPECT_EQ(N_Productor_Corriente, 2);
  EXPECT_EQ(N_Tambo_Corriente, 7);
  EXPECT_EQ(Grilla(lista, "Grilla_Tambos").TextMatrix(1, 1), QStringLiteral("DEL DOS"));
  productores->setCurrentRow(1 - segundo);
  EXPECT_EQ(N_Productor_Corriente, 1);
}

// The farms list takes its width once, from its long names, and keeps it
// each time it becomes the active window again (back from a window it
// opened), its headings whole.
TEST_F(Listas, TheFarmsListKeepsItsWidthThroughTenActivations) {
  Entidad(1, QString(35, u'W'));
  Productor(1, 1, QString(14, u'W') + QStringLiteral(", M") + QString(29, u'm'));
  Productor(1, 2, QStringLiteral("PÉREZ"));
  Tambo(1, 1, 1, QString(35, u'W'));
  // Short names above a farm's long one: the list's columns are wider than
  // its first width (and narrower than a small screen).
  Entidad(2, QStringLiteral("UNO"));
  Productor(2, 1, QStringLiteral("PÉREZ"));
  Tambo(2, 1, 1, QString(30, u'W'));
  Contexto(2, 1, 1);
  Abrir_Contexto();
  frmTambos lista;
  Mostrar(lista);
  // Measured once the window is shown, after the first activation. The ten rounds compare against
  // this, so even a small growth on each return would be noticed.
  const int ancho = lista.width();
  EXPECT_EQ(controls::DescribeClippedTexts(controls::FindClippedTexts(lista)).toStdString(), "");
  for (int vez = 1; vez <= 10; ++vez) {
    // The persons responsible, opened and closed: the list is the active
    // window again.
    QString abierta;
    // The button opens a modal window and does not return until that closes, so the closing has to
    // be queued beforehand. The timer fires inside the modal window's own event loop, notes its
    // name and rejects it.
    QTimer::singleShot(0, &lista, [&] {
      if (auto* ventana = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        abierta = ventana->objectName();
        ventana->reject();
      }
    });
    Boton(lista, "cmdResponsables").setValue(true);
    // abierta starts empty in each round. Without this check, a button that opened nothing would
    // leave the width unchanged and the test would pass for no reason.
    ASSERT_EQ(abierta, QStringLiteral("frmResponsables"));
    EXPECT_EQ(lista.width(), ancho) << "activation " << vez;
  }
  EXPECT_EQ(controls::DescribeClippedTexts(controls::FindClippedTexts(lista)).toStdString(), "");
}

TEST_F(Listas, FarmsListFromTheProducersListHasNoProducerList) {
  Tambo_Corriente();
  Abrir_Contexto();
  // The second argument says that the list is opened from the producers' list, where the producer
  // is already chosen. The list of producers is hidden and the buttons move left to 350 twips.
  frmTambos lista(nullptr, true);
  Mostrar(lista);
  EXPECT_TRUE(lista.findChild<QListWidget*>(QStringLiteral("List_Productores"))->isHidden());
  EXPECT_EQ(lista.findChild<QWidget*>(QStringLiteral("picBotones"))->x(), platform::TwipsToPixelsX(350));
}

}  // namespace

namespace {

TEST_F(Listas, AnEntityDeletedByAnotherUserIsReportedAndTheListReloaded) {
  Entidad(1, QStringLiteral("UNO"));
  Entidad(2, QStringLiteral("DOS"));
  Contexto(1, 0, 0);
  Abrir_Contexto();
  frmEntidades lista;
  Mostrar(lista);
  // A second connection plays the other user. It deletes after the list has loaded, so the grid
  // still shows DOS in row 1.
  dao::Database otro = Conexion();
  otro.Execute(QStringLiteral("DELETE FROM Entidades WHERE N_Entidad = 2"));
  otro.Close();
  testing_support::Esperar_Cambios_De_Otro();
  // The script must be in place before setRow, since the message appears while the row is being
  // selected.
  ScriptedDialogs dialogos;
  dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("El registro ha sido eliminado por otro usuario"),
                  vb::vbOK);
  Grilla(lista, "Grilla_Entidades").setRow(1);  // DOS, gone
  // After the message the grid is read again: UNO moves up into row 1 and becomes the current
  // entity.
  EXPECT_EQ(Grilla(lista, "Grilla_Entidades").Rows(), 2);
  EXPECT_EQ(Grilla(lista, "Grilla_Entidades").TextMatrix(1, 1), QStringLiteral("UNO"));
  EXPECT_EQ(N_Entidad_Corriente, 1);
}

}  // namespace

namespace {

TEST_F(Listas, OneFarmModeAfterDeletingTheOnlyFarmOffersNewAgain) {
  Usar_Programa_Para = 4;
  Tambo_Corriente();
  Abrir_Contexto();
  frmTambos lista;
  Mostrar(lista);
  EXPECT_EQ(lista.windowTitle(), QStringLiteral("Tambo"));
  EXPECT_FALSE(Boton(lista, "cmdNuevo").isEnabled());
  EXPECT_TRUE(lista.findChild<QListWidget*>(QStringLiteral("List_Productores"))->isHidden());
  ScriptedDialogs dialogos;
  // This farm has no animals, so the question lacks the warning about lost data and the Delete
  // button is there to be pressed.
  dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("¿Confirma que quiere eliminar el tambo El Tambo?"),
                  vb::vbYes);
  Boton(lista, "cmdEliminar").setValue(true);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Tambos")), 0);
  EXPECT_TRUE(Boton(lista, "cmdNuevo").isEnabled());
  // Rows() is 2 here just as with one farm, since the emptied grid keeps a blank row. The disabled
  // grid is what shows that nothing can be selected.
  EXPECT_FALSE(Grilla(lista, "Grilla_Tambos").isEnabled());
  EXPECT_EQ(Grilla(lista, "Grilla_Tambos").Rows(), 2);
}

TEST_F(Listas, OneProducerModesShowTheProducerAlone) {
  struct Caso {
    bool conTambo;
    bool eliminarOculto;
    int izquierdaModificar;
  };
  // With a farm, Delete is hidden and Modify takes its place at 360. Without one, Delete stays
  // there and Modify stands at 2040.
  for (const Caso c : {Caso{true, true, 360}, Caso{false, false, 2040}}) {
    // Both passes insert the same entity and producers, so what the first one stored is removed.
    Ejecutar(QStringLiteral("DELETE FROM Entidades"));
    Usar_Programa_Para = 3;
    Entidad(1, QStringLiteral("UNO"));
    Productor(1, 1, QStringLiteral("A"));
    Productor(1, 2, QStringLiteral("B"));
    if (c.conTambo) Tambo(1, 2, 1, QStringLiteral("T"));
    Contexto(1, 2, 1);
    Abrir_Contexto();
    frmProductores lista;
    Mostrar(lista);
    EXPECT_EQ(lista.windowTitle(), QStringLiteral("PRODUCTOR"));
    EXPECT_TRUE(Boton(lista, "cmdNuevo").isHidden());
    EXPECT_EQ(Boton(lista, "cmdEliminar").isHidden(), c.eliminarOculto);
    EXPECT_EQ(Boton(lista, "cmdModificar").x(), platform::TwipsToPixelsX(c.izquierdaModificar));
    // Producer A is stored too, but the grid has one data row, for the current producer, and it is
    // selected without a click.
    EXPECT_EQ(Grilla(lista, "Grilla_Productores").Rows(), 2);
    EXPECT_EQ(lista.Fila_Seleccionada(), 1);
    EXPECT_TRUE(Boton(lista, "cmdModificar").isEnabled());
  }
}

}  // namespace

namespace {

TEST_F(Listas, ModalListOpensTheEditorAndReturnsToAFreshList) {
  Usar_Programa_Para = 2;  // no entity: the editor opens as the list loads
  CL_Rutinas::Crear_Objeto_Datos();
  Abrir_Contexto();
  int editores = 0;
  // exec() blocks the test, so the user's part is played from a timer that looks every 20 ms at
  // whichever modal window is on top. It starts before the list is built, so it is ready whenever
  // the editor opens.
  QTimer vigia;
  vigia.setInterval(20);
  QObject::connect(&vigia, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    if (modal->objectName() == QLatin1String("frmAM_Entidad")) {
      ++editores;
      modal->findChild<QLineEdit*>(QStringLiteral("txtNumero"))->setText(QStringLiteral("4"));
      modal->findChild<QLineEdit*>(QStringLiteral("Nombre"))->setText(QStringLiteral("CUATRO"));
      static_cast<frmAM_Entidad*>(modal)->cmdAceptar_Click();
    } else if (modal->objectName() == QLatin1String("frmEntidades") && editores > 0) {
      EXPECT_EQ(Grilla(*modal, "Grilla_Entidades").TextMatrix(1, 1), QStringLiteral("CUATRO"));
      EXPECT_TRUE(Boton(*modal, "cmdNueva").isHidden());
      // Rejecting the list is what ends exec() below; until then the test waits.
      static_cast<QDialog*>(modal)->reject();
    }
  });
  vigia.start();
  frmEntidades lista;
  lista.exec();
  // Exactly one editor: once entity 4 exists, the refreshed list has no reason to open another.
  EXPECT_EQ(editores, 1);
  EXPECT_EQ(N_Entidad_Corriente, 4);
  EXPECT_TRUE(Hay_Entidades);
  EXPECT_EQ(Registradas(), QStringList{QStringLiteral("11:4/0/0")});
}

}  // namespace
