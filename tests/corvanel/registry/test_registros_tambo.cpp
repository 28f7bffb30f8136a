// The per-farm registers: persons responsible, inseminators and circuits
// with their windows, driven headless with scripted message boxes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>

#include "common/controls/command_button.h"
#include "common/platform/dialogs.h"
#include "corvanel/registry/frmCircuitos.h"
#include "corvanel/registry/frmInseminadores.h"
#include "corvanel/registry/frmResponsables.h"
#include "corvanel/registry/personal.h"
#include "corvanel/registry/registros_tambo.h"
#include "corvanel/base/informar_error.h"
#include "tests/corvanel/registry/registro_prueba.h"
#include "tests/support/test_support.h"

namespace {

using prueba_registro::Registro_Prueba;
using Registro::Tipo_Nombres;
using testing_support::ErrorOf;
using testing_support::ScriptedDialogs;
constexpr auto kMensaje = platform::DialogKind::MessageBox;

// Every test starts with two farms of one producer: 1/1/1, the current one, and 1/1/2, named Otro.
// The second farm is there to show that work on one farm's register leaves the other's alone.
class Registros : public Registro_Prueba {
 protected:
  // The farm rows go in before Abrir_Contexto, so the context is opened on farms that already
  // exist.
  void SetUp() override {
    Registro_Prueba::SetUp();
    Tambo_Corriente();
    Tambo(1, 1, 2, QStringLiteral("Otro"));
    Abrir_Contexto();
  }
  // Inserts a person straight by SQL, so the test picks the number and no row reaches Operaciones.
  // Table and column names come from Clase_De because SQL cannot bind identifiers; the values are
  // bound, so a name such as O'Brien needs no quoting. Entity and producer are fixed at 1 and only
  // the farm varies.
  static void Persona(Tipo_Nombres tipo, int t, int n, const QString& nombre) {
    const Registro::Clase_Nombres& c = Registro::Clase_De(tipo);
    Ejecutar(QStringLiteral("INSERT INTO %1 (N_Entidad, N_Productor, N_Tambo, %2, %3) VALUES (1, 1, ?, ?, ?)")
                 .arg(QString::fromLatin1(c.Tabla), QString::fromLatin1(c.Campo_Numero), QString::fromLatin1(c.Campo_Nombre)),
             {t, n, nombre});
  }
  // Circuits carry no entity, producer or farm: one table serves all farms, unlike the two
  // registers of persons.
  static void Circuito(int n, const QString& nombre) {
    Ejecutar(QStringLiteral("INSERT INTO Circuitos (Cod_Circuito, Nombre_Circuito) VALUES (?, ?)"), {n, nombre});
  }
  // Keeps the order of the rows on screen, so comparing the result with a list checks the sorting
  // as well as the contents.
  static QStringList Nombres(const QListWidget* lista) {
    QStringList n;
    for (int i = 0; i < lista->count(); ++i) n << lista->item(i)->text();
    return n;
  }
};

// Runs the numbering rules below once for each register that belongs to a farm. Circuits are
// numbered by another rule and have their own test.
class Numeros_Por_Tambo : public Registros, public testing::WithParamInterface<Tipo_Nombres> {};

TEST_P(Numeros_Por_Tambo, LowestFreeNumberOfTheFarmIsGivenAgain) {
  const Tipo_Nombres tipo = GetParam();
  EXPECT_EQ(Registro::Guardar_Nombre(tipo, std::nullopt, QStringLiteral("Uno")), 1);
  EXPECT_EQ(Registro::Guardar_Nombre(tipo, std::nullopt, QStringLiteral("Dos")), 2);
  EXPECT_EQ(Registro::Guardar_Nombre(tipo, std::nullopt, QStringLiteral("Tres")), 3);
  // Leaves 1 and 3 taken, so the next entry fills the gap at 2; with 1 to 3 taken again, the one
  // after it gets 4.
  Registro::Eliminar_Nombre(tipo, 2);
  EXPECT_EQ(Registro::Guardar_Nombre(tipo, std::nullopt, QStringLiteral("Cuatro")), 2);
  EXPECT_EQ(Registro::Guardar_Nombre(tipo, std::nullopt, QStringLiteral("Cinco")), 4);
  // Another farm counts on its own.
  Contexto(1, 1, 2);
  EXPECT_EQ(Registro::Guardar_Nombre(tipo, std::nullopt, QStringLiteral("Uno")), 1);
}

// Takes up each number from 1 to 32767, the largest signed 16-bit value, so that no gap is left to
// give out.
TEST_P(Numeros_Por_Tambo, AFullRangeIsRefusedWithNothingStored) {
  const Registro::Clase_Nombres& c = Registro::Clase_De(GetParam());
  // One recursive statement makes all the rows. The names run from X1 to X32767, so Otro is no
  // duplicate and the number is the only thing that can stop the save.
  Ejecutar(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 32767) "
                          "INSERT INTO %1 (N_Entidad, N_Productor, N_Tambo, %2, %3) SELECT 1, 1, 1, i, 'X' || i FROM n")
               .arg(QString::fromLatin1(c.Tabla), QString::fromLatin1(c.Campo_Numero), QString::fromLatin1(c.Campo_Nombre)));
  EXPECT_THROW(Registro::Guardar_Nombre(GetParam(), std::nullopt, QStringLiteral("Otro")), Registro::Numero_Agotado);
  // The exception must leave no trace: a log row here would record an entry that was never stored.
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Operaciones")), 0);
}

