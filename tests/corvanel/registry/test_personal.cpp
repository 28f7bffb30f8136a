// The field staff: the lists, deletes and saves without a window, the staff
// list, the editors and the inspector chooser driven headless with scripted
// message boxes.

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

#include "common/controls/clipped_texts.h"
#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/platform/dialogs.h"
#include "corvanel/registry/editor_personal.h"
#include "corvanel/registry/frmPersonal.h"
#include "corvanel/registry/frmSeleccion_Insp.h"
#include "corvanel/registry/personal.h"
#include "teclas_sistema.h"
#include "tests/corvanel/registry/registro_prueba.h"

namespace {

using prueba_registro::Registro_Prueba;
using Registro::Tipo_Personal;
using testing_support::ScriptedDialogs;

// Exercises the field staff code from the plain list, save and delete functions up to the staff
// list, its editors and the choosers. Tests insert persons with SQL, open a window, act through
// keys or click handlers, then compare tables, grids and log. The list window holds the selection
// and the Modificando_Personal flag, and an editor is built on a reference to it, so the list is
// created first and outlives the editor. Expected message boxes are scripted, and actions for a
// modal window are queued with Al_Mostrarse, before the call that opens them. The memory-release
// hook is shared state that TearDown clears.
class Personal : public Registro_Prueba {
 protected:
  // Tests set the hook to a lambda holding a reference to a local counter. Emptying it before the
  // base clean-up keeps that reference from being used after the test's variables are gone, even
  // when a test ends before its own reset.
  void TearDown() override {
    CL_Rutinas::Gancho_Aviso_Liberar_Memoria = {};
    Registro_Prueba::TearDown();
  }
  // The document defaults to Null, which is a different case from a stored type or number of 0.
  static void Inspector(int n, const QString& nombre, bool oculto = false, const QVariant& tipoDoc = vb::Null(),
                        const QVariant& nDoc = vb::Null()) {
    Ejecutar(QStringLiteral("INSERT INTO Inspectores (N_Inspector, Nombre_Insp, Oculto, Tipo_Doc, N_Doc) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {n, nombre, oculto, tipoDoc, nDoc});
  }
  static void Laboratorista(int n, const QString& nombre, const QString& provincia = {}, const QString& localidad = {}) {
    Ejecutar(QStringLiteral("INSERT INTO Laboratoristas (N_Laboratorista, Nombre_Lab, Provincia_Lab, Localidad_Lab) "
                            "VALUES (?, ?, ?, ?)"),
             {n, nombre, provincia, localidad});
  }
  // The control belongs to entity 1, producer 1, so a test using it needs farm t under them.
  // Either person may be Null, which lets a test tie the control to one kind of staff only.
  static void Control(int t, const QVariant& inspector, const QVariant& laboratorista) {
    Ejecutar(QStringLiteral("INSERT INTO Controles (N_Entidad, N_Productor, N_Tambo, Fecha_Control, N_Inspector, "
                            "N_Laboratorista) VALUES (1, 1, ?, '2024-01-01', ?, ?)"),
             {t, inspector, laboratorista});
  }
  static QStringList Nombres(const controls::FlexGrid& g) {
    QStringList nombres;
    // Row 0 holds the headings, so the names start at row 1.
    for (int r = 1; r < g.Rows(); ++r) nombres << g.TextMatrix(r, 0);
    return nombres;
  }
};

// Types 0 to 3 give DNI, LE, LC and Otro; with -1 or Null the number stands alone. The number
// decides whether anything is shown: type 1 with 0 or Null gives an empty cell, not "LE 0".
TEST_F(Personal, DocumentCellShowsTheTypeWordAndTheNumber) {
  struct Caso {
    QVariant tipo, numero;
    const char* texto;
  };
  for (const Caso& c : {Caso{1, 12345678, "LE 12345678"}, Caso{0, 20111222, "DNI 20111222"}, Caso{2, 5, "LC 5"},
                        Caso{3, 77, "Otro 77"}, Caso{-1, 12345678, "12345678"}, Caso{1, 0, ""},
                        Caso{1, vb::Null(), ""}, Caso{vb::Null(), 99, "99"}})
    EXPECT_EQ(Registro::Texto_Documento(c.tipo, c.numero), QString::fromUtf8(c.texto)) << c.texto;
}

// A list whose texts are 10,000 characters long opens at its first
// column, the names' beginnings in sight; its columns scroll.
TEST_F(Personal, AListOfLongNamesOpensAtItsFirstColumn) {
  // The test needs a database that does not hold a text to its field's declared length, so it is
  // skipped on a server.
  if (testing_support::En_Servidor()) GTEST_SKIP() << "un servidor no guarda textos más largos que su campo";
  Inspector(1, QString(10000, u'W'));
  Inspector(2, QStringLiteral("ANA"));
  // Without a WHERE both inspectors get the long texts, ANA included, so the other text columns
  // are as wide as the names'.
  Ejecutar(QStringLiteral("UPDATE Inspectores SET Direccion_Insp = ?, Localidad_Insp = ?, Provincia_Insp = ?, "
                          "Telefono_Insp = ?"),
           {QString(10000, u'D'), QString(10000, u'L'), QString(10000, u'P'), QString(10000, u'9')});
  frmPersonal ventana;
  ventana.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
  const controls::FlexGrid& g = *ventana.Grilla_Inspectores;
  // The scroll position is worth checking only once the bar has a range; before that it would be 0
  // whatever the grid did.
  ASSERT_TRUE(testing_support::WaitUntil([&] { return g.horizontalScrollBar()->maximum() > 0; }));
  EXPECT_EQ(g.LeftCol(), 0);
  EXPECT_EQ(g.horizontalScrollBar()->value(), 0);
}

// A long name widens its column; every other column stays within reach:
// the list widens to show them all, on either tab, with the country's
// document or without it.
TEST_F(Personal, ALongNameLeavesEveryColumnInReach) {
  const QString nombre = QStringLiteral("MARÍA GUADALUPE FERNÁNDEZ DE LA TORRE");  // 35 letters
  // Country 54 shows the document column and 598 hides it, so the list is measured in both
  // layouts. The tables are emptied on each pass to leave one person of each kind.
  for (const int pais : {54, 598}) {
    SCOPED_TRACE(pais);
    Codigo_Pais = pais;
    Ejecutar(QStringLiteral("DELETE FROM Laboratoristas"));
    Ejecutar(QStringLiteral("DELETE FROM Inspectores"));
    Laboratorista(1, nombre, QStringLiteral("Santa Fe"), QStringLiteral("Rafaela"));
    Inspector(1, nombre, false, 1, 12345678);
    Ejecutar(QStringLiteral("UPDATE Laboratoristas SET Telefono_Lab = '03492-15-123456'"));
    Ejecutar(QStringLiteral("UPDATE Inspectores SET Telefono_Insp = '03492-15-123456'"));
    frmPersonal lista;
    Mostrar(lista);
    // Tab 1 comes first so that returning to tab 0 is a real switch too, and each grid is measured
    // after it has become visible.
    for (const int pestania : {1, 0}) {
      lista.SSTab1->setCurrentIndex(pestania);
      const controls::FlexGrid& g = pestania == 1 ? *lista.Grilla_Laboratoristas : *lista.Grilla_Inspectores;
      ASSERT_TRUE(testing_support::WaitUntil([&] { return g.isVisible(); }));
      EXPECT_EQ(g.TextMatrix(1, 0), nombre);
      // An empty description means no text in the window is cut off; comparing it as a string
      // makes a failure print which ones are.
      EXPECT_EQ(controls::DescribeClippedTexts(controls::FindClippedTexts(lista)).toStdString(), "");
      // Column 3 is the last of the four, so seeing it shows that the widened names did not push
      // the telephone out.
      EXPECT_TRUE(g.ColIsVisible(3)) << "Teléfono";
    }
  }
}

// Names sort as a reader expects, not by character code: Á goes with A, Ñ comes after N, and case
// is ignored. By code the order would be NUÑEZ, oso, ÁLVAREZ, ÑANDÚ. Inspector 3 is hidden, so the
// NUÑEZ in the list must be number 5.
TEST_F(Personal, ListsAreOrderedByNameAndLeaveHiddenPersonsOut) {
  Inspector(1, QStringLiteral("ÑANDÚ, ANA"));
  Inspector(2, QStringLiteral("oso, luis"));
  Inspector(3, QStringLiteral("NUÑEZ"), true);
  Inspector(4, QStringLiteral("ÁLVAREZ"), false, 1, 12345678);
  Inspector(5, QStringLiteral("NUÑEZ"));
  CL_Rutinas::Abrir_Inspectores();
  QStringList nombres;
  QList<int> numeros;
  for (const auto& f : Registro::Filas_Personal(Tipo_Personal::Inspector)) {
    nombres << f.Celdas[0];
    numeros << f.Numero;
    EXPECT_EQ(f.Celdas.size(), 4);
  }
  EXPECT_EQ(nombres, (QStringList{QStringLiteral("ÁLVAREZ"), QStringLiteral("NUÑEZ"), QStringLiteral("ÑANDÚ, ANA"),
                                  QStringLiteral("oso, luis")}));
  EXPECT_EQ(numeros, (QList<int>{4, 5, 1, 2}));
  EXPECT_EQ(Registro::Filas_Personal(Tipo_Personal::Inspector)[0].Celdas[2], QStringLiteral("LE 12345678"));
  EXPECT_EQ(Registro::Filas_Personal(Tipo_Personal::Inspector)[0].Celdas[1], QString());  // Null address
}

// The new number is the highest in use plus one, or 1 in an empty table. Hidden persons count
// because their rows still hold their numbers: with 3 visible and 7 hidden the next is 8.
TEST_F(Personal, NewNumberCountsHiddenPersonsAndStopsPast32767) {
  EXPECT_EQ(Registro::Numero_Nuevo_Personal(Tipo_Personal::Laboratorista), 1);
  Inspector(3, QStringLiteral("A"));
  Inspector(7, QStringLiteral("B"), true);
  EXPECT_EQ(Registro::Numero_Nuevo_Personal(Tipo_Personal::Inspector), 8);
  Registro::Datos_Personal datos;
  datos.Nombre = QStringLiteral("NUEVO");
  // For an addition the number passed in, 0, is not used; the save works out its own and returns
  // it.
  EXPECT_EQ(Registro::Guardar_Personal(Tipo_Personal::Inspector, false, 0, datos), 8);
  EXPECT_EQ(Descripciones(), QStringList{QStringLiteral("20:Alta del Inspector 'NUEVO")});
  Inspector(32767, QStringLiteral("ÚLTIMO"));
  // 32767 is the largest signed 16-bit number, so there is no next one and the save throws. The
  // four rows left are 3, 7, 8 and 32767.
  EXPECT_THROW(Registro::Guardar_Personal(Tipo_Personal::Inspector, false, 0, datos), Registro::Numero_Agotado);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Inspectores")), 4);
}

TEST_F(Personal, TechnicianSaveLogsNothingAndReplacesTheRoot) {
  // A root object is created beforehand so that the save has one to release.
  CL_Rutinas::Crear_Objeto_Datos();
  int raicesSoltadas = 0;
  // The hook is handed the function that does the release and has to call it itself; the counter
  // shows how many times a root was let go.
  CL_Rutinas::Gancho_Aviso_Liberar_Memoria = [&](const std::function<void()>& soltar) {
    ++raicesSoltadas;
    soltar();
  };
  Registro::Datos_Personal datos;
  datos.Nombre = QStringLiteral("GÓMEZ");
  datos.Provincia = QStringLiteral("Salta");
  datos.Localidad = QStringLiteral("Cafayate");
  EXPECT_EQ(Registro::Guardar_Personal(Tipo_Personal::Laboratorista, false, 0, datos), 1);
  EXPECT_TRUE(Descripciones().isEmpty());
  EXPECT_EQ(raicesSoltadas, 1);
  CL_Rutinas::Gancho_Aviso_Liberar_Memoria = {};
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Localidades WHERE Nombre_Localidad = 'Cafayate'")), 1);
  // The flag must follow the first addition, since the table was empty until this save.
  EXPECT_TRUE(Hay_Laboratoristas);
}

// No control names the inspector, so the delete really removes the row, and that is where the
// trigger refuses it. The farm must still name inspector 1 afterwards: taking the inspector off
// farms and deleting the row succeed or fail together.
TEST_F(Personal, FailedDeleteChangesNothing) {
  Tambo_Corriente();
  Inspector(1, QStringLiteral("X"));
  Ejecutar(QStringLiteral("UPDATE Tambos SET N_Inspector = 1"));
  testing_support::Rechazar_Escrituras(Base_Datos, QStringLiteral("no_borrar"),
                                       QStringLiteral("BEFORE DELETE ON Inspectores"));
  EXPECT_THROW(Registro::Eliminar_Personal(Tipo_Personal::Inspector, 1), vb::RuntimeError);
  EXPECT_EQ(Contar(QStringLiteral("SELECT N_Inspector FROM Tambos")), 1);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Inspectores")), 1);
  EXPECT_TRUE(Descripciones().isEmpty());
}

TEST_F(Personal, ListShowsDocumentsAndWidensForEightPersons) {
  Inspector(1, QStringLiteral("UNO"), false, 1, 12345678);
  Inspector(2, QStringLiteral("DOS"), false, 1, 0);
  frmPersonal lista;
  EXPECT_EQ(lista.Grilla_Inspectores->TextMatrix(2, 2), QStringLiteral("LE 12345678"));  // UNO after DOS
  EXPECT_EQ(lista.Grilla_Inspectores->TextMatrix(1, 2), QString());
  EXPECT_EQ(lista.Grilla_Inspectores->Width(), 9000);
  // With two persons in the list nobody is selected on opening, so there is nothing to delete yet.
  EXPECT_FALSE(lista.findChild<QWidget*>(QStringLiteral("cmdEliminar"))->isEnabled());
  for (int n = 3; n <= 8; ++n) Inspector(n, QStringLiteral("P%1").arg(n));
  // The new rows were inserted by SQL, so the result set is opened again before the grid is filled
  // from it.
  CL_Rutinas::Abrir_Inspectores();
  lista.Mostrar_Inspectores();
  // Eight persons widen the grid from 9000 to 9240.
  EXPECT_EQ(lista.Grilla_Inspectores->Width(), 9240);
  EXPECT_EQ(lista.Grilla_Laboratoristas->isEnabled(), false);
}

// With a single person in the list, switching to the tab is enough to select it and enable the
// buttons; no click on a row is needed.
TEST_F(Personal, OnePersonIsSelectedAtOnce) {
  Laboratorista(4, QStringLiteral("SOLO"));
  frmPersonal lista;
  Mostrar(lista);
  lista.SSTab1->setCurrentIndex(1);
  EXPECT_EQ(lista.Personal, QStringLiteral("L"));
  EXPECT_EQ(lista.Laboratorista_Seleccionado, 4);
  EXPECT_TRUE(lista.findChild<QWidget*>(QStringLiteral("cmdModificar"))->isEnabled());
}

TEST_F(Personal, DeletingAnInspectorTakesItOffFarmsAndHidesItWhenAControlNamesIt) {
  Entidad(1, QStringLiteral("E"));
  Productor(1, 1, QStringLiteral("P1"));
  Productor(1, 2, QStringLiteral("P2"));
  Tambo(1, 1, 1, QStringLiteral("T1"));
  Tambo(1, 2, 1, QStringLiteral("T2"));
  Contexto(1, 1, 1);
  Inspector(1, QStringLiteral("X"));
  Inspector(2, QStringLiteral("OTRO"));
  // Both farms get inspector 1, including the one of producer 2, which is not current, so the
  // delete has to reach beyond the current farm.
  Ejecutar(QStringLiteral("UPDATE Tambos SET N_Inspector = 1"));
  // This control is what turns the delete into hiding: the row must stay because a stored control
  // still refers to it.
  Control(1, 1, vb::Null());
  Laboratorista(1, QStringLiteral("Y"), QStringLiteral("Jujuy"), QStringLiteral("Tilcara"));
  Ejecutar(QStringLiteral("INSERT INTO Provincias (Nombre_Provincia) VALUES ('Jujuy')"));
  Ejecutar(QStringLiteral("INSERT INTO Localidades (Nombre_Provincia, Nombre_Localidad) VALUES ('Jujuy', 'Tilcara')"));
  CL_Rutinas::Crear_Objeto_Datos();
  int raicesSoltadas = 0;
  CL_Rutinas::Gancho_Aviso_Liberar_Memoria = [&](const std::function<void()>& soltar) {
    ++raicesSoltadas;
    soltar();
  };
  frmPersonal lista;
  Mostrar(lista);
  lista.Seleccionar_Persona(Tipo_Personal::Inspector, 1);
  EXPECT_EQ(lista.Inspector_Seleccionado, 1);
  {
    // Being assigned to farms adds a second question after the usual confirmation. The block ends
    // the script before the technician's own question is set up below.
    ScriptedDialogs dialogos;
    dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("¿Confirma que quiere eliminar el Inspector X?"),
                    vb::vbYes);
    dialogos.Expect(platform::DialogKind::MessageBox,
                    QStringLiteral("El inspector X está asignado a tambos actualmente, ¿Aún quiere darlo de baja?"),
                    vb::vbYes);
    lista.cmdEliminar_Click();
  }
  // -1 on a farm stands for no inspector.
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Tambos WHERE N_Inspector = -1")), 2);
  EXPECT_EQ(Contar(QStringLiteral("SELECT Oculto FROM Inspectores WHERE N_Inspector = 1")), 1);
  EXPECT_EQ(Descripciones(), QStringList{QStringLiteral("21:Baja del Inspector 'X'")});
  EXPECT_EQ(raicesSoltadas, 1);
  // The old root was released once, and a new one must already be in its place.
  EXPECT_TRUE(ObjetoDatoGlobal);
  // The counter has been checked, so the hook is dropped before the technician is deleted.
  CL_Rutinas::Gancho_Aviso_Liberar_Memoria = {};
  EXPECT_EQ(Nombres(*lista.Grilla_Inspectores), QStringList{QStringLiteral("OTRO")});

  // Y is the only technician, so changing tabs selects it and the delete can follow at once.
  // Technicians bring a single question, and here the row itself is removed because no control
  // names Y.
  lista.SSTab1->setCurrentIndex(1);
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("¿Confirma que quiere eliminar el Laboratorista Y?"),
                    vb::vbYes);
    lista.cmdEliminar_Click();
  }
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Laboratoristas")), 0);
  EXPECT_EQ(Descripciones().last(), QStringLiteral("21:Baja del laboratorista Y"));
  // Y was the last to use Jujuy and Tilcara, so both names go with the technician.
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Provincias")), 0);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Localidades")), 0);
}

