// The typifications: their use by the events, the save with the smallest
// free code, the deletion, the hiding and showing on one farm or on every
// farm without a window, and the code-table window with its editor driven
// headless with scripted message boxes, from the menu and from event entry.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/platform/dialogs.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/codetables/tipos_evento.h"
#include "corvanel/model/CEventos.h"
#include "corvanel/model/CTablas.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/registry/frmAM_Tipif_Tabla.h"
#include "corvanel/registry/frmTablas.h"
#include "corvanel/registry/tipificaciones.h"
#include "tests/corvanel/registry/registro_prueba.h"

namespace {

using prueba_registro::Registro_Prueba;
using testing_support::ScriptedDialogs;

constexpr int kMedicamento = 8;
constexpr int kVia = 21;

// The farms are not created here: a test calls Tambo_Corriente or Tres_Tambos when it needs them,
// and tests that only touch the code tables do without.
class Tablas : public Registro_Prueba {
 protected:
  // The event types are loaded after the base is set up. They tell which table each slot of an
  // event refers to, and the search for used codes depends on that.
  void SetUp() override {
    Registro_Prueba::SetUp();
    CL_Rutinas::Cargar_Tipos_Evento();
  }
  // A test's hook may refer to its local variables, which are gone by now. It is cleared before
  // the base tears down, so that no release there can call it.
  void TearDown() override {
    CL_Rutinas::Gancho_Aviso_Liberar_Memoria = {};
    Registro_Prueba::TearDown();
  }