INSTANTIATE_TEST_SUITE_P(Registros, Numeros_Por_Tambo,
                         testing::Values(Tipo_Nombres::Responsables, Tipo_Nombres::Inseminadores));

// Circuits do not reuse gaps below the highest number, but a deletion at the top lowers that
// highest number, and the next circuit follows on from there.
TEST_F(Registros, CircuitsTakeTheHighestNumberPlusOne) {
  EXPECT_EQ(Registro::Guardar_Nombre(Tipo_Nombres::Circuitos, std::nullopt, QStringLiteral("Norte")), 1);
  // With 1 and 5 stored the answer is 5 + 1 = 6, although 2, 3 and 4 are free.
  Circuito(5, QStringLiteral("Sur"));
  EXPECT_EQ(Registro::Numero_Libre(Tipo_Nombres::Circuitos), 6);
  // Once 5 is gone the highest number is 1, so Este gets 2.
  Registro::Eliminar_Nombre(Tipo_Nombres::Circuitos, 5);
  EXPECT_EQ(Registro::Guardar_Nombre(Tipo_Nombres::Circuitos, std::nullopt, QStringLiteral("Este")), 2);
  // The highest number is now 32767 and has no successor in range. The save is refused even though
  // 3 to 32766 are free.
  Circuito(32767, QStringLiteral("Tope"));
  EXPECT_THROW(Registro::Guardar_Nombre(Tipo_Nombres::Circuitos, std::nullopt, QStringLiteral("Otro")),
               Registro::Numero_Agotado);
}

// A name is compared with the entries of the current farm. Letter case is ignored, but an accent
// makes a different name.
TEST_F(Registros, DuplicateNamesIgnoreCaseButNotAccentsAndStayWithinTheFarm) {
  Persona(Tipo_Nombres::Responsables, 1, 1, QStringLiteral("José Pérez"));
  Persona(Tipo_Nombres::Responsables, 1, 2, QStringLiteral("O'Brien"));
  // The field editado is the number of the entry being edited, which is left out of the
  // comparison; nullopt stands for a new entry.
  struct Caso {
    const char* nombre;
    std::optional<qint32> editado;
    bool repetido;
  };
  // The third and fourth cases differ in the edited number: entry 1 may keep its own name in
  // capitals, while entry 2 may not take the name held by entry 1. The names with an apostrophe
  // must match without upsetting the query.
  for (const Caso& caso : {Caso{"josé pérez", std::nullopt, true}, Caso{"Jose Perez", std::nullopt, false},
                           Caso{"JOSÉ PÉREZ", 1, false}, Caso{"José Pérez", 2, true}, Caso{"o'brien", std::nullopt, true}})
    EXPECT_EQ(Registro::Nombre_Repetido(Tipo_Nombres::Responsables, QString::fromUtf8(caso.nombre), caso.editado),
              caso.repetido)
        << caso.nombre;
  // The same name is free on farm 1/1/2, because both stored persons belong to 1/1/1.
  Contexto(1, 1, 2);
  EXPECT_FALSE(Registro::Nombre_Repetido(Tipo_Nombres::Responsables, QStringLiteral("José Pérez"), std::nullopt));
}

