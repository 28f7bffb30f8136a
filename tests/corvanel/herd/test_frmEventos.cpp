// The event history window over a real working database: what it shows for
// an animal without events, a sold one and one with lactations, the scroll
// bar, the RP box and the stepper, the row selection, the modify command
// driving event entry, and the windows that open it; and a showing to look at.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>

#include "common/controls/clipped_texts.h"
#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/controls/frame.h"
#include "common/controls/medidas_twips.h"
#include "common/controls/up_down.h"
#include "common/util/globales.h"
#include "corvanel/base/informar_error.h"
#include "corvanel/herd/filas_eventos.h"
#include "corvanel/herd/frmAnimales.h"
#include "corvanel/herd/frmCarga_Eventos.h"
#include "corvanel/herd/frmEventos.h"
#include "corvanel/herd/listado_animales.h"
#include "rebano_prueba.h"

using prueba_rebano::Ev;
using prueba_rebano::Hace;
using testing_support::ScriptedDialogs;

namespace {

// Runs `mirar` on the modal window named `nombre` once it is the active
// modal window, then closes it.
void Al_Mostrarse(const QString& nombre, std::function<void(QWidget*)> mirar) {
  // Call this helper before the command that opens the window: a modal window keeps that command
  // from returning, and only its event loop lets this timer tick. The timer lives on the heap
  // because the helper has returned by then.
  auto* reloj = new QTimer;
  reloj->setInterval(20);
  QObject::connect(reloj, &QTimer::timeout, [reloj, nombre, mirar] {
    QWidget* w = QApplication::activeModalWidget();
    // With no modal window up, or another one, the tick does nothing and the next comes 20 ms
    // later.
    if (!w || w->objectName() != nombre) return;
    // Stopped before `mirar` runs, since a check that processes events would otherwise let a
    // second tick run it again. The timer is released with deleteLater because this code runs
    // inside its own signal.
    reloj->stop();
    reloj->deleteLater();
    mirar(w);
    // Closing the window lets the command that opened it return to the test.
    w->close();
  });
  reloj->start();
}

QColor Color_De(const QLabel* e) { return e->palette().color(QPalette::WindowText); }

// Fixture for the history window. A test first writes its animals and events to the database and
// then calls Abrir, which loads the result sets the window reads.
class VentanaEventos : public prueba_rebano::Rebano {
 protected:
  void SetUp() override {
    Rebano::SetUp();
    Cargar_Catalogos();
    // RP_Corriente is global and outlives a test, so it is emptied at both ends; otherwise an
    // animal of an earlier test could be taken as the current one.
    RP_Corriente.clear();
  }
  void TearDown() override {
    // The window goes first, while the database and result sets of the base fixture are still
    // there.
    ventana.reset();
    RP_Corriente.clear();
    Rebano::TearDown();
  }
  // The shared result sets and the cache loaded, the window made and
  // activated on the animal.
  static void Abrir_Conjuntos() {
    Abrir_Organizacion();
    Cargar();
  }
  void Abrir(const QString& rp) {
    Abrir_Conjuntos();
    Vista_Listado_Animales = 0;
    CL_Rutinas::Armar_Listado_Animales();
    Animal_Actual(rp);
    ventana = std::make_unique<frmEventos>();
    // The window is activated by hand because it is not shown here. For the same reason the tests
    // ask isHidden, which tells whether a control was hidden explicitly; isVisible would be false
    // for every control of a window not shown.
    ventana->Form_Activate();
  }
  // Row controls are kept and hidden when an animal needs fewer of them, so the size of Filas() is
  // not the number of rows on view. After a change from 15 events to one, Filas() still holds 15
  // and this gives 1.
  int Filas_Mostradas() const {
    int n = 0;
    for (const auto& f : ventana->Filas()) n += f.Evento->isHidden() ? 0 : 1;
    return n;
  }
  // The frame's height in twips, the unit the filas_eventos functions take. It is rounded because
  // a plain cast would drop the fraction.
  int Alto_Frame() const { return static_cast<int>(std::lround(Medidas_Twips::Height(ventana->Frame_Eventos))); }

