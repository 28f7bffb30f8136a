// The lotting window, its definition editor, the distribution view, the bar
// chart and the lot details.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <memory>

#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/lots/Grafico_Barras.h"
#include "corvanel/lots/Lote.h"
#include "corvanel/lots/Loteo.h"
#include "corvanel/lots/frmDetalle_Lote.h"
#include "corvanel/lots/frmDistribucion_Loteo.h"
#include "corvanel/lots/frmLoteo.h"
#include "corvanel/lots/frmSeleccion_Reloteo.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/codigos_evento.h"
#include "focus_checks.h"
#include "loteo_prueba.h"
#include "test_support.h"

namespace {

using prueba_rebano::Ev;
using prueba_rebano::Hace;
using prueba_rebano::Valor;
using testing_support::ScriptedDialogs;

// Acts on the windows a command shows modally: the re-lotting choice is
// answered with the button named `boton` (closed when empty) and each
// distribution view is noted and closed.
class Ventanas_Modales {
 public:
  // Opening a modal window blocks the test inside the click that caused it, so the answers come
  // from a 10 ms timer that keeps firing in the modal window's own event loop. An instance must
  // therefore exist before the click and outlive it.
  explicit Ventanas_Modales(QString boton = {}) : boton_(std::move(boton)) {
    QObject::connect(&reloj_, &QTimer::timeout, [this] { Revisar(); });
    reloj_.start(10);
  }
  // Values are copied out of the view while it is still open, so a test can check them after the
  // window has gone.
  struct Vista {
    QString titulo;
    bool remplazado, terminado, actual;
    int animales;
  };
  QStringList reloteos;
  std::vector<Vista> vistas;