TEST_F(Registros, StoringAPersonSwitchesTheFarmOptionOnAndLogsAfterIt) {
  // Storing an inseminator must leave the option alone; only the register Responsables switches it
  // on, and only on the current farm.
  Registro::Guardar_Nombre(Tipo_Nombres::Inseminadores, std::nullopt, QStringLiteral("Ana"));
  EXPECT_EQ(Contar(QStringLiteral("SELECT Cargar_Responsable_SiNo FROM Tambos WHERE N_Tambo = 1")), 0);
  const qint32 n = Registro::Guardar_Nombre(Tipo_Nombres::Responsables, std::nullopt, QStringLiteral("O'Neil"));
  EXPECT_EQ(Contar(QStringLiteral("SELECT Cargar_Responsable_SiNo FROM Tambos WHERE N_Tambo = 1")), 1);
  EXPECT_EQ(Contar(QStringLiteral("SELECT Cargar_Responsable_SiNo FROM Tambos WHERE N_Tambo = 2")), 0);
  // Passing the number turns the save into a rename of that entry, which is logged under another
  // code than the addition: 28 instead of 26.
  Registro::Guardar_Nombre(Tipo_Nombres::Responsables, n, QStringLiteral("Luis"));
  Registro::Eliminar_Nombre(Tipo_Nombres::Inseminadores, 1);
  // The rows stand in the order of the calls: inseminator added (45), responsible added (26),
  // responsible renamed (28), inseminator deleted (46). Each carries the current farm, whereas the
  // circuit operations in this file are logged with 0/0/0.
  EXPECT_EQ(Registradas(), (QStringList{"45:1/1/1", "26:1/1/1", "28:1/1/1", "46:1/1/1"}));
  EXPECT_EQ(Registro::Nombre_Guardado(Tipo_Nombres::Responsables, n), QStringLiteral("Luis"));
}

// Number 7 exists in neither table. Both calls end in 3167, the DAO error for a deleted record,
// instead of passing silently as an UPDATE or DELETE that touches no row would.
TEST_F(Registros, ARenameOfAGoneEntryRaises3167AndLeavesNoLogRow) {
  EXPECT_EQ(ErrorOf([] { Registro::Guardar_Nombre(Tipo_Nombres::Responsables, 7, QStringLiteral("Nadie")); }), 3167);
  EXPECT_EQ(ErrorOf([] { Registro::Eliminar_Nombre(Tipo_Nombres::Circuitos, 7); }), 3167);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Operaciones")), 0);
  // The option that goes with storing a person must also stay off when the rename fails.
  EXPECT_EQ(Contar(QStringLiteral("SELECT Cargar_Responsable_SiNo FROM Tambos WHERE N_Tambo = 1")), 0);
}

// A circuit can be in use under any producer, so its deletion must reach beyond the current one.
// The farms here are 1/1/1, 1/1/2 and 1/2/1, which gives the count of 3.
TEST_F(Registros, DeletingACircuitClearsItOnTheFarmsOfEveryProducer) {
  Productor(1, 2, QStringLiteral("Segundo"));
  Tambo(1, 2, 1, QStringLiteral("Lejano"));
  Circuito(3, QStringLiteral("Norte"));
  Ejecutar(QStringLiteral("UPDATE Tambos SET Cod_Circuito = 3"));
  EXPECT_EQ(Registro::Tambos_Con_Circuito(3), 3);
  // Creates the global data object first, so that there is one for the deletion to replace.
  CL_Rutinas::Crear_Objeto_Datos();
  int reemplazos = 0;
  // The hook stands in for the notice before the global object is released. It has to call soltar
  // itself, since the release is handed to it as a callback, and it counts how often that happens.
  CL_Rutinas::Gancho_Aviso_Liberar_Memoria = [&](const std::function<void()>& soltar) {
    ++reemplazos;
    soltar();
  };
  Registro::Eliminar_Nombre(Tipo_Nombres::Circuitos, 3);
  // The hook is global and its lambda refers to the local counter, so it is cleared before that
  // counter goes out of scope.
  CL_Rutinas::Gancho_Aviso_Liberar_Memoria = {};
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Tambos WHERE Cod_Circuito <> 0")), 0);
  EXPECT_EQ(Registradas(), QStringList{"24:0/0/0"});
  EXPECT_EQ(reemplazos, 1);
  // The object was released once and made again, so the code that follows still finds one.
  EXPECT_TRUE(ObjetoDatoGlobal);
}