  // Inserts an entry by SQL, past the checks and the log of Guardar_Tipificacion. With no
  // abbreviation given, the first four characters in capitals serve: Silencioso gets SILE, and Uno
  // gets UNO.
  static void Codigo(int tabla, int codigo, const QString& descripcion, const QString& abreviada = {},
                     bool fija = false) {
    Ejecutar(QStringLiteral("INSERT INTO Tablas (Tabla, Codigo, Descripcion, Descrip_Abreviada, Fija) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {tabla, codigo, descripcion, abreviada.isEmpty() ? descripcion.left(4).toUpper() : abreviada, fija});
  }
  // One row hides one code on one farm; a code with no row for a farm is visible there.
  static void Oculto(int tabla, int codigo, int e, int p, int t) {
    Ejecutar(QStringLiteral("INSERT INTO Tipificaciones_Ocultas (Tabla, Codigo, N_Entidad, N_Productor, N_Tambo) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {tabla, codigo, e, p, t});
  }
  // One event of type `cod` on farm (e, p, t), its animal added when new,
  // with the given code in slot `ranura` (0: the comment) and 0 elsewhere.
  static void Evento_Con(int e, int p, int t, int cod, int ranura, int codigo) {
    // Each farm uses a single animal, A1. The conflict clause lets a second event on the same farm
    // use it again.
    Ejecutar(
        QStringLiteral("INSERT INTO Animales (N_Entidad, N_Productor, N_Tambo, RP) VALUES (?, ?, ?, 'A1') "
                       "ON CONFLICT DO NOTHING"),
        {e, p, t});
    // The list follows the column order of the INSERT below: Codigo1 to Codigo5 and then the
    // comment. Slot 3 goes to index 2, and slot 0 goes to index 5, the comment. The slot must lie
    // between 0 and 5.
    QVariantList codigos{0, 0, 0, 0, 0, 0};
    codigos[ranura == 0 ? 5 : ranura - 1] = codigo;
    Ejecutar(QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, "
                            "Codigo1, Codigo2, Codigo3, Codigo4, Codigo5, Codigo_Comentario) "
                            "VALUES (?, ?, ?, 'A1', '2023-01-01', ?, ?, ?, ?, ?, ?, ?)"),
             QVariantList{e, p, t, cod} + codigos);
  }
  // Farms A (1/1/1, current), B (1/1/2) and C (2/1/1).
  static void Tres_Tambos() {
    // Two farms share entity and producer, and the third has another entity. An entity and its
    // producer go in before the farm that names them.
    Tambo_Corriente();
    Tambo(1, 1, 2, QStringLiteral("B"));
    Entidad(2, QStringLiteral("Otra"));
    Productor(2, 1, QStringLiteral("P2"));
    Tambo(2, 1, 1, QStringLiteral("C"));
    Abrir_Contexto();
  }
  // Sorted by the three farm numbers, so an expected list does not depend on the order in which
  // the rows were added.
  static QStringList Ocultos(int tabla, int codigo) {
    QStringList filas;
    dao::Recordset rs = Base_Datos.OpenRecordset(
        QStringLiteral("SELECT N_Entidad, N_Productor, N_Tambo FROM Tipificaciones_Ocultas WHERE Tabla = ? AND "
                       "Codigo = ? ORDER BY 1, 2, 3"),
        dao::RecordsetType::Snapshot, {tabla, codigo});
    for (; !rs.Eof(); rs.MoveNext())
      filas << QStringLiteral("%1/%2/%3").arg(rs.IntValue(0)).arg(rs.IntValue(1)).arg(rs.IntValue(2));
    return filas;
  }
  // Row 0 holds the headings and is skipped. Each entry gives its description and its hidden mark,
  // as in "Uno|No"; when the column of marks is off, the second part is empty, as in "Uno|".
  static QStringList Filas(const controls::FlexGrid& g) {
    QStringList filas;
    for (int r = 1; r < g.Rows(); ++r) filas << g.TextMatrix(r, 0) + QLatin1Char('|') + g.TextMatrix(r, 2);
    return filas;
  }
  static int Fila_De(const controls::FlexGrid& g, int codigo) {
    for (int r = 1; r < g.Rows(); ++r)
      if (g.TextMatrix(r, 3) == QString::number(codigo)) return r;
    return -1;
  }
  // Runs `accion` on the next modal window once it shows.
  static void Al_Mostrarse(const std::function<void(QWidget&)>& accion) {
    // The timer fires inside the event loop of the modal window, so this must be called before the
    // call that opens the window and blocks. The action is copied because it runs after this
    // function has returned; locals it refers to must live until the window closes. If no modal
    // window is up after 50 ms, the action is not run.
    QTimer::singleShot(50, [accion] {
      if (QWidget* w = QApplication::activeModalWidget()) accion(*w);
    });
  }
};

// ---- Without a window.

TEST_F(Tablas, NewEntryTakesTheSmallestFreeCodeAndLogsItsTexts) {
  // Leaves 3 as the smallest gap. Once that is taken, 1 to 4 are in use and the next free code is
  // 5.
  for (int c : {1, 2, 4}) Codigo(kMedicamento, c, QStringLiteral("M%1").arg(c));
  EXPECT_EQ(Registro::Guardar_Tipificacion(false, kMedicamento, 0, QStringLiteral("Mastitis"), QStringLiteral("MAST"),
                                           QStringLiteral("Medicamento")),
            3);
  EXPECT_EQ(Registro::Codigo_Libre(kMedicamento), 5);
  // Codes are counted for each table apart, so an empty table starts at 1.
  EXPECT_EQ(Registro::Codigo_Libre(kVia), 1);
  EXPECT_EQ(Descripciones(), QStringList{QStringLiteral("29:Mastitis (MAST)' de tabla 'Medicamento'")});
  // Typifications are shared by all farms, so their log rows carry zeros and not the current farm.
  EXPECT_EQ(Registradas(), QStringList{QStringLiteral("29:0/0/0")});
}

TEST_F(Tablas, ChangeLogsTheTextsBeforeAndAfterAndFixedEntriesStayUntouched) {
  Codigo(kMedicamento, 1, QStringLiteral("Penicilina"), QStringLiteral("PEN"));
  Codigo(kMedicamento, 2, QStringLiteral("Base"), QStringLiteral("BAS"), true);
  Registro::Guardar_Tipificacion(true, kMedicamento, 1, QStringLiteral("Penicilina G"), QStringLiteral("PENG"),
                                 QStringLiteral("Medicamento"));
  // The logged text holds the old and the new entry and breaks off after 50 characters, which here
  // falls right behind "de tabla", before the name of the table.
  EXPECT_EQ(Descripciones(), QStringList{QStringLiteral("31:Penicilina (PEN)' a 'Penicilina G (PENG)' de tabla")});
  // A fixed entry can be neither changed nor deleted. The exceptions leave the row as it was and
  // add no log row, so the count below stays at the 1 from the change of Penicilina.
  EXPECT_THROW(Registro::Guardar_Tipificacion(true, kMedicamento, 2, QStringLiteral("X"), QStringLiteral("X"), {}),
               Registro::Entrada_Fija);
  EXPECT_THROW(Registro::Eliminar_Tipificacion(kMedicamento, 2, {}), Registro::Entrada_Fija);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Tablas WHERE Tabla = ? AND Descripcion = 'Base'"),
                   {kMedicamento}),
            1);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Operaciones")), 1);
}

TEST_F(Tablas, FullTableIsRefusedWithoutWritingAnything) {
  // Fills table 9 with the codes 1 to 32767, so the search for the smallest free code finds none.
  Base_Datos.Execute(QStringLiteral("WITH RECURSIVE n(c) AS (SELECT 1 UNION ALL SELECT c + 1 FROM n WHERE c < 32767) "
                                    "INSERT INTO Tablas (Tabla, Codigo, Descripcion) SELECT 9, c, 'x' || c FROM n"));
  EXPECT_THROW(Registro::Guardar_Tipificacion(false, 9, 0, QStringLiteral("Nueva"), QStringLiteral("N"), {}),
               Registro::Codigos_Agotados);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Operaciones")), 0);
  EXPECT_TRUE(Registro::Mensaje_Codigos_Agotados().contains(QStringLiteral("32767")));
}

TEST_F(Tablas, UseCountsOnlyThePlacesWhereTheTableIsUsed) {
  Tres_Tambos();
  struct Caso {
    int tabla, cod, ranura, codigo;
    bool usada;
  };
  // Table 21 is slot 3 of heat, 5 of palpation, 3 of disease and 2 of
  // medication; slot 2 of disease is table 8. Comments count only through
  // their own event type.
  const Caso casos[] = {
      {kVia, 3, 3, 7, true},    {kVia, 5, 5, 7, true},    {kVia, 12, 2, 7, true},  {kVia, 11, 2, 7, false},
      {kVia, 3, 3, 8, false},   {kMedicamento, 11, 2, 7, true}, {103, 3, 0, 7, true}, {103, 4, 0, 7, false},
  };
  // Puts the shared list of event types on a known position. The search goes through the event
  // types, and the check after the loop shows that it returns the list to 4 for other users of it.
  Tipos_Evento().BuscarSituacion(4);
  for (const Caso& c : casos) {
    Ejecutar(QStringLiteral("DELETE FROM Eventos"));
    // The event lies on farm C while A is current, so a code counts as used when any farm uses it.
    // The table is emptied before each case, so no earlier event can decide the result.
    Evento_Con(2, 1, 1, c.cod, c.ranura, c.codigo == 8 ? 8 : 7);
    EXPECT_EQ(Registro::Tipificacion_Usada(static_cast<qint16>(c.tabla), 7), c.usada)
        << "tabla " << c.tabla << " evento " << c.cod << " ranura " << c.ranura;
  }
  EXPECT_EQ(Tipos_Evento().Situacion(), 4);
}

TEST_F(Tablas, DeletionKeepsTheHiddenMarksForACodeGivenAgain) {
  Tres_Tambos();
  Codigo(kMedicamento, 1, QStringLiteral("Uno"));
  Codigo(kMedicamento, 2, QStringLiteral("Dos"), QStringLiteral("DOS"));
  Oculto(kMedicamento, 2, 1, 1, 1);
  Oculto(kMedicamento, 2, 2, 1, 1);
  // Deletes the entry and logs it, but leaves the rows in Tipificaciones_Ocultas that name its
  // code.
  EXPECT_TRUE(Registro::Eliminar_Tipificacion(kMedicamento, 2, QStringLiteral("Medicamento")));
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Tablas WHERE Tabla = ? AND Codigo = 2"), {kMedicamento}), 0);
  EXPECT_EQ(Descripciones(), QStringList{QStringLiteral("30:Dos (DOS)' de tabla 'Medicamento'")});
  // Code 2 is the smallest free one again. The new entry inherits the marks of the old one and
  // starts out hidden on 1/1/1 and 2/1/1.
  EXPECT_EQ(Registro::Guardar_Tipificacion(false, kMedicamento, 0, QStringLiteral("Otra"), QStringLiteral("OT"), {}), 2);
  EXPECT_EQ(Ocultos(kMedicamento, 2), (QStringList{QStringLiteral("1/1/1"), QStringLiteral("2/1/1")}));
  const auto filas = Registro::Leer_Tipificaciones(kMedicamento);
  ASSERT_EQ(filas.size(), 2u);
  // Looks for code 2 in either row, so the test does not depend on the order in which the entries
  // are read.
  EXPECT_TRUE(filas[0].Codigo == 2 ? filas[0].Oculta : filas[1].Oculta);
}

TEST_F(Tablas, UsedCodeIsNotDeleted) {
  Tres_Tambos();
  Codigo(kVia, 7, QStringLiteral("Oral"));
  Evento_Con(2, 1, 1, 3, 3, 7);
  // A used code is reported by returning false, unlike a fixed one, which throws. The only use is
  // on farm C, outside the current farm, and nothing is deleted or logged.
  EXPECT_FALSE(Registro::Eliminar_Tipificacion(kVia, 7, {}));
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Tablas WHERE Tabla = ?"), {kVia}), 1);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Operaciones")), 0);
}