 private:
  // Handles at most one window per tick. It returns straight after acting, because a click or
  // close may destroy widgets that the list from allWidgets() still points to.
  void Revisar() {
    for (QWidget* w : QApplication::allWidgets()) {
      if (!w->isWindow() || !w->isVisible()) continue;
      if (auto* e = qobject_cast<frmSeleccion_Reloteo*>(w)) {
        reloteos << e->lblMensaje->text();
        if (boton_.isEmpty()) e->close();
        else e->findChild<Corvanelo::CommandButton*>(boton_)->click();
        return;
      }
      // The entry is recorded before reject(), while the view still holds its values.
      if (auto* v = qobject_cast<frmDistribucion_Loteo*>(w)) {
        vistas.push_back({v->windowTitle(), v->LoteoRemplazado, v->MensajeLoteoTerminado, v->MuestraLoteoActual,
                          v->Cantidad_Animales()});
        v->reject();
        return;
      }
    }
  }
  QString boton_;
  QTimer reloj_;
};

class VentanaLoteo : public prueba_loteo::Loteo {
 protected:
  // Three cows, the definition stored and current, and a last lotting
  // `dias` days ago into column 1.
  void Rodeo(int dias) {
    // The animals and A's calving are written before Abrir_Todo(), and the definition is saved
    // after it because Guardar is handed Rs_Tambos.
    for (const char* rp : {"A", "B", "C"}) Animal_De(QString::fromLatin1(rp), 1500);
    Agregar(Ev{QStringLiteral("A"), Hace(100), Codigo_Evento::Parto, 0, 0, 0, 0, 0, true, 1});
    Abrir_Todo();
    loteo::Definiciones_Loteo definiciones(Base_Datos, 1, 1, 1);
    ASSERT_TRUE(definiciones.Guardar(Pantalla(), Rs_Tambos));
    // Starting from column 1 makes the outcome readable in the tests: a new lotting must move to
    // column 2, while a redone one stays on column 1.
    Ejecutar(QStringLiteral("UPDATE Tambos SET Fecha_Ultimo_Loteo = ?, Lote_animales_Actual = 1, Actualizar_loteo = 0"),
             {Valor(Hace(dias))});
    // 'viejo' is a marker. If it is still in Lote_1 after a run, that column was not written.
    Ejecutar(QStringLiteral("UPDATE Animales SET Lote_1 = 'viejo'"));
    // The updates above went straight to the database, so the tambos are opened again before a
    // window uses them.
    CL_Rutinas::Abrir_Tambos();
  }
};

// The cases sit on the edges of the rule. At 0 days the lotting is redone without asking, at 1 and
// 6 days the re-lotting choice appears, at 7 days a new lotting runs unasked, and a last date
// lying in the future (-1) brings up the date question first.
TEST_F(VentanaLoteo, DaysSinceTheLastLottingDecideWhatALottingDoes) {
  struct Caso {
    int dias;
    const char* boton;        // answer to the re-lotting choice
    const char* pregunta;     // start of its message, empty when not asked
    bool preguntaFecha;       // the date question (answered No)
    int columna;              // current column afterwards; 0: nothing stored
    bool remplazado;
  } casos[] = {
      {0, "", "", false, 1, true},
      {1, "cmdCancelar", "Ha pasado solo 1 día ", false, 0, false},
      {6, "cmdNuevo", "Han pasado solo 6 días ", false, 2, false},
      {6, "cmdReloteo", "Han pasado solo 6 días ", false, 1, true},
      {7, "", "", false, 2, false},
      {-1, "", "", true, 0, false},
  };
  // All cases share one database, so the previous pass's events, animals and definitions are
  // deleted before Rodeo adds A, B and C again. The Tambos row is kept, and Rodeo overwrites its
  // date, column and update flag.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.dias);
    Ejecutar(QStringLiteral("DELETE FROM Eventos"));
    Ejecutar(QStringLiteral("DELETE FROM Animales"));
    Ejecutar(QStringLiteral("DELETE FROM Loteos"));
    Rodeo(c.dias);
    // Message boxes are answered by this script and real windows by Ventanas_Modales below. Both
    // have to be in place before the button is clicked.
    ScriptedDialogs cuadros;
    if (c.preguntaFecha) {
      cuadros.Expect(platform::DialogKind::MessageBox, QStringLiteral("La fecha registrada del último loteo es "), vb::vbNo);
      cuadros.Expect(platform::DialogKind::MessageBox, QStringLiteral("No se realizó nada"), vb::vbOK);
    }
    Ventanas_Modales modales(QString::fromLatin1(c.boton));
    frmLoteo ventana;
    ventana.show();
    // The caption already offers redoing when the last lotting is dated today, before anything has
    // been run.
    EXPECT_EQ(ventana.cmdHacerLoteo->text(), c.dias == 0 ? QStringLiteral("Re&hacer loteo") : QStringLiteral("&Hacer loteo"));
    ASSERT_TRUE(ventana.cmdHacerLoteo->isEnabled());
    ventana.cmdHacerLoteo->click();
    // An empty pregunta starts with the terminating zero, so *c.pregunta is false and no
    // re-lotting choice may have appeared.
    EXPECT_EQ(modales.reloteos.size(), *c.pregunta ? 1 : 0);
    if (*c.pregunta) {
      EXPECT_TRUE(modales.reloteos.value(0).startsWith(QString::fromUtf8(c.pregunta)));
    }
    // Cancelling the choice or answering No to the date question must leave no trace: the date is
    // the seeded one, A still has the marker, and the window does not report a lotting.
    if (c.columna == 0) {
      EXPECT_TRUE(modales.vistas.empty());
      EXPECT_EQ(Fecha_Tambo("Fecha_Ultimo_Loteo"), Hace(c.dias).toString(Qt::ISODate));
      EXPECT_EQ(Lote(QStringLiteral("A"), 1), QStringLiteral("viejo"));
      EXPECT_FALSE(ventana.Loteo_Realizado());
    } else {
      ASSERT_EQ(modales.vistas.size(), 1u);
      EXPECT_EQ(modales.vistas[0].titulo, QStringLiteral("Resumen"));
      EXPECT_EQ(modales.vistas[0].remplazado, c.remplazado);
      EXPECT_TRUE(modales.vistas[0].terminado && modales.vistas[0].actual);
      EXPECT_EQ(modales.vistas[0].animales, 3);
      EXPECT_EQ(Campo_Tambo("Lote_animales_Actual").toInt(), c.columna);
      // For column 1 this also proves that the redone lotting overwrote 'viejo'.
      EXPECT_EQ(Lote(QStringLiteral("A"), c.columna), QStringLiteral("Primeras"));
      EXPECT_EQ(Fecha_Tambo("Fecha_Ultimo_Loteo"), prueba_loteo::kHoy.toString(Qt::ISODate));
      // The run has just set the last date to today, so the caption has to switch without the
      // window being reopened.
      EXPECT_EQ(ventana.cmdHacerLoteo->text(), QStringLiteral("Re&hacer loteo"));
    }
    ventana.close();
  }
  // Checked once after all cases: neither the completed nor the abandoned lottings add a row to
  // Operaciones.
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Operaciones")).toInt(), 0);
}