// ---- The windows.

TEST_F(Registros, ListIsSortedByNameAndEachEntryCarriesItsNumber) {
  // The numbers deliberately disagree with the order of the names, so that a row position cannot
  // pass for a number. Beto belongs to farm 2 and must not be listed.
  Persona(Tipo_Nombres::Responsables, 1, 1, QStringLiteral("Ñandú"));
  Persona(Tipo_Nombres::Responsables, 1, 2, QStringLiteral("nora"));
  Persona(Tipo_Nombres::Responsables, 1, 3, QStringLiteral("Ana"));
  Persona(Tipo_Nombres::Responsables, 2, 4, QStringLiteral("Beto"));
  frmResponsables ventana;
  EXPECT_EQ(Hijo<QLabel>(ventana, "lblTambo")->text(), QStringLiteral("Tambo: El Tambo"));
  QListWidget* lista = ventana.Lista();
  // Ñ counts as a letter of its own after N. Taken as an accented N, Ñandú would come before nora.
  EXPECT_EQ(Nombres(lista), (QStringList{"Ana", "nora", "Ñandú"}));
  EXPECT_EQ(ventana.Numero_Seleccionado(), -1);
  // Number 1 sits in the third row, which shows that the selection goes by the stored number.
  ventana.Seleccionar_Numero(1);
  EXPECT_EQ(lista->currentItem()->text(), QStringLiteral("Ñandú"));
  EXPECT_TRUE(Hijo<Corvanelo::CommandButton>(ventana, "cmdEliminar")->isEnabled());
}

// The refusal is the only box scripted. The check for events therefore comes before the question
// whether to delete, and the person stays stored.
TEST_F(Registros, APersonNamedByAnEventIsNotDeletedAndNothingIsAsked) {
  Persona(Tipo_Nombres::Responsables, 1, 1, QStringLiteral("Juan"));
  Animal(QStringLiteral("A1"));
  Agregar_Evento({QStringLiteral("A1"), QVariant(), 2, vb::Null(), 1});
  frmResponsables ventana;
  Mostrar(ventana);
  ventana.Seleccionar_Numero(1);
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(kMensaje,
                    QStringLiteral("El Responsable de acciones 'Juan' no se puede eliminar porque ha sido registrado en eventos"),
                    vb::vbOK);
    ventana.cmdEliminar_Click();
  }
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Responsables")), 1);
}

TEST_F(Registros, DeleteAsksAndLogsThenTheListHasNoSelection) {
  Persona(Tipo_Nombres::Inseminadores, 1, 1, QStringLiteral("Juan"));
  Persona(Tipo_Nombres::Inseminadores, 1, 2, QStringLiteral("Pedro"));
  frmInseminadores ventana;
  Mostrar(ventana);
  ventana.Seleccionar_Numero(2);
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(kMensaje, QStringLiteral("Confirma que quiere eliminar Pedro"), vb::vbYes);
    ventana.cmdEliminar_Click();
  }
  // The list is filled again after the deletion and nothing is selected in it, so Modificar has no
  // entry to act on and is disabled.
  EXPECT_EQ(Nombres(ventana.Lista()), QStringList{"Juan"});
  EXPECT_FALSE(Hijo<Corvanelo::CommandButton>(ventana, "cmdModificar")->isEnabled());
  EXPECT_EQ(Registradas(), QStringList{"46:1/1/1"});
}

// The handlers are called directly, so they must themselves cope with an empty selection instead
// of relying on a disabled button. The boxes are scripted in the order of the two calls.
TEST_F(Registros, ModifyWithNothingSelectedWarnsInBothPersonWindows) {
  Persona(Tipo_Nombres::Inseminadores, 1, 1, QStringLiteral("Juan"));
  frmInseminadores inseminadores;
  frmResponsables responsables;
  ScriptedDialogs dialogos;
  dialogos.Expect(kMensaje, QStringLiteral("Seleccione antes un inseminador para modificar"), vb::vbOK);
  dialogos.Expect(kMensaje, QStringLiteral("Seleccione antes un responsable para modificar"), vb::vbOK);
  inseminadores.cmdModificar_Click();
  responsables.cmdModificar_Click();
  // isVisibleTo asks whether the box would show if its window did. The window is never shown here,
  // so isVisible would be false whatever the handler had done.
  EXPECT_FALSE(Hijo<QLineEdit>(inseminadores, "txtNombre")->isVisibleTo(&inseminadores));
}

