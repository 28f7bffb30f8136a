// The natural-service bulls of a farm: their numbers, counts and marks, the
// list window and the bull editor, driven headless with scripted boxes.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>

#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/platform/dialogs.h"
#include "common/platform/settings_store.h"
#include "common/platform/vb_datetime.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/registry/frmAM_Toro_Servicio_Natural.h"
#include "corvanel/registry/frmResponsables.h"
#include "corvanel/registry/frmTorosServicioNatural.h"
#include "corvanel/registry/registros_tambo.h"
#include "corvanel/base/informar_error.h"
#include "tests/corvanel/registry/registro_prueba.h"
#include "tests/support/test_support.h"

namespace {

using prueba_registro::Registro_Prueba;
using testing_support::ErrorOf;
using testing_support::FixedClock;
using testing_support::ScriptedDialogs;
// Exercises the natural-service bulls through the registry functions, the list window and the bull
// editor, and checks results in the grid, the status bar, the table and the logged operations. The
// fixture seeds a current farm and a second one, and its helpers write bulls and events straight
// to the tables. An editor opens inside the click that asks for it, so a test hands its steps to
// Al_Mostrarse before that click. Message boxes are likewise scripted with ScriptedDialogs before
// the call that raises them.
constexpr auto kMensaje = platform::DialogKind::MessageBox;

// The helpers are static so that lambdas without a capture, such as those given to Al_Mostrarse,
// can still call them.
class Toros : public Registro_Prueba {
 protected:
  // Animal A1 is the one every event of Evento_Toro names. Farm 2 exists to hold a bull that must
  // not affect the current farm's numbering.
  void SetUp() override {
    Registro_Prueba::SetUp();
    Tambo_Corriente();
    Animal(QStringLiteral("A1"));
    Tambo(1, 1, 2, QStringLiteral("Otro"));
    Abrir_Contexto();
  }
  // The settings outlive a window, so they are removed after each test. Otherwise a place kept by
  // one test would reach the next, and the check that a key is empty would depend on the order of
  // the tests.
  void TearDown() override {
    // The places the list window kept.
    vb::DeleteSetting(QStringLiteral("Posiciones Pantallas"));
    Registro_Prueba::TearDown();
  }
  // Goes round the editor: the caller picks the number and nothing is logged. `muerto` sets only
  // the mark, no date of death or sale, and `t` is the farm.
  static void Toro(int n, const QString& nombre, bool muerto = false, int t = 1) {
    Ejecutar(QStringLiteral("INSERT INTO Toros_Servicio_Natural (N_Entidad, N_Productor, N_Tambo, N_Toro, Nombre, RP, "
                            "Muerto_O_Vendido) VALUES (1, 1, ?, ?, ?, 'R1', ?)"),
             {t, n, nombre, muerto});
  }
  // The bull's number goes in HBA_Toro. `dia` is a day of January 2023, and callers give each
  // event its own day.
  static void Evento_Toro(int toro, int cod, int dia) {
    Ejecutar(QStringLiteral("INSERT INTO Eventos (N_Entidad, N_Productor, N_Tambo, RP, Fecha_Evento, Cod_Evento, "
                            "HBA_Toro) VALUES (1, 1, 1, 'A1', ?, ?, ?)"),
             {prueba_conjuntos::Dia(2023, 1, dia), cod, toro});
  }
  static controls::FlexGrid& Grilla(QWidget& v) { return *v.findChild<controls::FlexGrid*>(QStringLiteral("grdToros")); }
  static QString Estado(QWidget& v) { return v.findChild<QStatusBar*>(QStringLiteral("Barra_Estado"))->currentMessage(); }
  static Corvanelo::CommandButton* Boton(QWidget& v, const char* nombre) {
    return v.findChild<Corvanelo::CommandButton*>(QString::fromLatin1(nombre));
  }
  // The list shown with the bull `n` selected.
  static void Mostrar_Con(frmTorosServicioNatural& ventana, qint32 n) {
    Mostrar(ventana);
    // Seleccionar_Corriente takes no argument and works from Toro_Corriente, so the number has to
    // be set first.
    ventana.Toro_Corriente = n;
    ventana.Seleccionar_Corriente();
  }
};

TEST_F(Toros, NewBullsTakeTheFirstFreeNumberFromMinusTwoDown) {
  struct Caso {
    std::vector<int> guardados;
    int libre;
  };
  // Numbers run downwards from -2 and gaps are filled: with -2 and -4 taken the answer is -3, and
  // with only -3 taken it is -2. A positive number such as 5 plays no part.
  for (const Caso& caso : {Caso{{}, -2}, Caso{{-2, -3}, -4}, Caso{{-2, -4}, -3}, Caso{{-3}, -2}, Caso{{5, -2}, -3}}) {
    // Clears the bulls of the previous case, farm 2's included, so that each case starts from an
    // empty table.
    Ejecutar(QStringLiteral("DELETE FROM Toros_Servicio_Natural"));
    // Bull -2 is stored as dead or sold, which shows that such a bull still holds its number.
    for (int n : caso.guardados) Toro(n, QStringLiteral("T") + QString::number(n), n == -2);
    Toro(-2, QStringLiteral("Ajeno"), false, 2);  // another farm's bull does not count
    EXPECT_EQ(Registro::Numero_Toro_Libre(), caso.libre);
  }
}

TEST_F(Toros, ServicesAreCountedAndAnyEventKeepsTheBull) {
  Toro(-2, QStringLiteral("Negro"));
  Toro(-3, QStringLiteral("Blanco"));
  for (int d = 1; d <= 3; ++d) Evento_Toro(-2, 2, d);
  // An event of another code: it must not raise the count of three services, yet it does refer to
  // the bull.
  Evento_Toro(-2, 5, 4);
  CL_Rutinas::Abrir_Toros_Servicio_Natural(false);
  const std::vector<Registro::Fila_Toro> filas = Registro::Filas_Toros();
  ASSERT_EQ(filas.size(), 2u);
  // Blanco comes before Negro although it was stored second, so filas[1] is Negro, with its three
  // code 2 events counted and the code 5 one left out.
  EXPECT_EQ(filas[0].Nombre, QStringLiteral("Blanco"));
  EXPECT_EQ(filas[0].Servicios, 0);
  EXPECT_EQ(filas[1].Servicios, 3);
  EXPECT_TRUE(Registro::Toro_En_Eventos(-2));
  EXPECT_FALSE(Registro::Toro_En_Eventos(-3));
}

TEST_F(Toros, DeadOrSoldMarkTogglesTheDateAndLogsNothing) {
  // Pins today's date, so the date the mark stores can be compared exactly.
  FixedClock reloj(vb::DateSerial(2024, 5, 10));
  Toro(-2, QStringLiteral("Negro"));
  EXPECT_TRUE(Registro::Cambiar_Muerte_O_Venta(-2));
  // Joining an empty text makes the query return the date as text, so it is compared just as
  // stored.
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT Fecha_Muerte_O_Venta || '' FROM Toros_Servicio_Natural")).toString(),
            QStringLiteral("2024-05-10"));
  // The result is the new state of the mark. Taking it off sets the date back to 1899-12-30, day
  // zero of Visual Basic dates, rather than to null.
  EXPECT_FALSE(Registro::Cambiar_Muerte_O_Venta(-2));
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT Fecha_Muerte_O_Venta || '' FROM Toros_Servicio_Natural")).toString(),
            QStringLiteral("1899-12-30"));
  EXPECT_EQ(ErrorOf([] { Registro::Cambiar_Muerte_O_Venta(-9); }), Registro::kError_Toro_No_Encontrado);
  EXPECT_TRUE(Registradas().isEmpty());
}