// The only inspector is already selected on opening. Yes to the confirmation and No to the farm
// warning must leave farm, inspector and log as they were, so nothing may be written before the
// second answer.
TEST_F(Personal, NoToTheFarmWarningChangesNothing) {
  Tambo_Corriente();
  Inspector(1, QStringLiteral("X"));
  Ejecutar(QStringLiteral("UPDATE Tambos SET N_Inspector = 1"));
  frmPersonal lista;
  Mostrar(lista);
  ScriptedDialogs dialogos;
  dialogos.Answer(vb::vbYes).Answer(vb::vbNo);
  lista.cmdEliminar_Click();
  EXPECT_EQ(Contar(QStringLiteral("SELECT N_Inspector FROM Tambos")), 1);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Inspectores")), 1);
  EXPECT_TRUE(Descripciones().isEmpty());
}

TEST_F(Personal, NamesakesAndApostrophesAreTakenByNumber) {
  Inspector(1, QStringLiteral("PÉREZ, JUAN"));
  Inspector(2, QStringLiteral("PÉREZ, JUAN"));
  Inspector(3, QStringLiteral("O'BRIEN"));
  frmPersonal lista;
  Mostrar(lista);
  controls::FlexGrid& g = *lista.Grilla_Inspectores;
  // The rows are O'BRIEN, then the two PÉREZ in order of number, so row 3 is inspector 2. The grid
  // keeps the number as row data, since the name cannot tell the two apart.
  ASSERT_EQ(g.RowData(3), 2);  // namesakes by number
  g.setRow(3);
  EXPECT_EQ(lista.Inspector_Seleccionado, 2);
  {
    ScriptedDialogs dialogos;
    dialogos.Answer(vb::vbYes);
    lista.cmdEliminar_Click();
  }
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Inspectores WHERE N_Inspector = 1")), 1);
  // Only the selected namesake is deleted; a delete by name would have taken number 1 as well.
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Inspectores WHERE N_Inspector = 2")), 0);
  lista.Seleccionar_Persona(Tipo_Personal::Inspector, 3);
  EXPECT_EQ(lista.Inspector_Seleccionado, 3);
  {
    ScriptedDialogs dialogos;
    // The apostrophe must pass through selection, question and delete without ending a quoted text
    // early. The expected text is just the end of the question, enough for the script to match.
    dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("eliminar el Inspector O'BRIEN?"), vb::vbYes);
    lista.cmdEliminar_Click();
  }
  EXPECT_EQ(Nombres(g), QStringList{QStringLiteral("PÉREZ, JUAN")});
}