TEST_F(Tablas, HidingOnTheFarmTwiceAddsOneRowAndShowingAnUnhiddenCodeIsRecordDeleted) {
  Tres_Tambos();
  Codigo(kMedicamento, 1, QStringLiteral("Uno"), QStringLiteral("U"));
  Registro::Ocultar_En_Tambo(kMedicamento, 1, QStringLiteral("Medicamento"));
  // The code is already hidden on this farm: no second row is added, yet the call is logged all
  // the same.
  Registro::Ocultar_En_Tambo(kMedicamento, 1, QStringLiteral("Medicamento"));
  EXPECT_EQ(Ocultos(kMedicamento, 1), QStringList{QStringLiteral("1/1/1")});
  Registro::Mostrar_En_Tambo(kMedicamento, 1, QStringLiteral("Medicamento"));
  EXPECT_TRUE(Ocultos(kMedicamento, 1).isEmpty());
  // There is no row left to remove, so the call fails with 3167, the DAO error for a deleted
  // record, and adds nothing to the log.
  EXPECT_EQ(testing_support::ErrorOf([] { Registro::Mostrar_En_Tambo(kMedicamento, 1, {}); }), 3167);
  EXPECT_EQ(Descripciones().first(), QStringLiteral("32:Oculto de 'Uno (U)' de tabla 'Medicamento' para el"));
  // Three rows: two hidings and one showing, all under code 32. Only the text tells the two
  // operations apart.
  EXPECT_EQ(Registradas(), (QStringList{QStringLiteral("32:0/0/0"), QStringLiteral("32:0/0/0"), QStringLiteral("32:0/0/0")}));
}