TEST_F(Toros, ListCountsBullsAndDisablesDeleteForABullWithEvents) {
  Toro(-2, QStringLiteral("Negro"));
  for (int d = 1; d <= 3; ++d) Evento_Toro(-2, 2, d);
  Evento_Toro(-2, 5, 4);
  frmTorosServicioNatural ventana;
  Mostrar(ventana);
  EXPECT_EQ(Estado(ventana), QStringLiteral("1 Toro"));
  EXPECT_EQ(Grilla(ventana).TextMatrix(1, 4), QStringLiteral("3"));
  // Five columns while the box for dead and sold bulls is clear; ticking it adds a sixth.
  EXPECT_EQ(Grilla(ventana).Cols(), 5);
  ventana.Toro_Corriente = -2;
  ventana.Seleccionar_Corriente();
  // Events block only the deletion. The bull can still be changed or marked as dead or sold.
  EXPECT_FALSE(Boton(ventana, "cmdEliminar")->isEnabled());
  EXPECT_TRUE(Boton(ventana, "cmdModificar")->isEnabled());
  EXPECT_TRUE(Boton(ventana, "cmdMuerte_O_Venta")->isEnabled());
}

TEST_F(Toros, AFarmWithoutBullsShowsNoHayToros) {
  frmTorosServicioNatural ventana;
  Mostrar(ventana);
  EXPECT_EQ(Estado(ventana), QStringLiteral("No hay Toros"));
  EXPECT_FALSE(Grilla(ventana).isEnabled());
  // The grid keeps a row under the headings even with no bull to list, so a row count of two does
  // not mean one bull.
  EXPECT_EQ(Grilla(ventana).Rows(), 2);
  for (const char* b : {"cmdEliminar", "cmdModificar", "cmdMuerte_O_Venta"}) EXPECT_FALSE(Boton(ventana, b)->isEnabled());
}

