// The run of a user-defined report over a small real farm.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "common/controls/flex_grid.h"
#include "common/platform/vb_values.h"
#include "corvanel/reports/frmListado_Fijo.h"
#include "corvanel/reports/generar_listado_personal.h"
#include "test_support.h"
#include "tests/corvanel/reports/listados_personales_prueba.h"

namespace {

using testing_support::ScriptedDialogs;
using Kind = platform::DialogKind;

// Runs a stored report through Listado_Personal::Generar and checks either what the modal viewer
// showed or which message box ended the run before a viewer opened. Each test stores a definition,
// calls the fixture's own Generar and compares the Visto it returns; a timer in there reads and
// closes the viewer while the call under test is still waiting on it. The menu widget handed to
// the run has to be enabled again afterwards, whether a viewer opened or a message ended the run.
class GenerarListado : public prueba_personales::Personales {
 protected:
  void SetUp() override {
    Personales::SetUp();
    // A global that outlives the fixture: without the restore in TearDown, later tests in the same
    // process would run with 4.
    antes_ = Usar_Programa_Para;
    Usar_Programa_Para = 4;  // one farm: the farm dialog accepts by itself
  }
  void TearDown() override {
    Usar_Programa_Para = antes_;
    Personales::TearDown();
  }

  // What the viewer held when it came on screen.
  struct Visto {
    // While this is false the viewer was never found, and the other members are just their
    // defaults.
    bool mostrado = false;
    QStringList encabezados;
    int filas = 0;
    QList<qint32> ids;
    bool menuHabilitado = true;
  };
  // The run returns only once the viewer is closed, so the reading is done by a timer that fires
  // from the viewer's own event loop every 10 ms.
  Visto Generar(qint32 n) {
    Visto v;
    QTimer espera;
    espera.setInterval(10);
    QObject::connect(&espera, &QTimer::timeout, [&] {
      auto* visor = qobject_cast<frmListado_Fijo*>(QApplication::activeModalWidget());
      // No modal window yet, or one of another class such as a message box: the timer keeps
      // ticking.
      if (!visor) return;
      // Stopped before anything else, so that events handled during the close cannot bring a
      // second reading.
      espera.stop();
      v.mostrado = true;
      controls::FlexGrid& g = *visor->grdListado();
      for (int c = 0; c < g.Cols(); ++c) {
        v.encabezados << g.TextMatrix(0, c);
        // Grid columns count from 0 and IdCampos from 1, so grid column 0 takes its id from
        // IdCampos(1).
        v.ids << visor->IdCampos(c + 1);
      }
      v.filas = g.Rows();
      // Has to be read while the viewer is up; once Generar returns, the menu is expected to be
      // enabled again.
      v.menuHabilitado = menu_.isEnabled();
      visor->close();
    });
    espera.start();
    Listado_Personal::Generar(n, &menu_);
    return v;
  }
  static int Operaciones() { return vb::CLng(Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM Operaciones"))); }

  QWidget menu_;
  qint16 antes_ = 1;
};

TEST_F(GenerarListado, FillsTheViewerAndHandsItTheColumnIds) {
  Ejecutar(QStringLiteral("INSERT INTO ListadosPersonales (N_listado, Nombre, Atrib_Nombre_Fuente, Atrib_Tamano) "
                          "VALUES (3, 'Rodeo', 'MS Sans Serif', 8.25)"));
  const char* campos[] = {"RP", "Nombre", "FechaNacimiento"};
  // Ids with gaps, unlike the positions 1, 2, 3, so a viewer given positions instead of ids would
  // fail.
  const int ids[] = {7, 9, 12};
  for (int i = 0; i < 3; ++i)
    Ejecutar(QStringLiteral("INSERT INTO ListadosPersonalesCampos (Id, N_listado, Posicion, NombreCampo, "
                            "EtiquetaColumna, Tipo, TipoOpciones, ValorNulo) VALUES (?, 3, ?, ?, ?, ?, 0, '')"),
             {ids[i], i + 1, QLatin1String(campos[i]), QStringLiteral("E%1").arg(i), i == 2 ? 3 : 2});
  // The three blank condition rows that LP::Guardar would have written; this report is inserted by
  // hand.
  for (int k = 1; k <= 3; ++k)
    Ejecutar(QStringLiteral("INSERT INTO ListadosPersonalesExpresionesFiltro (N_listado, Situacion, Nombre_Tabla) "
                            "VALUES (3, ?, '')"),
             {k});
  CL_Rutinas::Abrir_Listados_Personales();
  const int antes = Operaciones();
  const Visto v = Generar(3);
  ASSERT_TRUE(v.mostrado);
  EXPECT_FALSE(v.menuHabilitado);
  EXPECT_EQ(v.encabezados, (QStringList{QStringLiteral("E0"), QStringLiteral("E1"), QStringLiteral("E2")}));
  EXPECT_EQ(v.ids, (QList<qint32>{7, 9, 12}));
  // Row 0 holds the headings, so three rows means two below them.
  EXPECT_EQ(v.filas, 3);
  EXPECT_TRUE(menu_.isEnabled());
  // Running a report must leave the number of rows in Operaciones unchanged.
  EXPECT_EQ(Operaciones(), antes);
  EXPECT_TRUE(Rs_Campos_Listado_Personal.IsNothing());
}

TEST_F(GenerarListado, AColumnOfARemovedFieldStopsBeforeTheQuery) {
  // Saving accepts a column whose field does not exist; the run is what notices it.
  const qint32 n = Guardar(QStringLiteral("Viejo"), {QStringLiteral("RP"), QStringLiteral("Borrado")});
  Visto v;
  {
    ScriptedDialogs s;
    s.Expect(Kind::MessageBox, QStringLiteral("El atributo Borrado no existe"), vb::vbOK);
    v = Generar(n);
  }
  EXPECT_FALSE(v.mostrado);
  EXPECT_TRUE(menu_.isEnabled());
  // Null only when no override cursor is left on Qt's stack, so a wait cursor may not survive the
  // early stop.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(GenerarListado, AConditionOfARemovedFieldStopsToo) {
  // Both columns exist here, so the message can only come from the condition.
  const qint32 n = Guardar(QStringLiteral("Filtro viejo"), {QStringLiteral("RP"), QStringLiteral("Nombre")},
                           [](Listados_Personales::Definicion& d) {
                             d.Condiciones[0].Nombre_Tabla = QStringLiteral("Animales");
                             d.Condiciones[0].Nombre_Campo_1 = QStringLiteral("Borrado");
                             d.Condiciones[0].Operador = QStringLiteral("=");
                             d.Condiciones[0].Tipo_Elemento_2 = 1;
                           });
  ScriptedDialogs s;
  s.Expect(Kind::MessageBox, QStringLiteral("El atributo Borrado no existe"), vb::vbOK);
  EXPECT_FALSE(Generar(n).mostrado);
  EXPECT_TRUE(menu_.isEnabled());
}

TEST_F(GenerarListado, AReportWithoutColumnsOrRowEndsWithAMessage) {
  // Report 5 has its row but no columns, while 77 below has no row at all; each ends with its own
  // message.
  Ejecutar(QStringLiteral("INSERT INTO ListadosPersonales (N_listado, Nombre) VALUES (5, 'Vacío')"));
  CL_Rutinas::Abrir_Listados_Personales();
  {
    ScriptedDialogs s;
    s.Expect(Kind::MessageBox, QStringLiteral("No hay campos en el listado"), vb::vbOK);
    EXPECT_FALSE(Generar(5).mostrado);
  }
  {
    ScriptedDialogs s;
    s.Expect(Kind::MessageBox, QStringLiteral("No se encontró el listado"), vb::vbOK);
    EXPECT_FALSE(Generar(77).mostrado);
  }
  EXPECT_TRUE(menu_.isEnabled());
}

}  // namespace
