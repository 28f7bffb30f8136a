// The run of a fixed report: the chain's dispatch, the end of the run on
// every way out (also after a run-time error), the scope of the report and
// its header lines, and the texts of the cells.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>
#include <QWidget>

#include "common/controls/flex_grid.h"
#include "common/controls/screen_pointer.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_format.h"
#include "corvanel/model/CCConsulta.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/reports/corrida_listado.h"
#include "corvanel/reports/fixed/celdas_listado.h"
#include "corvanel/reports/fixed/listados_fijos.h"
#include "corvanel/reports/fixed/marco_listado.h"
#include "corvanel/reports/frmListado_Fijo.h"
#include "corvanel/reports/frmML_Abrir_Listado.h"
#include "tests/corvanel/reports/fixed/listados_prueba.h"

namespace {

using namespace Listados_Fijos;
using prueba_listados::Listados;

// Counts hidden viewers as well, because topLevelWidgets lists windows whether or not they are
// shown. A result of 0 therefore means the windows were destroyed, not merely closed from view.
int Visores_Abiertos() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<frmListado_Fijo*>(w) || qobject_cast<frmML_Abrir_Listado*>(w)) ++n;
  return n;
}

class MarcoListado : public Listados {
 protected:
  void SetUp() override {
    Listados::SetUp();
    Tambo_Con();
    Animal(QStringLiteral("10"));
    Arbol();
    // A date other than today serves as a marker: a run that builds nothing must leave it as it
    // is, while one that got as far as opening the farm leaves today's date in its place.
    ObjetoDatoGlobal->setFecha(vb::DateSerial(2020, 6, 1));
  }
  // The state every way out must leave behind: window enabled, arrow pointer, no viewer alive.
  // Call it after the run has returned, since inside the run's callback the window is still locked
  // and the pointer is the wait cursor.
  void Esperar_Fin(QWidget& principal) {
    EXPECT_TRUE(principal.isEnabled());
    EXPECT_EQ(controls::ScreenPointer(), Qt::ArrowCursor);
    EXPECT_EQ(Visores_Abiertos(), 0);
  }
  QWidget principal_;
};

TEST_F(MarcoListado, KeysOfOtherLinksBuildNothingHereAndUnlockTheMainWindow) {
  testing_support::ScriptedDialogs cuadros;
  // The first two differ from the valid key VacasTacto only in case and in a trailing space, so
  // the dispatch has to compare keys exactly, without folding or trimming.
  for (const char* clave : {"vacastacto", "VacasTacto ", "vacasrepetidoras", "ProduccionExtendido", ""}) {
    Generar_Listado_Fijo(QString::fromUtf8(clave), &principal_);
    Esperar_Fin(principal_);
    EXPECT_EQ(ObjetoDatoGlobal->Fecha(), vb::DateSerial(2020, 6, 1)) << clave;
  }
  EXPECT_TRUE(cuadros.Seen().empty());
}

TEST_F(MarcoListado, ACancelledDialogLeavesTheTreesDateAndUnlocks) {
  Usar_Programa_Para = 1;
  bool visto = false;
  // The shot is queued before the report starts because the call below does not return while the
  // modal dialog is open; the dialog's own event loop fires it. The flag proves that a dialog was
  // really there to cancel, as the other checks would also hold if none had appeared.
  QTimer::singleShot(20, [&] {
    if (auto* d = qobject_cast<frmML_Abrir_Listado*>(QApplication::activeModalWidget())) {
      visto = true;
      d->cmdCancelar_Click();
    }
  });
  Generar_Listado_Fijo(QStringLiteral("VacasTacto"), &principal_);
  EXPECT_TRUE(visto);
  Esperar_Fin(principal_);
  EXPECT_EQ(ObjetoDatoGlobal->Fecha(), vb::DateSerial(2020, 6, 1));
}