TEST_F(Personal, EditorChecksTheDocumentAndStoresNoneAsZero) {
  Entidad(1, QStringLiteral("E"));
  Contexto(1, 0, 0);
  Abrir_Contexto();
  frmPersonal lista;
  frmAM_Inspectores editor(lista);
  Mostrar(editor);
  auto* apellido = Hijo<QLineEdit>(editor, "Apellido");
  EXPECT_TRUE(apellido->hasFocus());
  // The key filter turns letters to capitals and drops the digit and the comma. The comma matters
  // most: it separates surname from given names in the stored name.
  Escribir(apellido, QStringLiteral("pérez,1ñ"));
  EXPECT_EQ(apellido->text(), QStringLiteral("PÉREZÑ"));
  EXPECT_EQ(Hijo<QLabel>(editor, "Label1")->text(), QStringLiteral("Nuevo Inspector: PÉREZÑ"));
  auto* documento = Hijo<QLineEdit>(editor, "N_Doc");
  Escribir(documento, QStringLiteral("12345"));
  {
    ScriptedDialogs dialogos;
    // A document of five digits is refused when the field is left, and the focus goes back to it.
    dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("Debe completar el número de documento"), vb::vbOK);
    Pasar_Foco(Hijo<QLineEdit>(editor, "Nombre"));
  }
  EXPECT_TRUE(documento->hasFocus());
  // An empty document is allowed, unlike a short one, so the next move of focus brings no box.
  documento->clear();
  Pasar_Foco(Hijo<QLineEdit>(editor, "Nombre"));
  editor.cmdAceptar_Click();
  // No document is stored as number 0 with type -1, which the list shows as an empty cell.
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Inspectores WHERE N_Inspector = 1 AND Nombre_Insp = 'PÉREZÑ' "
                                  "AND N_Doc = 0 AND Tipo_Doc = -1 AND Oculto = 0")),
            1);
  // Accepting refreshes the list behind the editor, selects the new person there and closes the
  // editor.
  EXPECT_EQ(Nombres(*lista.Grilla_Inspectores), QStringList{QStringLiteral("PÉREZÑ")});
  EXPECT_EQ(lista.Inspector_Seleccionado, 1);
  EXPECT_FALSE(editor.isVisible());
}