  std::unique_ptr<frmEventos> ventana;
};

TEST_F(VentanaEventos, OnlyTheRegistrationShowsNoRegistraEventosInBlack) {
  Animal_De(QStringLiteral("10"), 900);
  // Code 100 is the registration. It is stored as an event, yet it must give no row, so the
  // container below has height 0.
  Agregar({QStringLiteral("10"), Hace(400), 100});
  Abrir(QStringLiteral("10"));
  EXPECT_EQ(ventana->RP->text(), "10");
  EXPECT_EQ(ventana->lblAuxiliar->text(), "No registra eventos");
  EXPECT_FALSE(ventana->lblAuxiliar->isHidden());
  EXPECT_EQ(Color_De(ventana->lblAuxiliar), QColor(Qt::black));
  EXPECT_EQ(Filas_Mostradas(), 0);
  EXPECT_EQ(ventana->Contenedor_Eventos->height(), 0);
  EXPECT_TRUE(ventana->Scroll_Eventos->isHidden());
  EXPECT_TRUE(ventana->Contenedor_Datos_Calculados->isHidden());
  EXPECT_FALSE(ventana->lblPartos_Inicio->isHidden());
}

TEST_F(VentanaEventos, ASoldAnimalShowsDescartadoInRedItsRowsAndNoPanel) {
  Animal_De(QStringLiteral("10"), 900);
  Agregar({QStringLiteral("10"), Hace(100), 2});
  // The event with code 9 is what makes the animal sold; the earlier one stays in the history, so
  // two rows are expected.
  Agregar({QStringLiteral("10"), Hace(10), 9});
  Abrir(QStringLiteral("10"));
  EXPECT_EQ(ventana->lblAuxiliar->text(), "DESCARTADO");
  EXPECT_FALSE(ventana->lblAuxiliar->isHidden());
  EXPECT_EQ(Color_De(ventana->lblAuxiliar), QColor(Qt::red));
  EXPECT_EQ(Filas_Mostradas(), 2);
  EXPECT_TRUE(ventana->Contenedor_Datos_Calculados->isHidden());
}

TEST_F(VentanaEventos, RowsBeforeTheLastCalvingAreGreyAndEveryCalvingHasItsLine) {
  Animal_De(QStringLiteral("10"), 1500);
  Agregar({QStringLiteral("10"), Hace(700), 0, 1, 0, 0, 0, 0, true});
  Agregar({QStringLiteral("10"), Hace(600), 2});
  Agregar({QStringLiteral("10"), Hace(300), 0, 1, 0, 0, 0, 0, true});
  Agregar({QStringLiteral("10"), Hace(200), 2});
  Abrir(QStringLiteral("10"));
  ASSERT_EQ(Filas_Mostradas(), 4);
  const auto& filas = ventana->Filas();
  // Row 2, the calving of 300 days ago, is the dividing point: rows 0 and 1 (700 and 600 days ago)
  // are grey, while the calving itself and row 3 are white.
  const controls::OleColor gris = 0x00E0E0E0, blanco = 0x00FFFFFF;
  EXPECT_EQ(filas[0].Fondo, gris);
  EXPECT_EQ(filas[1].Fondo, gris);
  EXPECT_EQ(filas[2].Fondo, blanco);
  EXPECT_EQ(filas[3].Fondo, blanco);
  // The line belongs to each calving and not only to the last, so rows 0 and 2 have it although
  // their backgrounds differ.
  for (int r : {0, 2}) EXPECT_FALSE(filas[static_cast<size_t>(r)].Linea_Lactancia->isHidden()) << r;
  for (int r : {1, 3}) EXPECT_TRUE(filas[static_cast<size_t>(r)].Linea_Lactancia->isHidden()) << r;
  // Row numbers start at 1 and every label of a row carries its tooltip.
  EXPECT_EQ(filas[0].Evento->toolTip(), "Evento 1");
  EXPECT_EQ(filas[3].lblTipificacion[2]->toolTip(), "Evento 4");
  EXPECT_FALSE(ventana->Contenedor_Datos_Calculados->isHidden());
  EXPECT_TRUE(ventana->lblIPPs->text().startsWith("IPPc")) << ventana->lblIPPs->text().toStdString();
  EXPECT_TRUE(ventana->lblIPPc->text().startsWith("IPPs")) << ventana->lblIPPc->text().toStdString();
}

TEST_F(VentanaEventos, MoreEventsThanFitShowTheScrollBarOnTheNewestAndRowsAreReused) {
  Animal_De(QStringLiteral("10"), 1500);
  Animal_De(QStringLiteral("11"), 1500);
  // The events run from 700 to 560 days ago, ten days apart, so the rows have indexes 0 to 14 and
  // the newest is 14.
  for (int i = 0; i < 15; ++i) Agregar({QStringLiteral("10"), Hace(700 - 10 * i), 2});
  Agregar({QStringLiteral("11"), Hace(100), 2});
  Abrir(QStringLiteral("10"));
  ASSERT_EQ(Filas_Mostradas(), 15);
  QScrollBar& barra = *ventana->Scroll_Eventos;
  EXPECT_FALSE(barra.isHidden());
  // The lower end of the bar depends on how many rows fit in the frame, so it is worked out from
  // the frame's height. The upper end is the index of the newest row, where the bar starts.
  EXPECT_EQ(barra.minimum(), filas_eventos::Minimo_Desplazamiento(Alto_Frame()));
  EXPECT_EQ(barra.maximum(), 14);
  EXPECT_EQ(barra.value(), 14);
  // Bottom edge of the newest row, in twips. From it comes the container's top that brings that
  // row into the frame, converted to pixels to compare with y().
  const int abajo = filas_eventos::Top_Fila(14) + filas_eventos::kAlto_Fila;
  EXPECT_EQ(ventana->Contenedor_Eventos->y(),
            platform::TwipsToPixelsY(filas_eventos::Top_Para_Ultima(Alto_Frame(), abajo)));
  // Scrolling to older rows moves the container down.
  const int antes = ventana->Contenedor_Eventos->y();
  barra.setValue(barra.minimum());
  EXPECT_GT(ventana->Contenedor_Eventos->y(), antes);

  // Setting the text is enough to change the animal. The 15 rows already made stay, 14 of them
  // hidden, and the container returns to its resting top because nothing needs scrolling any more.
  ventana->RP->setText(QStringLiteral("11"));
  EXPECT_EQ(Filas_Mostradas(), 1);
  EXPECT_EQ(ventana->Filas().size(), 15u);
  EXPECT_TRUE(barra.isHidden());
  EXPECT_EQ(ventana->Contenedor_Eventos->y(), platform::TwipsToPixelsY(filas_eventos::kTop_Contenedor));
}

TEST_F(VentanaEventos, TheRPBoxShowsAnotherAnimalOrClearsAndTheStepperFollows) {
  for (const char* rp : {"10", "11", "12"}) {
    Animal_De(QString::fromLatin1(rp), 900);
    Agregar({QString::fromLatin1(rp), Hace(100), 2});
  }
  Abrir(QStringLiteral("10"));
  // The stepper counts positions from 0: three animals give a maximum of 2, and "12" is at
  // position 2.
  EXPECT_EQ(ventana->UpDown1->Max(), 2);
  ventana->RP->setText(QStringLiteral("12"));
  EXPECT_EQ(ventana->UpDown1->Value(), 2);
  EXPECT_EQ(CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP"))), "12");
  EXPECT_EQ(RP_Corriente, "12");
  EXPECT_FALSE(ventana->Contenedor_Datos->isHidden());
  // One step down goes from position 2 to 1. The box must follow, and so must the shared animals
  // set, which other windows read.
  ventana->UpDown1->Bajar();
  EXPECT_EQ(ventana->RP->text(), "11");
  EXPECT_EQ(CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP"))), "11");
  // Neither number belongs to an animal. The box goes back to "10" at the end of each turn;
  // without that, the checks for "99" would pass on panels already hidden by "0".
  for (const char* malo : {"0", "99"}) {
    ventana->RP->setText(QString::fromLatin1(malo));
    EXPECT_TRUE(ventana->Contenedor_Datos->isHidden()) << malo;
    EXPECT_TRUE(ventana->Contenedor_Datos_Calculados->isHidden()) << malo;
    EXPECT_EQ(ventana->Contenedor_Eventos->height(), 0) << malo;
    ventana->RP->setText(QStringLiteral("10"));
  }
  EXPECT_EQ(ventana->RP->maxLength(), 5);
}

// The box takes five characters typed; an animal stored with a longer RP
// (an import's) shows whole, itself and not the animal of its first five.
TEST_F(VentanaEventos, AnAnimalWhoseStoredRPIsLongerThanTheBoxTakesShowsWhole) {
  // "12345" is exactly the first five characters of "123456". If the box cut the text, the window
  // would find a real but different animal, which a test with a single animal could not tell
  // apart.
  for (const char* rp : {"12345", "123456"}) {
    Animal_De(QString::fromLatin1(rp), 900);
    Agregar({QString::fromLatin1(rp), Hace(100), 2});
  }
  Abrir(QStringLiteral("123456"));
  EXPECT_EQ(ventana->RP->text(), "123456");
  EXPECT_EQ(CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP"))), "123456");
  // Stepping away and back checks that the long RP also survives when the stepper, and not the
  // opening, puts it in the box.
  ventana->UpDown1->Bajar();
  EXPECT_EQ(ventana->RP->text(), "12345");
  ventana->UpDown1->Subir();
  EXPECT_EQ(ventana->RP->text(), "123456");
  EXPECT_EQ(RP_Corriente, "123456");
}

TEST_F(VentanaEventos, ClickingARowSelectsItsEventOnceAndOnlyInFullMode) {
  Animal_De(QStringLiteral("10"), 900);
  const qint32 primero = Agregar({QStringLiteral("10"), Hace(100), 2});
  const qint32 segundo = Agregar({QStringLiteral("10"), Hace(50), 2});
  Abrir(QStringLiteral("10"));
  EXPECT_FALSE(ventana->cmdModificar->isEnabled());
  // Evento_Click takes the row index from 0, so 1 is the second event, while N_Evento_Seleccionado
  // holds the event's number in the database.
  ventana->Evento_Click(1);
  EXPECT_EQ(ventana->N_Evento_Seleccionado, segundo);
  EXPECT_EQ(ventana->Evento_Marcado(), 1);
  EXPECT_TRUE(ventana->cmdModificar->isEnabled());
  EXPECT_EQ(ventana->Filas()[1].Fondo, 0x80000002u);
  // Only one row is marked at a time: choosing row 0 gives row 1 its white background back.
  ventana->Evento_Click(0);
  EXPECT_EQ(ventana->N_Evento_Seleccionado, primero);
  EXPECT_EQ(ventana->Filas()[1].Fondo, 0x00FFFFFFu);

  // The box is emptied first so that writing "10" again is a real change of text; the same text
  // would not signal a change, and the animal would not be shown again with the flag set.
  ventana->RP->setText(QString());
  ventana->Desde_Carga_Eventos = true;
  ventana->RP->setText(QStringLiteral("10"));
  ventana->Evento_Click(1);
  // -1 means that no row is marked.
  EXPECT_EQ(ventana->Evento_Marcado(), -1);
  EXPECT_FALSE(ventana->cmdModificar->isEnabled());
}

TEST_F(VentanaEventos, ThePointerOverARowShowsItsResponsibleAndOverTheBullItsDetails) {
  Animal_De(QStringLiteral("10"), 900);
  Ejecutar(QStringLiteral("INSERT INTO Responsables (N_Entidad, N_Productor, N_Tambo, N_Responsable, "
                          "Nombre_Responsable) VALUES (1, 1, 1, 1, 'Juan')"));
  // Both events name bull 4321, which is not in the register. Only the older one gets a
  // responsible, through its date, so the two rows behave differently under the pointer.
  Agregar({QStringLiteral("10"), Hace(100), 2, 0, 0, 0, 0, 4321});
  Agregar({QStringLiteral("10"), Hace(50), 2, 0, 0, 0, 0, 4321});
  Ejecutar(QStringLiteral("UPDATE Eventos SET N_Responsable = 1 WHERE Fecha_Evento = ?"),
           {prueba_rebano::Valor(Hace(100))});
  // Opened after the insert so that the set includes Juan.
  CL_Rutinas::Abrir_Responsables();
  Abrir(QStringLiteral("10"));
  // Sends the move straight to the control and handles it before returning, so the result can be
  // checked on the next line without a real pointer.
  const auto mover = [](QWidget* w) {
    QMouseEvent e(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  };
  const auto& filas = ventana->Filas();
  mover(filas[0].lblFecha);
  EXPECT_FALSE(ventana->Barra_Estado->isHidden());
  EXPECT_EQ(ventana->Barra_Estado->currentMessage(), "Responsable: Juan");
  // A row without a responsible hides the bar, so the name of the previous row does not linger.
  mover(filas[1].Evento);
  EXPECT_TRUE(ventana->Barra_Estado->isHidden());
  // Under "HBA Toro" the bull's details show on the value and on the title.
  mover(filas[0].lblTipificacion[0]);
  EXPECT_EQ(filas[0].lblTipificacion[0]->toolTip(), "No se encuentra en padrón");
  mover(filas[0].lblTitulo_Tabla[0]);
  EXPECT_EQ(filas[0].lblTitulo_Tabla[0]->toolTip(), "No se encuentra en padrón");
  // The neighbouring value is not a bull and keeps the row's own tooltip.
  mover(filas[0].lblTipificacion[1]);
  EXPECT_EQ(filas[0].lblTipificacion[1]->toolTip(), "Evento 1");
}

TEST_F(VentanaEventos, AnEventDeletedByAnotherUserGoesToTheReporterAndTheWindowCloses) {
  Animal_De(QStringLiteral("10"), 900);
  const qint32 n = Agregar({QStringLiteral("10"), Hace(100), 2});
  Abrir(QStringLiteral("10"));
  // Shown here so that the final isVisible check really tells that the window closed.
  ventana->show();
  // Deleted behind the window's back, after its rows were loaded, so the click meets an event that
  // no longer exists.
  Ejecutar(QStringLiteral("DELETE FROM Eventos WHERE N_Evento = ?"), {n});
  // No pause between retries, to keep the test quick. The setting is shared, so it is put to 20
  // after the block for the tests that follow.
  Funciones::Espera_Reintento_Ms = 0;
  {
    ScriptedDialogs cuadros;
    // One answer is queued; none remaining afterwards proves that the message was really shown.
    cuadros.Answer(vb::vbOK);
    ventana->Evento_Click(0);
    EXPECT_EQ(cuadros.Remaining(), 0);
  }
  Funciones::Espera_Reintento_Ms = 20;
  EXPECT_FALSE(ventana->isVisible());
}

TEST_F(VentanaEventos, ModifyOpensEventEntryOnTheSelectedEventAndShowsTheAnimalAgain) {
  // A second animal, so that coming back to "10" after the reopening can be told from landing on
  // another record.
  Animal_De(QStringLiteral("1"), 900);
  Animal_De(QStringLiteral("10"), 900);
  Agregar({QStringLiteral("10"), Hace(100), 2});
  const qint32 n = Agregar({QStringLiteral("10"), Hace(50), 5, 4});
  Abrir(QStringLiteral("10"));
  ventana->Evento_Click(1);
  bool visto = false;
  Al_Mostrarse(QStringLiteral("frmCarga_Eventos"), [&](QWidget* w) {
    auto* carga = static_cast<frmCarga_Eventos*>(w);
    carga->Form_Activate();
    visto = true;
    EXPECT_TRUE(carga->Desde_frmEventos);
    EXPECT_EQ(carga->RP->text(), "10");
    EXPECT_FALSE(carga->RP->isEnabled());
    EXPECT_TRUE(carga->chkModificar->isChecked());
    EXPECT_EQ(carga->Evento_Seleccionado, n);
    // Entry asks for the animals again: they are reopened on the same animal.
    carga->uActualizarAnimales = true;
  });
  ventana->cmdModificar_Click();
  EXPECT_TRUE(visto);
  EXPECT_FALSE(ventana->cmdModificar->isEnabled());
  EXPECT_EQ(ventana->Evento_Marcado(), -1);
  EXPECT_EQ(CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP"))), "10");
  EXPECT_FALSE(ventana->Filas()[1].Evento->isHidden());
  // The entry window is kept after closing, only hidden, so its fields can still be read here.
  ASSERT_NE(ventana->Carga_Eventos(), nullptr);
  EXPECT_FALSE(ventana->Carga_Eventos()->uActualizarAnimales);
  EXPECT_FALSE(ventana->Carga_Eventos()->isVisible());
}

TEST_F(VentanaEventos, TheAnimalListOpensTheHistoryOfItsSelectedAnimal) {
  Animal_De(QStringLiteral("10"), 900);
  Animal_De(QStringLiteral("11"), 900);
  Agregar({QStringLiteral("11"), Hace(100), 2});
  Abrir_Conjuntos();
  frmAnimales lista;
  lista.Form_Activate();
  // The second activation picks up the current animal, so the list moves to "11" before its events
  // button is used.
  RP_Corriente = QStringLiteral("11");
  lista.Form_Activate();
  ASSERT_TRUE(lista.cmdEventos->isEnabled());
  QString visto;
  Al_Mostrarse(QStringLiteral("frmEventos"), [&](QWidget* w) {
    auto* historia = static_cast<frmEventos*>(w);
    historia->Form_Activate();
    visto = historia->RP->text();
    EXPECT_FALSE(historia->Desde_Carga_Eventos);
    EXPECT_FALSE(historia->cmdModificar->isHidden());
  });
  lista.cmdEventos_Click();
  EXPECT_EQ(visto, "11");
  lista.reject();
  // Once the list is closed, no history window may remain among its children.
  EXPECT_EQ(lista.findChild<frmEventos*>(), nullptr);
}

TEST_F(VentanaEventos, EventEntryOpensTheHistoryReadOnlyAndTheListWithoutItsEventsButton) {
  Animal_De(QStringLiteral("10"), 900);
  Agregar({QStringLiteral("10"), Hace(100), 2});
  Abrir_Conjuntos();
  frmCarga_Eventos carga;
  // Writing the RP is what enables the button that opens the history.
  carga.RP->setText(QStringLiteral("10"));
  ASSERT_TRUE(carga.cmdMas_Datos->isEnabled());
  bool visto = false;
  Al_Mostrarse(QStringLiteral("frmEventos"), [&](QWidget* w) {
    auto* historia = static_cast<frmEventos*>(w);
    historia->Form_Activate();
    visto = true;
    EXPECT_TRUE(historia->Desde_Carga_Eventos);
    EXPECT_EQ(historia->RP->text(), "10");
    // Opened from entry, the history stays on entry's animal: the box is disabled, and the
    // stepper, the selector and the modify button are hidden.
    EXPECT_FALSE(historia->RP->isEnabled());
    EXPECT_TRUE(historia->cmdModificar->isHidden());
    EXPECT_TRUE(historia->UpDown1->isHidden());
    EXPECT_TRUE(historia->Seleccionar_Animal->isHidden());
    EXPECT_EQ(historia->Filas()[0].Evento->isHidden(), false);
  });
  carga.cmdMas_Datos_Click();
  EXPECT_TRUE(visto);

  bool lista = false;
  // A new watcher is needed because the first one stopped for good after its window.
  Al_Mostrarse(QStringLiteral("frmAnimales"), [&](QWidget* w) {
    auto* animales = static_cast<frmAnimales*>(w);
    animales->Form_Activate();
    lista = true;
    EXPECT_TRUE(animales->DesdefrmCarga_Eventos);
    EXPECT_TRUE(animales->cmdEventos->isHidden());
  });
  carga.cmdGeneralAnimales_Click();
  EXPECT_TRUE(lista);
  // Closing the list without choosing leaves entry on its animal.
  EXPECT_EQ(carga.RP->text(), "10");
}

// An animal with one event of each kind but sale and death, without
// information, with the first code of each table and with a code of the
// farm's own of the longest name: every heading, name and value shows whole in the history and in the history grid of event entry.
TEST_F(VentanaEventos, EveryKindOfEventShowsItsTextsWhole) {
  Animal_De(QStringLiteral("10"), 1500);
  // Codes of the farm's own with names as long as they may be, in wide letters.
  for (int tabla = 1; tabla <= 25; ++tabla)
    Ejecutar(QStringLiteral("INSERT INTO Tablas (Tabla, Codigo, Descripcion, Descrip_Abreviada) VALUES (?, 99, ?, ?)"),
             {tabla, QStringLiteral("INDICACIÓN ESPECIAL WWWWWWWWWW"), QStringLiteral("WWWWWWWWWW")});
  // The catalogues were loaded in SetUp, before these codes existed, so they are loaded again.
  Cargar_Catalogos();
  // Five days are taken off before each event, so the 11 kinds with 3 codes each make 33 events on
  // different dates, from 695 to 535 days ago.
  int dias = 700;
  for (int cod : {0, 15, 2, 3, 4, 5, 11, 12, 10, 13, 17})
    for (int c : {0, 1, 99}) Agregar({QStringLiteral("10"), Hace(dias -= 5), cod, c, c, c, c, 0, cod == 0});
  Abrir(QStringLiteral("10"));
  ventana->resize(platform::TwipsToPixelsX(10000), platform::TwipsToPixelsY(9000));
  ventana->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ventana.get()));
  QStringList cortados;
  // Starting at 0 is harmless when the bar's minimum is higher, because the bar clamps the value
  // to its range.
  for (int paso = 0; paso <= ventana->Scroll_Eventos->maximum(); ++paso) {
    if (!ventana->Scroll_Eventos->isHidden()) ventana->Scroll_Eventos->setValue(paso);
    // A text stays on view over several scroll positions, so each description is noted only once.
    for (const auto& t : controls::FindClippedTexts(*ventana))
      if (!cortados.contains(controls::DescribeClippedTexts({t}))) cortados << controls::DescribeClippedTexts({t});
  }
  // The whole list is compared with an empty text, so a failure prints every cut text at once and
  // not just the first.
  EXPECT_EQ(cortados.join(u'\n').toStdString(), "");
  ventana.reset();
  frmCarga_Eventos carga;
  carga.show();
  carga.RP->setText(QStringLiteral("10"));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&carga));
  controls::FlexGrid& g = *carga.Grilla_Historia;
  // Keeps the loops below from passing on a grid that holds no history.
  ASSERT_GT(g.Rows(), 20);
  QStringList historia;
  for (int top = 1; top < g.Rows(); ++top)
    for (int left = 0; left < 3; ++left) {
      // Every row takes a turn at the top with each of the first three columns at the left, since
      // only the cells on view can be examined.
      g.setTopRow(top);
      g.setLeftCol(left);
      for (const auto& t : controls::FindClippedTexts(carga))
        if (!historia.contains(controls::DescribeClippedTexts({t}))) historia << controls::DescribeClippedTexts({t});
    }
  // The widest column shows whole once scrolled to.
  EXPECT_TRUE(g.horizontalScrollBar()->isVisible());
  g.setLeftCol(2);
  EXPECT_TRUE(g.ColIsVisible(2));
  EXPECT_EQ(historia.join(u'\n').toStdString(), "");
}

// Shows the window for a look (run by hand with a display).
TEST_F(VentanaEventos, DISABLED_Show) {
  // The DISABLED_ prefix keeps this out of normal runs; it needs --gtest_also_run_disabled_tests.
  Animal_De(QStringLiteral("10"), 1500);
  Ejecutar(QStringLiteral("UPDATE Animales SET Nombre_Animal = 'Rosa', HBA_Animal = 555, RP_Madre = '77', "
                          "HBA_Padre = 1234"));
  Ejecutar(QStringLiteral("INSERT INTO Responsables (N_Entidad, N_Productor, N_Tambo, N_Responsable, "
                          "Nombre_Responsable) VALUES (1, 1, 1, 1, 'Juan Pérez')"));
  Agregar({QStringLiteral("10"), Hace(1000), 100, 0, 0, 0, 0, 0, false, 1});
  Agregar({QStringLiteral("10"), Hace(700), 0, 2, 1, 1, 0, 0, true, 0, QStringLiteral("??")});
  // These 16 services fall 650 to 350 days ago, all before the calving of 300 days ago, so there
  // are grey rows and enough of them to scroll.
  for (int i = 0; i < 16; ++i) Agregar({QStringLiteral("10"), Hace(650 - 20 * i), 2, 0, 0, 0, 0, 4321});
  Agregar({QStringLiteral("10"), Hace(300), 0, 1, 1, 1, 0, 0, true});
  Agregar({QStringLiteral("10"), Hace(250), 2, 0, 0, 0, 0, 4321});
  Agregar({QStringLiteral("10"), Hace(200), 5, 4});
  Ejecutar(QStringLiteral("UPDATE Eventos SET N_Responsable = 1"));
  Abrir(QStringLiteral("10"));
  ventana->show();
  ventana->resize(ventana->width(), 560);
  // The condition is never true, so the window stays up for the full 600000 ms, ten minutes.
  testing_support::WaitUntil([] { return false; }, 600000);
}

}  // namespace