TEST_F(Tablas, AllFarmCommandsReachTheFarmsOfTheWorkingMode) {
  Tres_Tambos();
  Codigo(kMedicamento, 1, QStringLiteral("Uno"));
  struct Caso {
    qint16 modo;
    QStringList ocultos;
  };
  // Mode 1 reaches all three farms, mode 2 leaves out the farm of the other entity, and mode 4
  // reaches the current farm alone.
  const Caso casos[] = {{1, {"1/1/1", "1/1/2", "2/1/1"}}, {2, {"1/1/1", "1/1/2"}}, {4, {"1/1/1"}}};
  for (const Caso& c : casos) {
    Ejecutar(QStringLiteral("DELETE FROM Tipificaciones_Ocultas"));
    Usar_Programa_Para = c.modo;
    Registro::Ocultar_En_Todos(kMedicamento, 1, {});
    EXPECT_EQ(Ocultos(kMedicamento, 1), c.ocultos) << "modo " << c.modo;
  }
  // The last case left 1/1/1 hidden, so with these two rows the code is hidden on all three farms.
  // Showing it in mode 2 clears the farms of entity 1 and leaves 2/1/1.
  Oculto(kMedicamento, 1, 1, 1, 2);
  Oculto(kMedicamento, 1, 2, 1, 1);
  Usar_Programa_Para = 2;
  Registro::Mostrar_En_Todos(kMedicamento, 1, {});
  EXPECT_EQ(Ocultos(kMedicamento, 1), QStringList{QStringLiteral("2/1/1")});
  // Showing on all farms leaves OcultarEnNuevo at 0, whereas hiding on all farms sets it to 1, as
  // the window test further down checks.
  EXPECT_EQ(Contar(QStringLiteral("SELECT OcultarEnNuevo FROM Tablas WHERE Tabla = ?"), {kMedicamento}), 0);
}

TEST_F(Tablas, DuplicateSearchIgnoresCaseLeavesOutTheEditedEntryAndFindsComments) {
  Tambo_Corriente();
  Codigo(103, 1, QStringLiteral("Con Celo"), QStringLiteral("CC"));
  Codigo(103, 2, QStringLiteral("Otro"), QStringLiteral("OT"));
  Oculto(103, 2, 1, 1, 1);
  EXPECT_TRUE(Registro::Buscar_Repetida(103, false, QStringLiteral("con celo")).has_value());
  // The last argument is the code under edit, which is left out so that an entry does not clash
  // with itself.
  EXPECT_FALSE(Registro::Buscar_Repetida(103, false, QStringLiteral("con celo"), 1).has_value());
  EXPECT_FALSE(Registro::Buscar_Repetida(104, false, QStringLiteral("con celo")).has_value());
  // The flag selects the column: true compares abbreviations, so "ot" finds OT. An entry hidden on
  // the farm is still found, and the result says that it is hidden, which lets the editor mention
  // it in its refusal.
  const auto oculta = Registro::Buscar_Repetida(103, true, QStringLiteral("ot"));
  ASSERT_TRUE(oculta.has_value());
  EXPECT_TRUE(oculta->Oculta);
}

TEST_F(Tablas, AbortionIsRefusedOnlyInDiseaseAndBirthTypes) {
  struct Caso {
    int tabla;
    const char* texto;
    bool rechazado;
  };
  // The word is found anywhere in the text and in any case, so "Post-ABORTO" is refused.
  // "Abortiva" passes because it does not contain "aborto", and table 8 accepts the word as it
  // stands.
  const Caso casos[] = {{17, "Aborto", true},   {17, "Post-ABORTO", true}, {20, "aborto tardío", true},
                        {8, "Aborto", false},   {17, "Abortiva", false},   {20, "Normal", false}};
  for (const Caso& c : casos)
    EXPECT_EQ(!Registro::Rechazo_Aborto(c.tabla, QString::fromUtf8(c.texto)).isEmpty(), c.rechazado) << c.texto;
}

// ---- The window.

TEST_F(Tablas, WindowOpensOnTheFirstTableAndAddsThroughTheEditor) {
  Tambo_Corriente();
  Abrir_Contexto();
  for (int c : {1, 2, 4}) Codigo(kMedicamento, c, QStringLiteral("Med %1").arg(c));
  frmTablas ventana;
  EXPECT_EQ(ventana.List_Tablas->currentRow(), 0);
  EXPECT_EQ(ventana.windowTitle(), QStringLiteral("TABLAS (Tambo Actual: El Tambo)"));
  ASSERT_TRUE(ventana.Seleccionar_Tabla(kMedicamento));
  // Three entries and the row of headings.
  EXPECT_EQ(ventana.Grilla_Tipificacion->Rows(), 4);
  // The editor is a modal window, so its input is prepared before cmdAgregar_Click, which returns
  // only after the editor has closed.
  Al_Mostrarse([](QWidget& w) {
    auto* editor = qobject_cast<frmAM_Tipif_Tabla*>(&w);
    ASSERT_NE(editor, nullptr);
    editor->txtDescripcion->setText(QStringLiteral("Mastitis"));
    editor->txtDescripcion_Abreviada->setText(QStringLiteral("MAST"));
    editor->cmdAceptar_Click();
  });
  ventana.cmdAgregar_Click();
  EXPECT_EQ(Descripciones(), QStringList{QStringLiteral("29:Mastitis (MAST)' de tabla 'Medicamento'")});
  // The grid is sorted by description and not by code: Mastitis, stored under the free code 3,
  // stands before Med 1. Column 3 of the grid holds the code.
  EXPECT_EQ(Filas(*ventana.Grilla_Tipificacion),
            (QStringList{"Mastitis|No", "Med 1|No", "Med 2|No", "Med 4|No"}));
  EXPECT_EQ(ventana.Grilla_Tipificacion->TextMatrix(1, 3), QStringLiteral("3"));
  EXPECT_TRUE(ventana.Hubo_Cambios2);
}