TEST_F(MarcoListado, TheMainWindowIsLockedWhileTheReportRuns) {
  bool bloqueada = false;
  Qt::CursorShape puntero = Qt::ArrowCursor;
  // Both values are sampled inside the callback, as the lock and the wait cursor are already
  // undone when Ejecutar_Listado returns.
  Ejecutar_Listado(&principal_, [&](Corrida_Listado&) {
    bloqueada = !principal_.isEnabled();
    puntero = controls::ScreenPointer();
  });
  EXPECT_TRUE(bloqueada);
  EXPECT_EQ(puntero, Qt::WaitCursor);
  Esperar_Fin(principal_);
}

// A run-time error in the middle of a report ends the run in order, then
// is shown and logged as an unexpected error; the program carries on.
TEST_F(MarcoListado, AnErrorMidwayEndsTheRunAndIsReported) {
  testing_support::ScriptedDialogs cuadros;
  cuadros.Expect(platform::DialogKind::MessageBox, QStringLiteral("Número de error: 567"), vb::vbOK);
  bool visorCreado = false;
  const bool bien = Ejecutar_Listado(&principal_, [&](Corrida_Listado& corrida) {
    corrida.Visor().Nombre = QStringLiteral("Prueba");
    // A failed ASSERT leaves only this lambda, not the test; visorCreado then stays false and the
    // check after the run fails too.
    ASSERT_TRUE(Abrir_Tambo(corrida, true));
    corrida.Visor().grdListado()->setRows(3);
    // Being a window is what makes the viewer count in Visores_Abiertos, so the later 0 shows that
    // it was destroyed and not that it never existed.
    visorCreado = corrida.Visor().isWindow();
    auto consulta = Consulta_Tambo(corrida);
    consulta->AgregarAtributoConsulta(QStringLiteral("RP"));
    consulta->Consultar();
    consulta->AgregarAtributoConsulta(QStringLiteral("No_Existe"));
  });
  EXPECT_FALSE(bien);
  EXPECT_TRUE(visorCreado);
  EXPECT_EQ(cuadros.Remaining(), 0);
  Esperar_Fin(principal_);
  // Exactly one entry: the error must not be logged again on its way out of the run.
  EXPECT_EQ(Registros(20000).size(), 1);
  EXPECT_TRUE(Registros(20000).value(0).startsWith(QStringLiteral("Error Nro. 567")));
  // The tree's date is today's, as the run set it.
  EXPECT_EQ(ObjetoDatoGlobal->Fecha(), vb::Today());
}

TEST_F(MarcoListado, AFarmNotYetRegisteredTodayShowsTheSearchMessageAndNoViewer) {
  // The update has no WHERE, so each farm gets a registration date far in the future. SetUp had
  // already run Arbol with the old date, hence the second call.
  Ejecutar(QStringLiteral("UPDATE Tambos SET Fecha_Alta = ?"), {QStringLiteral("2999-01-01")});
  Arbol();
  testing_support::ScriptedDialogs cuadros;
  cuadros.Expect(platform::DialogKind::MessageBox, QStringLiteral("El tambo 1 no existía a la fecha "), vb::vbOK);
  Generar_Listado_Fijo(QStringLiteral("VacasTacto"), &principal_);
  EXPECT_EQ(cuadros.Remaining(), 0);
  Esperar_Fin(principal_);
}