TEST_F(Toros, DeletingAsksWithNoAsDefaultAndLogs49) {
  Toro(-2, QStringLiteral("Negro"));
  Toro(-3, QStringLiteral("Rojo"));
  frmTorosServicioNatural ventana;
  Mostrar_Con(ventana, -3);
  // Rojo has no events, so its deletion is allowed.
  ASSERT_TRUE(Boton(ventana, "cmdEliminar")->isEnabled());
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(kMensaje, QStringLiteral("¿Confirma que quiere eliminar el Toro Rojo?"), vb::vbYes);
    ventana.cmdEliminar_Click();
    // The flags combine several options in one number, so the bit is tested alone. The second
    // button of a yes/no box is No.
    EXPECT_TRUE(dialogos.Seen()[0].flags & vb::vbDefaultButton2);
  }
  EXPECT_TRUE(ventana.uHubo_Modificacion);
  EXPECT_EQ(Estado(ventana), QStringLiteral("1 Toro"));
  EXPECT_EQ(Registradas(), QStringList{"49:1/1/1"});
  // The operation is logged without a description; COALESCE lets null and empty text both pass.
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Operaciones WHERE COALESCE(Descripcion_Operacion, '') = ''")), 1);
}

TEST_F(Toros, MarkingDeadTakesTheBullOffTheListAndTheBoxShowsItInRed) {
  Toro(-2, QStringLiteral("Negro"));
  Toro(-3, QStringLiteral("Rojo"));
  frmTorosServicioNatural ventana;
  Mostrar_Con(ventana, -3);
  {
    ScriptedDialogs dialogos;
    dialogos.Expect(kMensaje, QStringLiteral("¿Desea anotar el toro 'Rojo' como muerto o vendido?"), vb::vbYes);
    ventana.cmdMuerte_O_Venta_Click();
  }
  EXPECT_EQ(Estado(ventana), QStringLiteral("1 Toro"));
  auto* casilla = ventana.findChild<QCheckBox*>(QStringLiteral("chkMostrar_Muertos_Y_Vendidos"));
  // A real click rather than setting the state, so the window reacts as it does for a user and
  // lists the marked bull again.
  casilla->click();
  controls::FlexGrid& g = Grilla(ventana);
  ASSERT_EQ(g.Cols(), 6);
  EXPECT_EQ(g.TextMatrix(0, 5), QStringLiteral("Muerto o vendido"));
  // Row 0 holds the headings and Negro is in row 1, so row 2 is Rojo.
  EXPECT_EQ(g.TextMatrix(2, 5), QStringLiteral("Si"));
  // Visual Basic colours keep red in the lowest byte, so 255 is pure red.
  EXPECT_EQ(g.CellData(2, 5).foreColor, 255u);
  EXPECT_TRUE(Registradas().isEmpty());
}