TEST_F(Tablas, UsedCodeGetsTheRefusalThatAdvisesHiding) {
  Tres_Tambos();
  Codigo(kVia, 7, QStringLiteral("Oral"));
  Codigo(kVia, 8, QStringLiteral("Nasal"));
  Evento_Con(2, 1, 1, 3, 3, 7);
  Evento_Con(2, 1, 1, 11, 2, 8);  // slot 2 of disease is another table
  frmTablas ventana;
  ventana.Seleccionar_Tabla(kVia);
  ScriptedDialogs guion;
  // Only a part of the message is given. This box stands alone, without a question to confirm,
  // because a used code is refused before anything is asked.
  guion.Expect(platform::DialogKind::MessageBox, QStringLiteral("si no quiere que figure en las listas ocúltelo"),
               vb::vbOK);
  ASSERT_TRUE(ventana.Seleccionar_Codigo(7));
  ventana.cmdEliminar_Click();
  guion.Expect(platform::DialogKind::MessageBox, QStringLiteral("Confirma que desea eliminar Nasal"), vb::vbYes);
  ASSERT_TRUE(ventana.Seleccionar_Codigo(8));
  ventana.cmdEliminar_Click();
  // Both boxes came up, the refusal and the question. The log below has one row, since only the
  // deletion of Nasal was carried out.
  EXPECT_EQ(guion.Remaining(), 0);
  EXPECT_EQ(Filas(*ventana.Grilla_Tipificacion), QStringList{QStringLiteral("Oral|No")});
  EXPECT_EQ(Registradas(), QStringList{QStringLiteral("30:0/0/0")});
}

TEST_F(Tablas, HidingOnEveryFarmKeepsTheCurrentContext) {
  Tres_Tambos();
  Codigo(kMedicamento, 1, QStringLiteral("Uno"), QStringLiteral("U"));
  // Farm A has the code hidden already, so hiding it on all farms must add rows for B and C
  // without doubling the one for A.
  Oculto(kMedicamento, 1, 1, 1, 1);
  CL_Rutinas::Abrir_Tipificaciones_Ocultas();
  frmTablas ventana;
  ventana.Seleccionar_Tabla(kMedicamento);
  ASSERT_TRUE(ventana.Seleccionar_Codigo(1));
  ScriptedDialogs guion;
  guion.Expect(platform::DialogKind::MessageBox, QStringLiteral("¿Confirma que desea ocultar Uno (U) para todos los tambos?"),
               vb::vbYes);
  ventana.cmdOcultar_Todos_Click();
  EXPECT_EQ(guion.Remaining(), 0);
  EXPECT_EQ(Ocultos(kMedicamento, 1), (QStringList{"1/1/1", "1/1/2", "2/1/1"}));
  // The entry itself is marked as well, in addition to the rows written for the farms that exist.
  EXPECT_EQ(Contar(QStringLiteral("SELECT OcultarEnNuevo FROM Tablas WHERE Tabla = ?"), {kMedicamento}), 1);
  EXPECT_EQ(Registradas(), QStringList{QStringLiteral("35:0/0/0")});
  EXPECT_EQ(Descripciones().first(), QStringLiteral("35:Oculto de 'Uno (U)' de tabla 'Medicamento' para to"));
  // Puts the three numbers of the current farm in one comparison: 1 * 100 + 1 * 10 + 1 = 111.
  // Together with the position of Rs_Tambos and the title, it shows that the work on other farms
  // did not move the context.
  EXPECT_EQ(N_Entidad_Corriente * 100 + N_Productor_Corriente * 10 + N_Tambo_Corriente, 111);
  EXPECT_EQ(Rs_Tambos.Value(QStringLiteral("N_Tambo")).toInt(), 1);
  EXPECT_EQ(ventana.windowTitle(), QStringLiteral("TABLAS (Tambo Actual: El Tambo)"));
}

TEST_F(Tablas, HideButtonFollowsTheSelectedEntryAlsoWithHiddenEntriesUnlisted) {
  Tres_Tambos();
  Codigo(kMedicamento, 1, QStringLiteral("Uno"));
  Codigo(kMedicamento, 2, QStringLiteral("Dos"));
  Oculto(kMedicamento, 2, 1, 1, 1);
  frmTablas ventana;
  ventana.Seleccionar_Tabla(kMedicamento);
  ASSERT_TRUE(ventana.Seleccionar_Codigo(2));
  // The selected entry is hidden on this farm, so the button offers to show it again.
  EXPECT_EQ(ventana.cmdOcultar->Caption(), QStringLiteral("&Mostrar"));
  // Unticking the box takes hidden entries off the list and removes the marks from column 2. The
  // caption of the button must then come from the entry itself, not from the text in the grid.
  ventana.Mostrar_Ocultos->setChecked(false);
  EXPECT_EQ(Filas(*ventana.Grilla_Tipificacion), QStringList{QStringLiteral("Uno|")});
  ASSERT_TRUE(ventana.Seleccionar_Codigo(1));
  EXPECT_EQ(ventana.cmdOcultar->Caption(), QStringLiteral("&Ocultar"));
  ventana.cmdOcultar_Click();  // hides on this farm, no 3167 box
  EXPECT_EQ(Ocultos(kMedicamento, 1), QStringList{QStringLiteral("1/1/1")});
  // The last visible entry has just been hidden, so only the headings are left.
  EXPECT_EQ(ventana.Grilla_Tipificacion->Rows(), 1);
}