TEST_F(Registros, TypedNameIsCorrectedStoredAndSelectedByNumber) {
  Persona(Tipo_Nombres::Responsables, 1, 1, QStringLiteral("Maria"));
  frmResponsables ventana;
  Mostrar(ventana);
  ventana.cmdAgregar_Click();
  QLineEdit* caja = Hijo<QLineEdit>(ventana, "txtNombre");
  // Typing passes through the key filter: the comma, the digit and the apostrophe are dropped and
  // the first letter becomes a capital.
  Escribir(caja, QStringLiteral("maría de la paz,1'"));
  EXPECT_EQ(caja->text(), QStringLiteral("María de la paz"));
  ventana.cmdAceptarDato_Click();
  // Storing corrects the name once more: paz becomes Paz while "de la" stays small. Maria is no
  // duplicate of it, because of the accent and the longer name.
  EXPECT_EQ(Nombres(ventana.Lista()), (QStringList{"Maria", "María de la Paz"}));
  EXPECT_EQ(ventana.Numero_Seleccionado(), 2);
  EXPECT_FALSE(caja->isVisibleTo(&ventana));
  EXPECT_TRUE(ventana.isVisible());  // upkeep: the window stays open
}

TEST_F(Registros, PastedTextGoesThroughTheKeyFilter) {
  frmCircuitos ventana;
  Mostrar(ventana);
  ventana.cmdAgregar_Click();
  QLineEdit* caja = Hijo<QLineEdit>(ventana, "txtNombre");
  QApplication::clipboard()->setText(QStringLiteral("D'Elía 12, Sur del valle"));
  caja->setFocus();
  QTest::keySequence(caja, QKeySequence::Paste);
  // The filter drops the apostrophe, the two digits and the comma but keeps the spaces on both
  // sides of "12", hence the two spaces in a row.
  EXPECT_EQ(caja->text(), QStringLiteral("DElía  Sur del valle"));
}

TEST_F(Registros, ARefusedNameKeepsTheEditorOpenWithAnUnselectedList) {
  Persona(Tipo_Nombres::Responsables, 1, 1, QStringLiteral("Juan"));
  Persona(Tipo_Nombres::Responsables, 1, 2, QStringLiteral("Pedro"));
  frmResponsables ventana;
  Mostrar(ventana);
  ventana.Seleccionar_Numero(2);
  ventana.cmdModificar_Click();
  QLineEdit* caja = Hijo<QLineEdit>(ventana, "txtNombre");
  // Differs from entry 1 only in case, so it is a duplicate even though entry 2 is the one under
  // edit.
  caja->setText(QStringLiteral("juan"));
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(kMensaje, QStringLiteral("Ese Responsable de acciones ya existe"), vb::vbOK);
    ventana.cmdAceptarDato_Click();
  }
  EXPECT_TRUE(caja->isVisibleTo(&ventana));
  // The refusal clears the selection, so the window must remember the number under edit apart from
  // the list. The second Aceptar below relies on that to rename entry 2.
  EXPECT_EQ(ventana.Numero_Seleccionado(), -1);
  EXPECT_TRUE(ventana.Lista()->isEnabled());
  // The row under edit is still the one renamed, by its number.
  caja->setText(QStringLiteral("Pedro Luis"));
  ventana.cmdAceptarDato_Click();
  EXPECT_EQ(Registro::Nombre_Guardado(Tipo_Nombres::Responsables, 2), QStringLiteral("Pedro Luis"));
  EXPECT_EQ(ventana.Numero_Seleccionado(), 2);
}