TEST_F(VentanaLoteo, ClosingReopensTheAnimalsAndReloadsTheTreeOnlyAfterALotting) {
  // Ten days is past the range in which the window asks, so the click goes directly to the lotting
  // and only the distribution view has to be closed.
  Rodeo(10);
  // The pass without a lotting goes first, while the database is still as Rodeo left it.
  for (bool lotear : {false, true}) {
    SCOPED_TRACE(lotear);
    Ventanas_Modales modales;
    frmLoteo ventana;
    ventana.show();
    if (lotear) ventana.cmdHacerLoteo->click();
    // The tree is marked as loaded and Rs_Animales is pushed past its last row. Closing after a
    // lotting must undo both: Eof turns false because the animals were reopened, and the loaded
    // flag turns false. Without a lotting both stay as set here.
    ASSERT_TRUE(ObjetoDatoGlobal->SeleccionarTambo(1, 1, 1));
    ObjetoDatoGlobal->setHay_Tambos_Cargados(true);
    Rs_Animales.MoveLast();
    Rs_Animales.MoveNext();
    ventana.cmdCerrar->click();
    EXPECT_EQ(Rs_Animales.Eof(), !lotear);
    EXPECT_EQ(ObjetoDatoGlobal->Hay_Tambos_Cargados(), !lotear);
  }
}

// The lot editor destroyed while one of its fields has the focus: the
// focus leaving it no longer reaches its handler.
TEST_F(VentanaLoteo, TheLotEditorDestroyedWithTheFocusInsideLeavesItsFocusHandlerOut) {
  Abrir_Todo();
  // The global qualifier is needed because the fixture's base class is also called Loteo, and
  // inside the test the bare name would mean that one.
  auto editor = std::make_unique<::Loteo>();
  editor->show();
  editor->activateWindow();
  // Qt gives keyboard focus only to widgets in the active window, so focusing a field before
  // activation would not take effect yet.
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
  QLineEdit* campo = nullptr;
  // Keeps the first line edit that can take the focus. A hidden or disabled one would make the
  // later wait for hasFocus() fail.
  for (QLineEdit* c : editor->findChildren<QLineEdit*>())
    if (!campo && c->isVisible() && c->isEnabled()) campo = c;
  ASSERT_NE(campo, nullptr);
  campo->setFocus();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return campo->hasFocus(); }));
  // The helper gets the raw pointer to observe and a callback that does the destroying, so the
  // unique_ptr keeps ownership until reset() runs inside it.
  const testing_support::FocusAtDestruction foco =
      testing_support::DestroyWithFocus(editor.get(), [&] { editor.reset(); });
  // Focus has to have really left the field during destruction, otherwise the next check would
  // pass without having tested anything.
  EXPECT_TRUE(foco.focusLeft);
  EXPECT_FALSE(foco.stillListening);
}

TEST_F(VentanaLoteo, AFarmWithoutDefinitionsStartsEmpty) {
  Abrir_Todo();
  frmLoteo ventana;
  ventana.show();
  EXPECT_EQ(ventana.lblUltimoLoteo->text(), QStringLiteral("No hay loteos realizados hasta el momento"));
  // isHidden() is true only when the widget itself was hidden, whereas a false isVisible() could
  // also come from a parent that is not shown.
  EXPECT_TRUE(ventana.cmdDeshacerCambios->isHidden());
  EXPECT_TRUE(ventana.cmdCargarDefinicion->isHidden());
  EXPECT_FALSE(ventana.cmdDistribucionActual->isEnabled());
  // Row "1" with every criterion on and no bounds, no remaining lot: incomplete.
  EXPECT_FALSE(ventana.cmdHacerLoteo->isEnabled());
  EXPECT_FALSE(ventana.cmdProbarDistribucion->isEnabled());
}