// A fixed table whose entries all begin with "*" has nothing to hide: its
// box is unticked as a user unticks it, so its grid is filled again without
// the column "Oculto"; the next table gets the box's value back, and the
// column with it.
TEST_F(Tablas, AFixedTableWithNothingToHideIsListedWithoutTheHiddenColumn) {
  constexpr int kSexoCria = 13;
  Tambo_Corriente();
  Abrir_Contexto();
  // Table 13 is emptied first, so that the two entries below are the whole list and both begin
  // with an asterisk.
  Ejecutar(QStringLiteral("DELETE FROM Tablas WHERE Tabla = ?"), {kSexoCria});
  Codigo(kSexoCria, 1, QStringLiteral("*Macho"), {}, true);
  Codigo(kSexoCria, 2, QStringLiteral("*Hembra"), {}, true);
  Codigo(kMedicamento, 1, QStringLiteral("Uno"));
  frmTablas ventana;
  const controls::FlexGrid& g = *ventana.Grilla_Tipificacion;
  // Run before and after the visit to the fixed table, so the same checks prove that the tick, the
  // width, the heading and the marks all come back.
  const auto conColumna = [&] {
    EXPECT_TRUE(ventana.Mostrar_Ocultos->isChecked());
    EXPECT_GT(g.ColWidth(2), 0);
    EXPECT_EQ(g.TextMatrix(0, 2), QStringLiteral("Oculto"));
    EXPECT_EQ(Filas(g), QStringList{QStringLiteral("Uno|No")});
  };
  ASSERT_TRUE(ventana.Seleccionar_Tabla(kMedicamento));
  conColumna();
  ASSERT_TRUE(ventana.Seleccionar_Tabla(kSexoCria));
  EXPECT_FALSE(ventana.Mostrar_Ocultos->isChecked());
  // isHidden tells that the box itself was hidden. The window is never shown in this test, so
  // isVisible would be false in any case.
  EXPECT_TRUE(ventana.Mostrar_Ocultos->isHidden());
  EXPECT_EQ(g.ColWidth(2), 0);
  EXPECT_EQ(g.TextMatrix(0, 2), QString());
  EXPECT_EQ(Filas(g), (QStringList{"*Hembra|", "*Macho|"}));
  ASSERT_TRUE(ventana.Seleccionar_Tabla(kMedicamento));
  conColumna();
}

TEST_F(Tablas, DescriptionWithAnApostropheIsSelectedChangedAndDeleted) {
  Tambo_Corriente();
  Abrir_Contexto();
  // An apostrophe ends a text literal in SQL, so this description would break a statement built by
  // joining strings. The test takes it through selecting, changing and deleting.
  Codigo(kMedicamento, 1, QStringLiteral("D'Angelo"), QStringLiteral("DA"));
  Codigo(kMedicamento, 2, QStringLiteral("Otro"), QStringLiteral("OT"));
  frmTablas ventana;
  ventana.Seleccionar_Tabla(kMedicamento);
  ASSERT_TRUE(ventana.Seleccionar_Codigo(1));
  EXPECT_EQ(ventana.Código_Seleccionado, 1);
  EXPECT_TRUE(ventana.cmdModificar->isEnabled());
  Al_Mostrarse([](QWidget& w) {
    auto* editor = qobject_cast<frmAM_Tipif_Tabla*>(&w);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->txtDescripcion->text(), QStringLiteral("D'Angelo"));
    editor->txtDescripcion->setText(QStringLiteral("D'Angelo Forte"));
    editor->cmdAceptar_Click();
  });
  ventana.cmdModificar_Click();
  // The entry is selected again after the change, and it is found by its code because its
  // description is now another one.
  ASSERT_TRUE(ventana.Seleccionar_Codigo(1));
  ScriptedDialogs guion;
  guion.Expect(platform::DialogKind::MessageBox, QStringLiteral("eliminar D'Angelo Forte (DA)"), vb::vbYes);
  ventana.cmdEliminar_Click();
  EXPECT_EQ(Filas(*ventana.Grilla_Tipificacion), QStringList{QStringLiteral("Otro|No")});
  EXPECT_EQ(Registradas(), (QStringList{QStringLiteral("31:0/0/0"), QStringLiteral("30:0/0/0")}));
}