TEST_F(Toros, MarkingAVanishedBullWarns) {
  Toro(-2, QStringLiteral("Negro"));
  frmTorosServicioNatural ventana;
  Mostrar_Con(ventana, -2);
  // The row goes while the window still lists and selects the bull. The script then holds only the
  // warning, with no confirmation question before it.
  Ejecutar(QStringLiteral("DELETE FROM Toros_Servicio_Natural"));
  ScriptedDialogs dialogos;
  dialogos.Expect(kMensaje, QStringLiteral("No se encontró el toro"), vb::vbOK);
  ventana.cmdMuerte_O_Venta_Click();
}

TEST_F(Toros, NewBullIsNumberedStoredAndSelected) {
  Toro(-2, QStringLiteral("Negro"));
  Toro(-4, QStringLiteral("Pinto"));
  frmTorosServicioNatural ventana;
  Mostrar(ventana);
  // Must be set before cmdNuevo_Click, which returns only once the editor has been dealt with.
  Al_Mostrarse([](QWidget& w) {
    auto& editor = static_cast<frmAM_Toro_Servicio_Natural&>(w);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("ALTA DE TORO"));
    editor.txtNombre()->setText(QStringLiteral("Overo"));
    editor.txtRP()->setText(QStringLiteral("AB12"));
    editor.txtFecha_Nacimiento()->setText(QStringLiteral("31/02/20"));  // no such date: not stored
    editor.cmdAceptar_Click();
  });
  ventana.cmdNuevo_Click();
  // -2 and -4 are taken, so the new bull fills the gap at -3, and the list comes back with it
  // selected.
  EXPECT_EQ(ventana.Toro_Corriente, -3);
  EXPECT_EQ(Grilla(ventana).TextMatrix(Grilla(ventana).Row(), 0), QStringLiteral("Overo"));
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Toros_Servicio_Natural WHERE N_Toro = -3 AND RP = 'AB12' "
                                  "AND Fecha_Nacimiento IS NULL")),
            1);
  EXPECT_EQ(Registradas(), QStringList{"48:1/1/1"});
  EXPECT_FALSE(ventana.Modificando_Toro);
}

TEST_F(Toros, ChangingKeepsTheNumberAndStoresAValidBirthDate) {
  Toro(-2, QStringLiteral("Negro"));
  Toro(-3, QStringLiteral("Blanco"), true);
  frmTorosServicioNatural ventana;
  Mostrar_Con(ventana, -2);
  Al_Mostrarse([](QWidget& w) {
    auto& editor = static_cast<frmAM_Toro_Servicio_Natural&>(w);
    EXPECT_EQ(editor.txtNombre()->text(), QStringLiteral("Negro"));
    // The name check covers bulls the list does not show. The refusal leaves the editor open, so
    // the same one is used for the next try.
    editor.txtNombre()->setText(QStringLiteral("blanco"));  // a dead bull's name, case aside
    {
      ScriptedDialogs dialogos;
      dialogos.Expect(kMensaje, QStringLiteral("Ya hay un toro 'blanco'"), vb::vbOK);
      editor.cmdAceptar_Click();
    }
    editor.txtNombre()->setText(QStringLiteral("Negro Viejo"));
    // Read as day, month and two-digit year: 05/03/21 is stored as 2021-03-05.
    editor.txtFecha_Nacimiento()->setText(QStringLiteral("05/03/21"));
    editor.cmdAceptar_Click();
  });
  ventana.cmdModificar_Click();
  EXPECT_EQ(ventana.Toro_Corriente, -2);
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT Nombre || ' ' || Fecha_Nacimiento FROM Toros_Servicio_Natural "
                                             "WHERE N_Toro = -2"))
                .toString(),
            QStringLiteral("Negro Viejo 2021-03-05"));
  EXPECT_EQ(Registradas(), QStringList{"50:1/1/1"});
}