// Two users rename one entry of a register: Aceptar is refused when another
// user renamed the entry since the editor showed it (the editor shows the
// name as stored now; a second Aceptar stores it) or deleted it, and
// nothing is written over the other user's change.
TEST_F(Registros, AnEntryAnotherUserRenamedOrDeletedSinceItWasShownIsNotWrittenOver) {
  Funciones::Espera_Reintento_Ms = 0;
  // The field ventana is a factory, so each window is made in its own turn of the loop, after the
  // earlier one is gone. Both windows are driven through Lista_Nombres, and the remaining fields
  // name the table and columns for the SQL.
  struct Caso {
    const char* nombre;
    std::function<std::unique_ptr<Registro::Lista_Nombres>()> ventana;
    const char* tabla;
    const char* numero;
    const char* campo;
  };
  const Caso casos[] = {
      {"persons responsible", [] { return std::make_unique<frmResponsables>(); }, "Responsables", "N_Responsable",
       "Nombre_Responsable"},
      {"circuits", [] { return std::make_unique<frmCircuitos>(); }, "Circuitos", "Cod_Circuito", "Nombre_Circuito"},
  };
  Persona(Tipo_Nombres::Responsables, 1, 1, QStringLiteral("Juan"));
  Circuito(1, QStringLiteral("Juan"));
  // A second connection to the same database file plays the other user, so its writes reach the
  // table without the window knowing.
  dao::Database otro = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo());
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const QString tabla = QString::fromLatin1(c.tabla);
    const QString donde = QStringLiteral(" WHERE %1 = 1").arg(QLatin1String(c.numero));
    const auto guardado = [&] {
      return Base_Datos.Scalar(QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(c.campo), tabla) + donde).toString();
    };
    std::unique_ptr<Registro::Lista_Nombres> ventana = c.ventana();
    Mostrar(*ventana);
    ventana->Seleccionar_Numero(1);
    ventana->cmdModificar_Click();
    QLineEdit* caja = Hijo<QLineEdit>(*ventana, "txtNombre");
    caja->setText(QStringLiteral("Juan Carlos"));
    // The change falls between the opening of the editor and Aceptar, which is the moment the
    // window has to detect.
    otro.Execute(QStringLiteral("UPDATE %1 SET %2 = 'Juan Pablo'").arg(tabla, QLatin1String(c.campo)) + donde);
    {
      ScriptedDialogs dialogos;
      dialogos.Expect(kMensaje, QStringLiteral("El registro ha sido modificado por otro usuario, no se efectuará operación"),
                      vb::vbOK);
      ventana->cmdAceptarDato_Click();
    }
    EXPECT_TRUE(caja->isVisibleTo(ventana.get()));
    EXPECT_EQ(caja->text(), QStringLiteral("Juan Pablo"));
    EXPECT_EQ(guardado(), QStringLiteral("Juan Pablo"));
    // The editor now shows Juan Pablo, the stored name, so this change starts from the current
    // state and Aceptar goes through with no box scripted.
    caja->setText(QStringLiteral("Juan Carlos"));
    {
      ScriptedDialogs ninguno;
      ventana->cmdAceptarDato_Click();
    }
    EXPECT_EQ(guardado(), QStringLiteral("Juan Carlos"));

    ventana->Seleccionar_Numero(1);
    ventana->cmdModificar_Click();
    caja->setText(QStringLiteral("Juan José"));
    otro.Execute(QStringLiteral("DELETE FROM %1").arg(tabla) + donde);
    {
      ScriptedDialogs dialogos;
      dialogos.Expect(kMensaje, QStringLiteral("El registro ha sido eliminado por otro usuario"), vb::vbOK);
      ventana->cmdAceptarDato_Click();
    }
    // Aceptar must not bring the deleted entry back by inserting it again.
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabla) + donde), 0);
  }
  otro.Close();
}

TEST_F(Registros, PickerHandsBackTheNumberOfTheStoredPerson) {
  Persona(Tipo_Nombres::Responsables, 1, 1, QStringLiteral("Zulema"));
  Persona(Tipo_Nombres::Responsables, 1, 3, QStringLiteral("Ana"));
  // The action is set up before the call, because the picker does not return until its window
  // closes. No close is needed in it: in the picker Aceptar ends the window, while in upkeep the
  // window stays open.
  Al_Mostrarse([](QWidget& w) {
    auto& v = static_cast<frmResponsables&>(w);
    v.cmdAgregar_Click();
    v.findChild<QLineEdit*>(QStringLiteral("txtNombre"))->setText(QStringLiteral("Bruno"));
    v.cmdAceptarDato_Click();
  });
  // Numbers 1 and 3 are taken, so Bruno is stored as 2. The picker returns that number and not the
  // preselected 1.
  EXPECT_EQ(Registro::Elegir_Responsable(nullptr, 1), 2);
  // Closing with the preselected entry hands it back; Cancelar with none, -1.
  Al_Mostrarse([](QWidget& w) { w.close(); });
  EXPECT_EQ(Registro::Elegir_Responsable(nullptr, 3), 3);
  // Agregar drops the preselection of entry 3, so cancelling the new name leaves nothing to hand
  // back.
  Al_Mostrarse([](QWidget& w) {
    auto& v = static_cast<frmResponsables&>(w);
    v.cmdAgregar_Click();
    v.cmdCancelarDato_Click();
  });
  EXPECT_EQ(Registro::Elegir_Responsable(nullptr, 3), -1);
}