// Two users edit one entry: Aceptar is refused when another user changed
// the entry since the editor showed it (the editor stays open showing it as
// stored now; a second Aceptar stores it) or deleted it, and nothing is
// written over the other user's change.
TEST_F(Tablas, AnEntryAnotherUserChangedOrDeletedSinceItWasShownIsNotWrittenOver) {
  Funciones::Espera_Reintento_Ms = 0;
  Tambo_Corriente();
  Abrir_Contexto();
  Codigo(kMedicamento, 1, QStringLiteral("Penicilina"), QStringLiteral("PEN"));
  frmTablas ventana;
  ventana.Seleccionar_Tabla(kMedicamento);
  ASSERT_TRUE(ventana.Seleccionar_Codigo(1));
  // A second connection to the same database file plays the other user, and its writes go past the
  // window and the editor.
  dao::Database otro = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo());
  const auto descripcion = [] {
    return Base_Datos.Scalar(QStringLiteral("SELECT Descripcion FROM Tablas WHERE Tabla = ? AND Codigo = 1"),
                             {kMedicamento})
        .toString();
  };
  // Referring to the locals is fine here, because cmdModificar_Click below does not return until
  // the editor has closed.
  Al_Mostrarse([&](QWidget& w) {
    auto* editor = qobject_cast<frmAM_Tipif_Tabla*>(&w);
    ASSERT_NE(editor, nullptr);
    editor->txtDescripcion->setText(QStringLiteral("Penicilina G"));
    // Written after the editor has read the entry and before Aceptar, so what the editor compares
    // against is out of date.
    otro.Execute(QStringLiteral("UPDATE Tablas SET Descripcion = 'Penicilina B' WHERE Tabla = ? AND Codigo = 1"),
                 {kMedicamento});
    {
      ScriptedDialogs guion;
      guion.Expect(platform::DialogKind::MessageBox,
                   QStringLiteral("El registro ha sido modificado por otro usuario, no se efectuará operación"),
                   vb::vbOK);
      editor->cmdAceptar_Click();
    }
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->txtDescripcion->text(), QStringLiteral("Penicilina B"));
    EXPECT_EQ(descripcion(), QStringLiteral("Penicilina B"));
    // A refused change leaves no log row either.
    EXPECT_EQ(Registradas(), QStringList());
    // The editor shows Penicilina B, the entry as stored, so this Aceptar builds on the current
    // state and is accepted without a box. It gives the single 31 in the log.
    editor->txtDescripcion->setText(QStringLiteral("Penicilina G"));
    ScriptedDialogs ninguno;
    editor->cmdAceptar_Click();
  });
  ventana.cmdModificar_Click();
  EXPECT_EQ(descripcion(), QStringLiteral("Penicilina G"));
  EXPECT_EQ(Registradas(), QStringList{QStringLiteral("31:0/0/0")});

  ASSERT_TRUE(ventana.Seleccionar_Codigo(1));
  Al_Mostrarse([&](QWidget& w) {
    auto* editor = qobject_cast<frmAM_Tipif_Tabla*>(&w);
    ASSERT_NE(editor, nullptr);
    editor->txtDescripcion->setText(QStringLiteral("Penicilina C"));
    // The entry now vanishes while the editor shows it. No Cancelar follows in this action: after
    // the message, Aceptar itself ends the editor.
    otro.Execute(QStringLiteral("DELETE FROM Tablas WHERE Tabla = ? AND Codigo = 1"), {kMedicamento});
    ScriptedDialogs guion;
    guion.Expect(platform::DialogKind::MessageBox, QStringLiteral("El registro ha sido eliminado por otro usuario"),
                 vb::vbOK);
    editor->cmdAceptar_Click();
  });
  ventana.cmdModificar_Click();
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Tablas WHERE Tabla = ? AND Codigo = 1"), {kMedicamento}), 0);
  // Still just the row of the first change, so the attempt on the deleted entry was not logged.
  EXPECT_EQ(Registradas(), QStringList{QStringLiteral("31:0/0/0")});
  otro.Close();
}

TEST_F(Tablas, EditorRefusesADuplicateOfAHiddenEntryAndTheAbortionWord) {
  Tambo_Corriente();
  Abrir_Contexto();
  Codigo(17, 1, QStringLiteral("Neumonía"), QStringLiteral("NEU"));
  // Hidden on the current farm and, with the box unticked below, not in the grid. The duplicate
  // must therefore be found in the stored entries and not in the list on screen.
  Oculto(17, 1, 1, 1, 1);
  frmTablas ventana;
  ventana.Seleccionar_Tabla(17);
  ventana.Mostrar_Ocultos->setChecked(false);
  // The boxes are scripted in the order of the two attempts made in the editor: first the
  // forbidden word, then the name that differs from the stored one only in case. The script
  // outlives the editor, so both are answered while cmdAgregar_Click is running.
  ScriptedDialogs guion;
  guion.Expect(platform::DialogKind::MessageBox, QStringLiteral("El tipo de enfermedad no puede ser aborto"), vb::vbOK);
  guion.Expect(platform::DialogKind::MessageBox, QStringLiteral("Esa descripción ya existe (Oculto)"), vb::vbOK);
  Al_Mostrarse([](QWidget& w) {
    auto* editor = qobject_cast<frmAM_Tipif_Tabla*>(&w);
    ASSERT_NE(editor, nullptr);
    editor->txtDescripcion->setText(QStringLiteral("Post-aborto"));
    editor->txtDescripcion_Abreviada->setText(QStringLiteral("N2"));
    editor->cmdAceptar_Click();
    editor->txtDescripcion->setText(QStringLiteral("neumonía"));
    editor->cmdAceptar_Click();
    // Both refusals leave the editor open, so it has to be closed here or cmdAgregar_Click would
    // not return.
    editor->cmdCancelar_Click();
  });
  ventana.cmdAgregar_Click();
  EXPECT_EQ(guion.Remaining(), 0);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Tablas WHERE Tabla = 17")), 1);
  EXPECT_TRUE(ventana.Hubo_Cambios2);  // a hand-off counts as a change
}