// Two users edit one bull: Aceptar is refused when another user changed the
// bull since the editor showed it (the editor stays open showing it as
// stored now; a second Aceptar stores it) or deleted it, and nothing is
// written over the other user's change.
TEST_F(Toros, ABullAnotherUserChangedOrDeletedSinceItWasShownIsNotWrittenOver) {
  Funciones::Espera_Reintento_Ms = 0;
  Toro(-2, QStringLiteral("Negro"));
  frmTorosServicioNatural ventana;
  Mostrar_Con(ventana, -2);
  // A second connection to the same working database plays the other user.
  dao::Database otro = dao::DefaultWorkspace().OpenDatabase(Funciones::Ruta_Base_Trabajo());
  const auto guardado = [] {
    return Base_Datos.Scalar(QStringLiteral("SELECT Nombre || '/' || RP FROM Toros_Servicio_Natural WHERE N_Toro = -2"))
        .toString();
  };
  Al_Mostrarse([&](QWidget& w) {
    auto& editor = static_cast<frmAM_Toro_Servicio_Natural&>(w);
    editor.txtNombre()->setText(QStringLiteral("Negro Viejo"));
    // The other user changes the RP while this one edits the name. The refusal therefore does not
    // depend on both having touched the same field.
    otro.Execute(QStringLiteral("UPDATE Toros_Servicio_Natural SET RP = 'R9' WHERE N_Toro = -2"));
    {
      ScriptedDialogs dialogos;
      dialogos.Expect(kMensaje, QStringLiteral("El registro ha sido modificado por otro usuario, no se efectuará operación"),
                      vb::vbOK);
      editor.cmdAceptar_Click();
    }
    EXPECT_TRUE(editor.isVisible());
    // The name typed before the refusal is gone, so it has to be typed again before the second
    // Aceptar.
    EXPECT_EQ(editor.txtNombre()->text(), QStringLiteral("Negro"));
    EXPECT_EQ(guardado(), QStringLiteral("Negro/R9"));
    EXPECT_EQ(Registradas(), QStringList());
    editor.txtNombre()->setText(QStringLiteral("Negro Viejo"));
    // A script with no boxes: the second Aceptar is expected to store without asking or warning.
    ScriptedDialogs ninguno;
    editor.cmdAceptar_Click();
  });
  ventana.cmdModificar_Click();
  // Both changes survive: the new name and the other user's R9.
  EXPECT_EQ(guardado(), QStringLiteral("Negro Viejo/R9"));
  EXPECT_EQ(Registradas(), QStringList{"50:1/1/1"});

  Al_Mostrarse([&](QWidget& w) {
    auto& editor = static_cast<frmAM_Toro_Servicio_Natural&>(w);
    editor.txtNombre()->setText(QStringLiteral("Gris"));
    otro.Execute(QStringLiteral("DELETE FROM Toros_Servicio_Natural WHERE N_Toro = -2"));
    ScriptedDialogs dialogos;
    dialogos.Expect(kMensaje, QStringLiteral("El registro ha sido eliminado por otro usuario"), vb::vbOK);
    editor.cmdAceptar_Click();
  });
  ventana.cmdModificar_Click();
  EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM Toros_Servicio_Natural WHERE N_Toro = -2")), 0);
  // Still the single entry of the first change; the refused one logs nothing.
  EXPECT_EQ(Registradas(), QStringList{"50:1/1/1"});
  otro.Close();
}