TEST_F(Personal, EditorChangesThePersonSelectedAndAsksAboutNamesakes) {
  Entidad(1, QStringLiteral("La Entidad"));
  Contexto(1, 0, 0);
  Abrir_Contexto();
  Inspector(1, QStringLiteral("ROJAS, ANA"), false, 0, 20111222);
  Inspector(2, QStringLiteral("ROJAS"));
  frmPersonal lista;
  // The selection and the flag are set before the editor is created, because its title and fields
  // depend on both.
  lista.Seleccionar_Persona(Tipo_Personal::Inspector, 2);
  lista.Modificando_Personal = true;
  frmAM_Inspectores editor(lista);
  Mostrar(editor);
  EXPECT_EQ(editor.windowTitle(), QStringLiteral("MODIFICACIÓN DE DATOS DE INSPECTOR"));
  EXPECT_EQ(Hijo<QLineEdit>(editor, "Apellido")->text(), QStringLiteral("ROJAS"));
  // setText does not pass through the key filter, so "Ana" keeps its small letters and still has
  // to match the stored "ROJAS, ANA": the comparison ignores case.
  Hijo<QLineEdit>(editor, "Nombre")->setText(QStringLiteral("Ana"));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(platform::DialogKind::MessageBox,
                    QStringLiteral("Ya hay un Inspector 'ROJAS, Ana' en la Entidad La Entidad, ¿Desea igresar otro igual "
                                   "de todas maneras?"),
                    vb::vbNo);
    editor.cmdAceptar_Click();
  }
  // Answering No returns to the editor with nothing saved, so the name can be corrected.
  EXPECT_TRUE(editor.isVisible());
  Hijo<QLineEdit>(editor, "Nombre")->setText(QStringLiteral("Luis"));
  editor.cmdAceptar_Click();  // the surname alone is the person changed
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Inspectores WHERE N_Inspector = 2 AND "
                                  "Nombre_Insp = 'ROJAS, Luis'")),
            1);
  EXPECT_EQ(Descripciones(), QStringList{QStringLiteral("22:Modif. de datos del Inspector 'ROJAS, Luis")});
  // The flag must drop after the save, or the next editor opened on this list would change a
  // person instead of adding one.
  EXPECT_FALSE(lista.Modificando_Personal);
  EXPECT_EQ(lista.Inspector_Seleccionado, 2);
}