TEST_F(Tablas, FromEventEntryClosingHidesAndTheRootIsReplacedOnceAtTheUnload) {
  Tambo_Corriente();
  Abrir_Contexto();
  Codigo(kMedicamento, 1, QStringLiteral("Uno"));
  Codigo(kMedicamento, 2, QStringLiteral("Dos"));
  CL_Rutinas::Crear_Objeto_Datos();
  int liberadas = 0;
  // Counts the releases of the global data object and lets each one go on by calling soltar.
  CL_Rutinas::Gancho_Aviso_Liberar_Memoria = [&](const std::function<void()>& soltar) {
    ++liberadas;
    soltar();
  };
  // With true the window serves event entry: the list of tables is not shown, and the caller names
  // the table and the code at each opening.
  frmTablas ventana(true);
  EXPECT_FALSE(ventana.List_Tablas->isVisibleTo(&ventana));
  // Each opening hides the code it shows on this farm and closes.
  const auto ocultar_y_cerrar = [](QWidget& w) {
    auto* t = qobject_cast<frmTablas*>(&w);
    ASSERT_NE(t, nullptr);
    t->cmdOcultar_Click();
    t->cmdCerrar_Click();
  };
  Al_Mostrarse(ocultar_y_cerrar);
  frmTablas::Eleccion primera = ventana.Elegir_Tipificacion(kMedicamento, 1);
  EXPECT_TRUE(primera.Hubo_Cambios);
  // The change is reported in the result of the opening, while Hubo_Cambios2 stays false in this
  // mode.
  EXPECT_FALSE(ventana.Hubo_Cambios2);
  EXPECT_FALSE(primera.Codigo.has_value());  // nothing selected after the refill
  Tablas_Codigos().BuscarTablaPorNumero(kMedicamento);
  Al_Mostrarse(ocultar_y_cerrar);
  ventana.Elegir_Tipificacion(kMedicamento, 2);
  // This opening changes nothing. Code 2 was hidden by the one before it, and a hidden code is not
  // handed back even though it is asked for by number.
  Al_Mostrarse([](QWidget& w) { qobject_cast<frmTablas*>(&w)->cmdCerrar_Click(); });
  const frmTablas::Eleccion tercera = ventana.Elegir_Tipificacion(kMedicamento, 2);
  EXPECT_FALSE(tercera.Codigo.has_value());  // listed hidden
  // Two openings changed data, yet nothing has been released so far: the changes are gathered and
  // settled by a single release in Descargar. A second Descargar finds nothing pending and
  // releases nothing.
  EXPECT_EQ(liberadas, 0);
  ventana.Descargar();
  EXPECT_EQ(liberadas, 1);
  ventana.Descargar();
  EXPECT_EQ(liberadas, 1);
}

TEST_F(Tablas, FromEventEntryTheChosenCodeComesBack) {
  Tambo_Corriente();
  Abrir_Contexto();
  Codigo(103, 1, QStringLiteral("Silencioso"));
  Codigo(103, 2, QStringLiteral("Fuerte"));
  frmTablas ventana(true);
  Al_Mostrarse([](QWidget& w) {
    auto* t = qobject_cast<frmTablas*>(&w);
    EXPECT_FALSE(t->cmbEvento->isVisible());
    EXPECT_EQ(t->Label_Tabla->text(), QStringLiteral("Tabla: Comentarios, Evento: Celo"));
    t->cmdCerrar_Click();
  });
  // The arguments are the event type and the code to preselect. Type 3 leads to the comments
  // stored in table 103, and closing without a change hands back the preselected code 2.
  const frmTablas::Eleccion eleccion = ventana.Elegir_Comentario(3, 2);
  EXPECT_EQ(eleccion.Codigo, std::optional<qint16>(2));
  EXPECT_FALSE(eleccion.Hubo_Cambios);
  ventana.Descargar();
}

// Shows the window on the screen of the test run, to be looked at.
TEST_F(Tablas, DISABLED_Show) {
  // Google Test skips names that begin with DISABLED_ unless it is told to run them too. The data
  // include a hidden and a fixed entry, so those two states can be seen.
  Tres_Tambos();
  for (int c = 1; c <= 6; ++c) Codigo(kMedicamento, c, QStringLiteral("Medicamento %1").arg(c));
  Codigo(kMedicamento, 7, QStringLiteral("Base fija"), QStringLiteral("BF"), true);
  Oculto(kMedicamento, 2, 1, 1, 1);
  // Shows the window in both forms, as opened from the menu and as opened from event entry.
  for (bool compacto : {false, true}) {
    frmTablas ventana(compacto);
    ventana.Seleccionar_Tabla(kMedicamento);
    ventana.Seleccionar_Codigo(3);
    ventana.show();
    // qWait keeps the event loop running, so the window is painted and responds during the three
    // seconds.
    QTest::qWait(3000);
    ventana.hide();
  }
}

}  // namespace