TEST_F(Registros, CircuitPickerOnAnEmptyTableOpensTheEditorAtOnce) {
  // The action never calls cmdAgregar_Click: with no circuit to choose from, the editor must
  // already be open when the window shows.
  Al_Mostrarse([](QWidget& w) {
    QLineEdit* caja = w.findChild<QLineEdit*>(QStringLiteral("txtNombre"));
    ASSERT_TRUE(caja->isVisible());
    caja->setText(QStringLiteral("norte"));
    static_cast<frmCircuitos&>(w).cmdAceptarDato_Click();
  });
  EXPECT_EQ(Registro::Elegir_Circuito(nullptr, 0), 1);
  EXPECT_EQ(Registro::Nombre_Guardado(Tipo_Nombres::Circuitos, 1), QStringLiteral("Norte"));
}

TEST_F(Registros, DeletingAUsedCircuitAsksTwice) {
  Productor(1, 2, QStringLiteral("Segundo"));
  Tambo(1, 2, 1, QStringLiteral("Lejano"));
  Circuito(1, QStringLiteral("Norte"));
  Circuito(2, QStringLiteral("Sur"));
  // Marks 1/2/1 and 1/1/2 but not the current farm 1/1/1. The second question must therefore come
  // from a count over all farms, here 2.
  Ejecutar(QStringLiteral("UPDATE Tambos SET Cod_Circuito = 1 WHERE N_Productor = 2 OR N_Tambo = 2"));
  frmCircuitos ventana;
  Mostrar(ventana);
  ventana.Seleccionar_Numero(1);
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(kMensaje, QStringLiteral("Confirma que quiere eliminar el circuito Norte"), vb::vbYes);
    dialogos.Expect(kMensaje, QStringLiteral("El circuito Norte se está usando actualmente, ¿Aún quiere eliminarlo?"),
                    vb::vbNo);
    ventana.cmdEliminar_Click();
  }
  EXPECT_EQ(Registro::Tambos_Con_Circuito(1), 2);
  {
    ScriptedDialogs dialogos;
    // Answer gives replies without checking the texts, which were checked above. Both questions
    // need a Yes before the circuit goes.
    dialogos.Answer(vb::vbYes).Answer(vb::vbYes);
    ventana.cmdEliminar_Click();
  }
  EXPECT_EQ(Registro::Tambos_Con_Circuito(1), 0);
  EXPECT_EQ(Nombres(ventana.Lista()), QStringList{"Sur"});
  EXPECT_EQ(Registradas(), QStringList{"24:0/0/0"});
  // Clearing the circuit on other farms must leave Rs_Tambos on the current farm.
  EXPECT_EQ(CL_Rutinas::Campo_Long(Rs_Tambos.Value(QStringLiteral("N_Tambo"))), 1);
}

TEST_F(Registros, EscapeCancelsTheEntryAndThenClosesThePicker) {
  Al_Mostrarse([](QWidget& w) {
    auto& v = static_cast<frmInseminadores&>(w);
    v.cmdAgregar_Click();
    QLineEdit* caja = v.findChild<QLineEdit*>(QStringLiteral("txtNombre"));
    // Escape in the name box acts as Cancelar, which in the picker also ends the window with
    // nothing chosen. The second run sends Escape to the window itself, with no entry begun.
    QTest::keyClick(caja, Qt::Key_Escape);
  });
  EXPECT_EQ(Registro::Elegir_Inseminador(nullptr, 0), -1);
  Al_Mostrarse([](QWidget& w) { QTest::keyClick(&w, Qt::Key_Escape); });
  EXPECT_EQ(Registro::Elegir_Inseminador(nullptr, 0), -1);
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Inseminadores")), 0);
}

}  // namespace