TEST_F(VentanaLoteo, ANewRowTakesTheRemainingLotsNumber) {
  Abrir_Todo();
  ::Loteo editor;
  // The editor begins with a single row named "1". While the remaining lot has no name, a new row
  // simply takes the next number.
  EXPECT_EQ(editor.filas_[0]->Id_Lote(), QStringLiteral("1"));
  editor.Agregar_Lote();
  EXPECT_EQ(editor.filas_[1]->Id_Lote(), QStringLiteral("2"));
  // Once the remaining lot is "3", the added row takes that 3 and the remaining lot moves on to 4,
  // so the two never share a name.
  editor.txtIdLoteRestante->setText(QStringLiteral("3"));
  editor.Agregar_Lote();
  EXPECT_EQ(editor.filas_[2]->Id_Lote(), QStringLiteral("3"));
  EXPECT_EQ(editor.txtIdLoteRestante->text(), QStringLiteral("4"));

  // A deleted row comes back with what it held.
  editor.filas_[2]->setId_Lote(QStringLiteral("Altas"));
  // Deleting takes the row out of use but does not reset it, which is why the next Agregar_Lote()
  // shows "Altas" again instead of a fresh number.
  editor.cmdEliminarLote[2]->click();
  EXPECT_FALSE(editor.En_Uso(2));
  editor.Agregar_Lote();
  EXPECT_EQ(editor.filas_[2]->Id_Lote(), QStringLiteral("Altas"));
}

TEST_F(VentanaLoteo, RepeatedAndReservedNamesAreRefused) {
  Abrir_Todo();
  ::Loteo editor;
  editor.Agregar_Lote();
  // Three criteria are switched off and the calving count gets the bounds 1 to 2, so both rows are
  // complete and only their names can be refused. The type is written ::Lote because the fixture
  // has a method called Lote.
  for (::Lote* f : editor.filas_) {
    f->setDias_Lactancia_SiNo(false);
    f->setProduccion_SiNo(false);
    f->setEstado_Reproductivo_SiNo(false);
    f->setCantidad_Partos_Desde(1);
    f->setCantidad_Partos_Hasta(2);
  }
  // The names differ only in case and still count as repeated.
  editor.filas_[0]->setId_Lote(QStringLiteral("Lote a"));
  editor.filas_[1]->setId_Lote(QStringLiteral("LOTE A"));
  editor.txtIdLoteRestante->setText(QStringLiteral("R"));
  // Without the argument, the check looks past the repeated name and shows no box. The same rows
  // are refused below when true is passed.
  EXPECT_FALSE(editor.Falta_Ingresar_Datos());
  {
    // This script lives in its own block so that it is finished before the second one is created.
    ScriptedDialogs cuadros;
    cuadros.Expect(platform::DialogKind::MessageBox,
                   QStringLiteral("La identificación de lote LOTE A está repetida, por favor cambie alguna"), vb::vbOK);
    EXPECT_TRUE(editor.Falta_Ingresar_Datos(true));
  }
  // Renaming the row also removes the repetition, so the check gets as far as the reserved names.
  editor.filas_[1]->setId_Lote(QStringLiteral("secas"));
  ScriptedDialogs cuadros;
  cuadros.Expect(platform::DialogKind::MessageBox,
                 QStringLiteral("La identificación de lote secas no es un nombre de lote permitido"), vb::vbOK);
  EXPECT_TRUE(editor.Falta_Ingresar_Datos(true));
}

TEST_F(VentanaLoteo, AProductionBoundAbove100IsRefusedWhenLeft) {
  Abrir_Todo();
  // Tambo_Lleva_Produccion is global. The old value is put back after the inner block, when the
  // row that was built under the changed setting has already been destroyed.
  const bool antes = Tambo_Lleva_Produccion;
  Tambo_Lleva_Produccion = true;
  {
    QWidget ventana;
    ::Lote fila(&ventana);
    ventana.show();
    ventana.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ventana));
    // Confirms that the production fields are on screen, since a hidden field could not take the
    // focus or the keys.
    ASSERT_TRUE(fila.chkProducción->isVisible());
    fila.txtProducciónDesde->setFocus();
    QTest::keyClicks(fila.txtProducciónDesde, QStringLiteral("150"));
    // All three digits are accepted while typing. The bound is judged only when the field is left.
    EXPECT_EQ(fila.txtProducciónDesde->text(), QStringLiteral("150"));
    ScriptedDialogs cuadros;
    cuadros.Expect(platform::DialogKind::MessageBox, QStringLiteral("El valor es demasiado alto"), vb::vbOK);
    // Moving to the other field is what triggers the check. The box may come from a later event,
    // so the test waits for the script to be used up and then for pending focus checks before
    // looking at the focus.
    fila.txtProducciónHasta->setFocus();
    ASSERT_TRUE(testing_support::WaitUntil([&] { return cuadros.Remaining() == 0; }));
    ASSERT_TRUE(testing_support::WaitForFocusChecks(*fila.txtProducciónHasta->window()));
    // The refused field gets the focus back with its whole text selected, so typing replaces the
    // 150.
    EXPECT_TRUE(fila.txtProducciónDesde->hasFocus());
    EXPECT_EQ(fila.txtProducciónDesde->selectedText(), QStringLiteral("150"));
  }
  Tambo_Lleva_Produccion = antes;
}