TEST_F(Toros, OneProducerModeOpensTheEditorForAFirstBull) {
  // The mode and the steps for the editor are set before the window is built, because building it
  // is enough to open the editor; Mostrar is not called here.
  Usar_Programa_Para = 3;
  Al_Mostrarse([](QWidget& w) {
    EXPECT_EQ(w.objectName(), QStringLiteral("frmAM_Toro_Servicio_Natural"));
    static_cast<frmAM_Toro_Servicio_Natural&>(w).cmdCancelar_Click();
  });
  frmTorosServicioNatural ventana;
  // True even though the editor was cancelled, while Toro_Corriente stays at 0, meaning no bull.
  EXPECT_TRUE(ventana.uHubo_Modificacion);
  EXPECT_EQ(ventana.Toro_Corriente, 0);
}

TEST_F(Toros, EventEntryReadsBackTheBullAndKeepsItsOwnPlace) {
  Toro(-2, QStringLiteral("Negro"));
  Toro(-3, QStringLiteral("Blanco"), true);
  Al_Mostrarse([](QWidget& w) {
    EXPECT_EQ(Grilla(w).ColWidth(0), 3000);
    w.close();
  });
  Registro::Eleccion_Toro eleccion = Registro::Elegir_Toro_Servicio_Natural(nullptr, -2);
  EXPECT_EQ(eleccion.Toro_Corriente, -2);
  EXPECT_FALSE(eleccion.uHubo_Modificacion);
  // The place is kept under a key ending in _Dca, and the _Dfm key stays empty, so this use does
  // not disturb the other place.
  EXPECT_FALSE(vb::GetSetting(QStringLiteral("Posiciones Pantallas"),
                              QStringLiteral("Estado_Ventana_frmTorosServicioNatural_Dca"))
                   .isEmpty());
  EXPECT_TRUE(vb::GetSetting(QStringLiteral("Posiciones Pantallas"), QStringLiteral("X_frmTorosServicioNatural_Dfm"))
                  .isEmpty());
  // A dead bull is not listed with the box clear: none is handed back.
  Al_Mostrarse([](QWidget& w) { w.close(); });
  eleccion = Registro::Elegir_Toro_Servicio_Natural(nullptr, -3);
  EXPECT_EQ(eleccion.Toro_Corriente, 0);
}

}  // namespace

namespace {

// Shows the registers' windows on a real display to look at them.
TEST_F(Toros, DISABLED_Show) {
  // googletest skips a test whose name starts with DISABLED_ unless told to run those too. The
  // waits below would otherwise hold up every run.
  Toro(-2, QStringLiteral("Negro"));
  Toro(-3, QStringLiteral("Colorado Grande"), true);
  // No columns are named, so the five values must follow the order of the table's columns.
  Ejecutar(QStringLiteral("INSERT INTO Responsables VALUES (1, 1, 1, 1, 'Juan Pérez')"));
  frmTorosServicioNatural toros;
  Mostrar(toros);
  toros.Toro_Corriente = -2;
  toros.Seleccionar_Corriente();
  toros.findChild<QCheckBox*>(QStringLiteral("chkMostrar_Muertos_Y_Vendidos"))->click();
  // Unlike a plain sleep, qWait keeps handling events, so the windows are painted and respond
  // meanwhile.
  QTest::qWait(1500);
  frmResponsables personas;
  Mostrar(personas);
  personas.cmdAgregar_Click();
  personas.move(0, 0);
  // The editor is built on the list window, which must outlive it; as locals they are destroyed in
  // reverse order, the editor first.
  frmAM_Toro_Servicio_Natural editor(toros);
  editor.show();
  editor.move(0, 500);
  QTest::qWait(30000);
}

}  // namespace