TEST_F(MarcoListado, TheScopeAndTheCommonHeaderLinesComeBeforeTheGrid) {
  // The results are copied out of the callback because the viewer does not outlive the run. The
  // empty optional and the -1 are values the checks reject, so a callback that never ran cannot
  // pass.
  std::optional<Ambito_Tambo> ambito;
  int tambo = -1;
  QStringList lineas;
  std::vector<int> x;
  Ejecutar_Listado(&principal_, [&](Corrida_Listado& corrida) {
    corrida.Visor().Nombre = QStringLiteral("Informe");
    ambito = Abrir_Tambo(corrida, true);
    tambo = corrida.Visor().N_Tambo;
    for (int i = 0; i <= 4; ++i) {
      lineas << corrida.Visor().Encabezado(i)->Texto();
      x.push_back(corrida.Visor().Encabezado(i)->X());
    }
  });
  // ASSERT, since the next line dereferences the optional.
  ASSERT_TRUE(ambito);
  EXPECT_FALSE(ambito->Loteo);
  EXPECT_EQ(tambo, 1);
  EXPECT_EQ(lineas, (QStringList{QStringLiteral("Informe"), QStringLiteral("Tambo: 001 - 0001 - 01"),
                                 QStringLiteral("Establecimiento: El Tambo"), QStringLiteral("Productor: Productor"),
                                 QStringLiteral("Fecha de emision: ") + vb::ShortDateText(vb::Today())}));
  EXPECT_EQ(x, (std::vector<int>{-1, 0, 0, 0, 6500}));
}

TEST(CeldasListado, EachKindWritesItsText) {
  testing_support::FixedShortDatePattern patron(QStringLiteral("dd/MM/yyyy"));
  Formato_Fecha_Corta = QStringLiteral("dd/MM/yyyy");
  // The Argentine locale supplies the decimal comma expected below, as in 0,5 for 0.5.
  QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
  struct Caso {
    Celda tipo;
    QVariant valor;
    const char* texto;
  };
  const vb::Date dia = vb::DateSerial(2026, 3, 5);
  // Only positive numbers are written: 0 and -1 both give an empty cell, as do an empty date and
  // an invalid QVariant. The amounts 0.5 and 12.25 are exact in binary, so no rounding digits can
  // reach the text.
  for (const Caso& c : {Caso{Celda::Fecha, QVariant::fromValue(dia), "05/03/2026"},
                        Caso{Celda::Fecha, QVariant::fromValue(vb::Date()), ""},
                        Caso{Celda::Fecha, QVariant(), ""},
                        Caso{Celda::Entero, 12, "12"}, Caso{Celda::Entero, 0, ""}, Caso{Celda::Entero, -1, ""},
                        Caso{Celda::Importe, 0.5f, "0,5"}, Caso{Celda::Importe, 12.25f, "12,25"},
                        Caso{Celda::Importe, 0.0f, ""}, Caso{Celda::Importe, -1.0f, ""},
                        Caso{Celda::Texto, QStringLiteral("A10"), "A10"}})
    EXPECT_EQ(Texto_Celda(c.tipo, c.valor), QString::fromUtf8(c.texto)) << c.texto;
  // The default locale is shared by the whole process, so it must not stay Argentine for the tests
  // that follow.
  QLocale::setDefault(QLocale::c());
}

// With Lote left out, the later columns close the gap: RP keeps index 0, Parto moves from 2 to 1,
// and Lote is reported as -1, which callers must not use as a grid column. The titles take row 0,
// so the first added row is row 1.
TEST(CeldasListado, TheColumnTableLeavesOutColumnsWhoseConditionFails) {
  Tabla_Columnas t;
  t.Agregar(QStringLiteral("RP"), QStringLiteral("RP"))
      .Agregar(QStringLiteral("Lote"), QStringLiteral("Lote"), Celda::Texto, false)
      .Agregar(QStringLiteral("Parto"), QStringLiteral("FechaÚltimoParto"), Celda::Fecha);
  controls::FlexGrid g;
  t.Escribir_Titulos(g);
  EXPECT_EQ(g.Rows(), 1);
  EXPECT_EQ(g.Cols(), 2);
  EXPECT_EQ(g.TextMatrix(0, 1), QStringLiteral("Parto"));
  EXPECT_EQ(t.Indice(QStringLiteral("Lote")), -1);
  Agregar_Fila(g, {QStringLiteral("9"), QString()});
  EXPECT_EQ(g.Rows(), 2);
  EXPECT_EQ(g.TextMatrix(1, 0), QStringLiteral("9"));
}

}  // namespace