TEST_F(VentanaLoteo, ChangeCountsReadAsTheViewWritesThem) {
  frmDistribucion_Loteo vista;
  vista.setCantidad_Animales(13);
  vista.setCantidad_Lotes(3);
  // Lot numbers and animal numbers in the setters start at 1, whereas the labels and bars checked
  // below are indexed from 0.
  for (int a = 1; a <= 3; ++a) vista.setId_Lote(a, QStringList{"A", "B", "C"}[a - 1]);
  // Animal 1 would go from C to A and animals 2 to 13 from A to C. That gives 1 animal in A, none
  // in B and 12 in C, and all 13 count as changes.
  vista.setLote(1, "A");
  vista.setLote_Actual(1, "C");
  for (int i = 2; i <= 13; ++i) {
    vista.setLote(i, "C");
    vista.setLote_Actual(i, "A");
  }
  vista.MostrarLoteo();
  EXPECT_EQ(vista.lblNro[0]->text(), QStringLiteral("1 animal"));
  // The two spaces before "animales" are part of the text the view writes. The singular and the
  // total have one.
  EXPECT_EQ(vista.lblNro[1]->text(), QStringLiteral("0  animales"));
  EXPECT_EQ(vista.lblNro[2]->text(), QStringLiteral("12  animales"));
  EXPECT_EQ(vista.lblCambio[0]->text(), QStringLiteral("pasaría al lote"));
  EXPECT_EQ(vista.lblTotalDeCambios->text(), QStringLiteral("Total de cambios: 13 animales"));
  EXPECT_EQ(vista.gbaBarras->CantidadValores(), 3);
  // Bar 1 stands for lot B, which has no animals, so it gets the default pointer, while the bar
  // for C invites a click.
  EXPECT_EQ(vista.gbaBarras->MousePointerBarra(1), 0);
  EXPECT_EQ(vista.gbaBarras->ToolTipTextBarra(2), QStringLiteral("Haga click para ver detalles del lote C"));
  // Showing the whole herd adds three bars after the definition's lots, taking the count from 3 to
  // 6, with Terneras last at index 5.
  vista.chkVerTodoElRodeo->setChecked(true);
  EXPECT_EQ(vista.gbaBarras->CantidadValores(), 6);
  EXPECT_EQ(vista.gbaBarras->Etiqueta(5), QStringLiteral("Terneras"));

  ScriptedDialogs cuadros;
  cuadros.Expect(platform::DialogKind::MessageBox, QStringLiteral("No hay animales para mostrar"), vb::vbOK);
  vista.VerDetalles_Barra(1);
}

TEST(Grafico_Barras, BarsOf600And1500And300Twips) {
  Grafico_Barras grafico;
  grafico.setCantidadValores(3);
  for (int i = 0; i < 3; ++i) grafico.setValorCantidad(i, QList<float>{4, 10, 2}[i]);
  // With 10 as the largest value, the heights work out at 150 twips per unit: 4 gives 600, 10
  // gives 1500 and 2 gives 300.
  EXPECT_DOUBLE_EQ(grafico.Barra(0).height(), 600);
  EXPECT_DOUBLE_EQ(grafico.Barra(1).height(), 1500);
  EXPECT_DOUBLE_EQ(grafico.Barra(2).height(), 300);
  // Bars stand on a common base line at 1770, so the bar of height 300 starts at 1470. Each bar is
  // 1550 to the right of the one before, the first at 480, which puts bar 2 at 3580.
  EXPECT_DOUBLE_EQ(grafico.Barra(2).bottom(), 1770);
  EXPECT_DOUBLE_EQ(grafico.Barra(2).left(), 2 * 1550 + 480);
}