TEST_F(Personal, PastedTextGoesThroughTheKeyFilter) {
  frmPersonal lista;
  frmAM_Laboratoristas editor(lista);
  Mostrar(editor);
  // The text mixes a blank, a digit and a comma: the blank survives, the other two are dropped and
  // the letters become capitals, so pasting obeys the same rules as typing.
  QApplication::clipboard()->setText(QStringLiteral("gó mez2,x"));
  auto* apellido = Hijo<QLineEdit>(editor, "Apellido");
  apellido->setFocus();
  QTest::keyClick(apellido, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(apellido->text(), QStringLiteral("GÓ MEZX"));
  QTest::keyClick(apellido, Qt::Key_Tab);
  EXPECT_TRUE(Hijo<QLineEdit>(editor, "Nombre")->hasFocus());
}

// BETA is hidden and left out, and the others are offered by name, not by number. Accepting stays
// disabled until a name is picked.
TEST_F(Personal, ChooserOffersVisibleInspectorsByName) {
  Inspector(1, QStringLiteral("ZETA"));
  Inspector(2, QStringLiteral("ALFA"));
  Inspector(3, QStringLiteral("BETA"), true);
  frmSeleccion_Inspector ventana;
  QStringList nombres;
  for (int i = 0; i < ventana.Inspector->count(); ++i) nombres << ventana.Inspector->itemText(i);
  EXPECT_EQ(nombres, (QStringList{QStringLiteral("ALFA"), QStringLiteral("ZETA")}));
  EXPECT_FALSE(ventana.cmdAceptar->isEnabled());
  // The action is queued first because Elegir returns only when its window closes. Index 1 is
  // ZETA, and the chooser returns the name, not the number; cancelling returns no value.
  Al_Mostrarse([](QWidget& w) {
    auto& v = static_cast<frmSeleccion_Inspector&>(w);
    v.Inspector->setCurrentIndex(1);
    v.cmdAceptar->Click();
  });
  EXPECT_EQ(frmSeleccion_Inspector::Elegir(nullptr), std::optional<QString>(QStringLiteral("ZETA")));
  Al_Mostrarse([](QWidget& w) { static_cast<frmSeleccion_Inspector&>(w).cmdCancelar->Click(); });
  EXPECT_EQ(frmSeleccion_Inspector::Elegir(nullptr), std::nullopt);
}

// Technician 5 is passed in and must be selected at opening although A, number 6, sorts first.
// Escape then returns the selected number; with 0 passed and two persons listed nobody is
// selected, and Escape returns no value.
TEST_F(Personal, StaffChooserHandsBackTheNumberSelected) {
  Laboratorista(5, QStringLiteral("B"));
  Laboratorista(6, QStringLiteral("A"));
  Inspector(1, QStringLiteral("I"));
  std::optional<qint32> elegido;
  Al_Mostrarse([](QWidget& w) {
    auto& lista = static_cast<frmPersonal&>(w);
    EXPECT_EQ(lista.Personal, QStringLiteral("L"));
    // Choosing a technician leaves no way over to the inspectors' tab.
    EXPECT_FALSE(lista.SSTab1->isTabVisible(0));
    EXPECT_EQ(lista.Laboratorista_Seleccionado, 5);
    QTest::keyClick(lista.Grilla_Laboratoristas, Qt::Key_Escape);
  });
  elegido = Registro::Elegir_Personal(nullptr, Tipo_Personal::Laboratorista, 5, true);
  EXPECT_EQ(elegido, std::optional<qint32>(5));
  Al_Mostrarse([](QWidget& w) { QTest::keyClick(&w, Qt::Key_Escape); });
  EXPECT_EQ(Registro::Elegir_Personal(nullptr, Tipo_Personal::Laboratorista, 0, false), std::nullopt);
}

TEST_F(Personal, ChooserWithNoPersonOpensTheEditorOnce) {
  // Counts the editors shown, to prove that dismissing the first one does not make the empty list
  // open another.
  prueba_conjuntos::Ventanas_Mostradas editores(QStringLiteral("frmAM_Inspectores"));
  Al_Mostrarse([](QWidget& w) {
    // The editor, opened at once over the list.
    EXPECT_EQ(w.objectName(), QStringLiteral("frmAM_Inspectores"));
    static_cast<Registro::Editor_Personal&>(w).reject();
    // The list can take Escape only after the editor has closed, and this handler is still running
    // for the editor. The delayed call finds the list as the active modal window and closes it, or
    // Elegir_Personal would never return.
    QTimer::singleShot(50, [] {
      if (QWidget* lista = QApplication::activeModalWidget()) QTest::keyClick(lista, Qt::Key_Escape);
    });
  });
  EXPECT_EQ(Registro::Elegir_Personal(nullptr, Tipo_Personal::Inspector, 0, false), std::nullopt);
  EXPECT_EQ(editores.veces, 1);
}

TEST_F(Personal, KeysMoveBetweenTabsAndSelectTheFirstRow) {
  Inspector(1, QStringLiteral("B"));
  Inspector(2, QStringLiteral("A"));
  frmPersonal lista;
  Mostrar(lista);
  auto* eliminar = lista.findChild<QWidget*>(QStringLiteral("cmdEliminar"));
  EXPECT_FALSE(eliminar->isEnabled());
  // With nothing selected, the first Down takes row 1 and does not skip to row 2.
  QTest::keyClick(lista.Grilla_Inspectores, Qt::Key_Down);
  EXPECT_EQ(lista.Inspector_Seleccionado, 2);  // "A" is the first row
  EXPECT_TRUE(eliminar->isEnabled());
  // Ctrl+Tab is tried from the grid here and from the tab widget below, as either may hold the
  // focus.
  QTest::keyClick(lista.Grilla_Inspectores, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(lista.SSTab1->currentIndex(), 1);
  EXPECT_EQ(lista.Personal, QStringLiteral("L"));
  EXPECT_FALSE(eliminar->isEnabled());  // the technicians' list has nobody
  QTest::keyClick(lista.SSTab1, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(lista.SSTab1->currentIndex(), 0);
  lista.SSTab1->setTabVisible(1, false);
  QTest::keyClick(lista.SSTab1, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(lista.SSTab1->currentIndex(), 0);  // a hidden tab is not reached
}

// The document column gets width 0 while the grid's total stays at 9000.
TEST_F(Personal, OutsideArgentinaTheDocumentIsHidden) {
  Codigo_Pais = 598;
  Inspector(1, QStringLiteral("A"), false, 1, 12345678);
  frmPersonal lista;
  EXPECT_EQ(lista.Grilla_Inspectores->ColWidth(1), 4500);
  EXPECT_EQ(lista.Grilla_Inspectores->ColWidth(2), 0);
  EXPECT_EQ(lista.Grilla_Inspectores->Width(), 9000);
  // The only inspector is already selected, so the flag alone makes the editor open on that
  // person.
  lista.Modificando_Personal = true;
  frmAM_Inspectores editor(lista);
  Mostrar(editor);
  EXPECT_FALSE(Hijo<QLineEdit>(editor, "N_Doc")->isVisible());
  // The hidden field must not be saved as an empty document, which would replace type 1 and number
  // 12345678 with -1 and 0.
  editor.cmdAceptar_Click();  // the stored document is kept
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Inspectores WHERE Tipo_Doc = 1 AND N_Doc = 12345678")), 1);
}

TEST_F(Personal, EnterMovesOnAndAPressOnCancelSilencesTheSurnameCheck) {
  frmPersonal lista;
  frmAM_Laboratoristas editor(lista);
  Mostrar(editor);
  auto* apellido = Hijo<QLineEdit>(editor, "Apellido");
  Escribir(apellido, QStringLiteral("ruiz"));
  QTest::keyClick(apellido, Qt::Key_Return);
  EXPECT_TRUE(Hijo<QLineEdit>(editor, "Nombre")->hasFocus());
  // An empty surname with the focus on it would be checked on leaving. Pending focus checks are
  // waited for first, so that only the press on cmdCancelar can set one off.
  apellido->clear();
  apellido->setFocus();
  ASSERT_TRUE(testing_support::WaitForFocusChecks(editor));
  ScriptedDialogs dialogos;  // no box at all
  QTest::mouseClick(editor.findChild<Corvanelo::CommandButton*>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
  EXPECT_TRUE(testing_support::WaitUntil([&] { return !editor.isVisible(); }));
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Laboratoristas")), 0);
}

// A technician's addition is confirmed with a box. ABAD gets number 2, since 1 is taken, but sorts
// before ZAPATA, so the selection must land on row 1 and not on the last row.
TEST_F(Personal, TechnicianAdditionIsConfirmedAndSelectedInTheList) {
  Laboratorista(1, QStringLiteral("ZAPATA"));
  frmPersonal lista;
  lista.SSTab1->setCurrentIndex(1);
  frmAM_Laboratoristas editor(lista);
  Mostrar(editor);
  Escribir(Hijo<QLineEdit>(editor, "Apellido"), QStringLiteral("abad"));
  ScriptedDialogs dialogos;
  dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("El laboratorista se dio de alta"), vb::vbOK);
  editor.cmdAceptar_Click();
  EXPECT_EQ(Nombres(*lista.Grilla_Laboratoristas), (QStringList{QStringLiteral("ABAD"), QStringLiteral("ZAPATA")}));
  EXPECT_EQ(lista.Grilla_Laboratoristas->Row(), 1);
  EXPECT_EQ(lista.Laboratorista_Seleccionado, 2);
  EXPECT_TRUE(Descripciones().isEmpty());
}

// A fresh working database holds no entity: the list's Agregar, typed as a
// user does, stores the first person of either kind, and a namesake brings
// the question without an entity to name.
TEST_F(Personal, AddingThroughTheListWorksWithNoEntity) {
  // The two kinds differ in access key, table, wording and in whether an addition is confirmed, so
  // these are data and the steps are shared.
  struct Caso {
    Tipo_Personal tipo;
    Qt::Key pestania;  // its access key
    const char* tabla;
    const char* confirmacion;  // after an addition; none for inspectors
    const char* pregunta;
  };
  for (const Caso& c :
       {Caso{Tipo_Personal::Laboratorista, Qt::Key_L, "Laboratoristas", "El laboratorista se dio de alta",
             "Ya hay un Laboratorista 'GOMEZ', ¿Desea igresar otro igual de todas maneras?"},
        Caso{Tipo_Personal::Inspector, Qt::Key_I, "Inspectores", nullptr,
             "Ya hay un Inspector 'GOMEZ', ¿Desea igresar otro igual de todas maneras?"}}) {
    SCOPED_TRACE(c.tabla);
    Ejecutar(QStringLiteral("DELETE FROM ") + QString::fromLatin1(c.tabla));
    Abrir_Contexto();  // as a session on a fresh database leaves them
    ASSERT_FALSE(Hay_Entidades);
    frmPersonal lista;
    Mostrar(lista);
    ASSERT_TRUE(testing_support::TypeKey(c.pestania, Qt::AltModifier));
    ASSERT_EQ(lista.SSTab1->currentIndex(), c.tipo == Tipo_Personal::Inspector ? 0 : 1);
    // One round of adding through the list: Alt+A opens the editor, "gomez" is typed, and Alt+A
    // accepts it there. The ASSERTs leave only this lambda, so the checks after a failed round
    // still run.
    const auto agregar = [&](const QStringList& mensajes) {
      lista.activateWindow();  // back from the editor, as the window manager does
      ASSERT_TRUE(QTest::qWaitForWindowActive(&lista));
      ScriptedDialogs dialogos;
      for (const QString& m : mensajes) dialogos.Expect(platform::DialogKind::MessageBox, m, vb::vbYes);
      // Stays false if the editor never appears or a key does not reach it, so a round in which
      // nothing was typed cannot pass.
      bool escrito = false;
      Al_Mostrarse([&](QWidget& editor) {
        EXPECT_TRUE(editor.objectName().startsWith(QStringLiteral("frmAM_")));
        escrito = testing_support::TypeText(QStringLiteral("gomez")) &&
                  testing_support::TypeKey(Qt::Key_A, Qt::AltModifier);
      });
      ASSERT_TRUE(testing_support::TypeKey(Qt::Key_A, Qt::AltModifier));
      EXPECT_TRUE(escrito);
      // Comparing the whole list checks the order of the boxes and that none is missing or extra.
      EXPECT_EQ(dialogos.Texts(), mensajes);
    };
    QStringList mensajes;
    if (c.confirmacion) mensajes << QString::fromUtf8(c.confirmacion);
    agregar(mensajes);
    // The column names end differently in each table, Nombre_Insp and Nombre_Lab, so the name
    // comes from Columna_Personal.
    const QString contar = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'GOMEZ' AND Oculto = 0")
                               .arg(QString::fromLatin1(c.tabla), Registro::Columna_Personal(c.tipo, "Nombre"));
    EXPECT_EQ(Contar(contar), 1);
    const controls::FlexGrid& g = *(c.tipo == Tipo_Personal::Inspector ? lista.Grilla_Inspectores
                                                                        : lista.Grilla_Laboratoristas);
    EXPECT_EQ(Nombres(g), QStringList{QStringLiteral("GOMEZ")});
    // The namesake question comes before the save and the confirmation, where there is one, after
    // it.
    agregar(QStringList{QString::fromUtf8(c.pregunta)} + mensajes);
    EXPECT_EQ(Contar(contar), 2);
    EXPECT_TRUE(lista.isVisible());
  }
}

// The namesake question names the current entity; with the entities'
// result set past its last row it names none and the person is stored.
TEST_F(Personal, NamesakeQuestionNamesTheCurrentEntityWhenThereIsOne) {
  Entidad(1, QStringLiteral("La Entidad"));
  Laboratorista(1, QStringLiteral("ROJAS"));
  for (const bool pasada : {false, true}) {
    SCOPED_TRACE(pasada);
    Abrir_Contexto();
    if (pasada) {
      // One step beyond the last row leaves an entity in the table but none under the result set,
      // so there is no name to read.
      Rs_Entidades.MoveLast();
      Rs_Entidades.MoveNext();
    }
    frmPersonal lista;
    frmAM_Laboratoristas editor(lista);
    Mostrar(editor);
    Escribir(Hijo<QLineEdit>(editor, "Apellido"), QStringLiteral("rojas"));
    ScriptedDialogs dialogos;
    dialogos
        .Expect(platform::DialogKind::MessageBox,
                QStringLiteral("Ya hay un Laboratorista 'ROJAS'") +
                    (pasada ? QString() : QStringLiteral(" en la Entidad La Entidad")) +
                    QStringLiteral(", ¿Desea igresar otro igual de todas maneras?"),
                vb::vbYes)
        .Expect(platform::DialogKind::MessageBox, QStringLiteral("El laboratorista se dio de alta"), vb::vbOK);
    editor.cmdAceptar_Click();
  }
  // The first ROJAS plus one from each pass, as both questions are answered Yes.
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Laboratoristas WHERE Nombre_Lab = 'ROJAS'")), 3);
}

}  // namespace