TEST_F(VentanaLoteo, DetailsOpenByRpAndAHeaderClickTurnsTheOrder) {
  frmDetalle_Lote detalle;
  detalle.TipoMuestra = 2;
  detalle.MuestraLoteoActual = true;
  detalle.SinTodosLosDetalles = true;
  // Sorting as text would put "10" before "9", so this set tells a numeric order from a textual
  // one.
  const QStringList rps{"10", "9", "A1"};
  // Row 0 is the header, so three animals need four rows.
  detalle.grdDetallesLote->setRows(4);
  for (int r = 1; r <= 3; ++r) detalle.grdDetallesLote->setTextMatrix(r, 0, rps[r - 1]);
  detalle.MostrarDetalles();
  auto columna = [&] {
    QStringList t;
    for (int r = 1; r < detalle.grdDetallesLote->Rows(); ++r) t << detalle.grdDetallesLote->TextMatrix(r, 0);
    return t;
  };
  EXPECT_EQ(detalle.grdDetallesLote->TextMatrix(0, 1), QStringLiteral("Lote anterior"));
  // By number first: A1 is 1.
  EXPECT_EQ(columna(), (QStringList{"A1", "9", "10"}));
  // Each call reverses the previous direction: the first turns the opening ascending order into
  // descending, the second turns it back.
  detalle.Ordenar_Columna();
  EXPECT_EQ(columna(), (QStringList{"10", "9", "A1"}));
  detalle.Ordenar_Columna();
  EXPECT_EQ(columna(), (QStringList{"A1", "9", "10"}));
}

// Shows the window on a herd of 17 (CORVANEL_VER: "distribucion" opens the
// test distribution, "detalle" then the details of its first lot).
TEST_F(VentanaLoteo, DISABLED_Show) {
  testing_support::FixedShortDatePattern patron(QStringLiteral("dd/MM/yyyy"));
  Tambo_Lleva_Produccion = true;
  // These 14 plus the three that Rodeo adds make the herd of 17.
  for (int i = 0; i < 14; ++i) Animal_De(QStringLiteral("V%1").arg(i), 1500);
  // Only the even-numbered animals have calved, from 60 days ago for V0 to 300 days ago for V12,
  // with calving counts from 1 to 3, so the herd spreads over several lots.
  for (int i = 0; i < 14; i += 2)
    Agregar(Ev{QStringLiteral("V%1").arg(i), Hace(60 + 20 * i), Codigo_Evento::Parto, 0, 0, 0, 0, 0, true, 1 + i % 3});
  Rodeo(3);
  loteo::Pantalla_Loteo p = Pantalla();
  p.Lote_Preparto_SiNo = true;
  p.Id_Lote_Preparto = QStringLiteral("Pre-parto");
  p.Dias_Preparto = QStringLiteral("30");
  loteo::Fila_Lote f;
  f.Id_Lote = QStringLiteral("Altas");
  f.Dias_Lactancia_SiNo = f.Produccion_SiNo = true;
  f.Dias_Lactancia_Desde = 0;
  f.Dias_Lactancia_Hasta = 150;
  f.Produccion_Desde = 20;
  f.Produccion_Hasta = 60;
  // With operator Y a cow must meet both the lactation days and the production range to enter this
  // lot.
  f.Operador = QStringLiteral("Y");
  p.Filas.insert(p.Filas.begin(), f);
  loteo::Definiciones_Loteo definiciones(Base_Datos, 1, 1, 1);
  ASSERT_TRUE(definiciones.Guardar(p, Rs_Tambos));
  const QString ver = qEnvironmentVariable("CORVANEL_VER");
  frmLoteo ventana;
  ventana.move(0, 0);
  ventana.show();
  if (!ver.isEmpty()) {
    // The inner timer is set before the click because the click does not return until the modal
    // view is closed. The inner callback then runs inside that view's event loop, about 1.5
    // seconds later, and can open the details from there.
    QTimer::singleShot(500, &ventana, [&] {
      QTimer::singleShot(1500, &ventana, [&] {
        for (QWidget* w : QApplication::allWidgets()) {
          if (auto* v = qobject_cast<frmDistribucion_Loteo*>(w); v && v->isVisible() && ver == QLatin1String("detalle"))
            v->VerDetalles_Barra(2);
        }
      });
      ventana.cmdProbarDistribucion->click();
    });
  }
  // Keeps events running for ten minutes so that the windows can be used by hand.
  QTest::qWait(600000);
}

}  // namespace
