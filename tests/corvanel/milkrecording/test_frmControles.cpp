// The control list: old and recent controls, staff names, counts and
// analysis marks, the selection by the row's date, the one-year rule of the
// inconsistency check, deletion with its question, its errors and the data
// tree told, and the inconsistency check through the data tree.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/dao/pg_connection.h"
#include "common/platform/dialogs.h"
#include "common/platform/settings_store.h"
#include "common/platform/vb_datetime.h"
#include "corvanel/base/mlenguaje.h"
#include "corvanel/base/operaciones.h"
#include "corvanel/herd/textos_codigos.h"
#include "corvanel/herd/conjuntos_rodeo.h"
#include "corvanel/milkrecording/frmCarga_Produccion.h"
#include "corvanel/milkrecording/frmControles.h"
#include "corvanel/milkrecording/frmInconsistenciasCargaControl.h"
#include "corvanel/milkrecording/lista_controles.h"
#include "corvanel/model/CDObjeto.h"
#include "corvanel/model/objeto_datos.h"
#include "corvanel/registry/lista_registro.h"
#include "corvanel/shared/Impresion.h"
#include "tests/corvanel/base/conjuntos_prueba.h"
#include "tests/support/motor_prueba.h"

namespace {

using controls::FlexGrid;
using testing_support::ScriptedDialogs;

// Fills a test database with a farm's controls and production through SQL, opens the list on it
// and checks the grid, the buttons, the shared recordset and the tables left behind. The list is
// filled when it is built, so the rows must be stored first; what is written later shows only
// after a refill or a new opening. Windows that open modally are driven by timers started before
// the click that opens them, and message boxes by scripted answers. The clock stands still at 15
// May 2024, from which the age of each control is counted.
vb::Date F(int a, int m, int d) { return vb::Date::FromQDate(QDate(a, m, d)); }
QVariant V(int a, int m, int d) { return QVariant::fromValue(F(a, m, d)); }

TEST(ListaControles, ThirtySixMonthsAndOneYearRules) {
  // The cases stand in pairs around each limit. From 15 May 2024, 36 months back is 15 May 2021,
  // which is already old, while the 16th is not; one year back is 15 May 2023, which can still be
  // checked, while the 14th cannot. From 29 February 2024 both limits fall on 28 February, since
  // 2021 and 2023 have no 29th. A control dated after today can be checked.
  const struct {
    vb::Date fecha, hoy;
    bool antiguo, verificable;
  } casos[] = {
      {F(2021, 5, 15), F(2024, 5, 15), true, false},   {F(2021, 5, 16), F(2024, 5, 15), false, false},
      {F(2023, 5, 15), F(2024, 5, 15), false, true},   {F(2023, 5, 14), F(2024, 5, 15), false, false},
      {F(2021, 2, 28), F(2024, 2, 29), true, false},   {F(2021, 3, 1), F(2024, 2, 29), false, false},
      {F(2023, 2, 28), F(2024, 2, 29), false, true},   {F(2023, 2, 27), F(2024, 2, 29), false, false},
      {F(2021, 4, 30), F(2024, 4, 30), true, false},   {F(2024, 6, 1), F(2024, 5, 15), false, true},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(Lista_Controles::Es_Antiguo(c.fecha, c.hoy), c.antiguo) << vb::DateText(c.fecha).toStdString();
    EXPECT_EQ(Lista_Controles::Se_Puede_Verificar(c.fecha, c.hoy), c.verificable)
        << vb::DateText(c.fecha).toStdString();
  }
}

// Adds inspector 1, technician 2 and animals 10 and 11 to the base fixture. The defaults of
// Control and the rows of Produccion rely on these numbers and on farm 1, 1, 1.
class Controles : public prueba_conjuntos::Conjuntos {
 protected:
  void SetUp() override {
    Conjuntos::SetUp();
    Tambo_Corriente();
    Abrir_Organizacion();
    Ejecutar(QStringLiteral("INSERT INTO Inspectores (N_Inspector, Nombre_Insp) VALUES (1, 'Pérez')"));
    Ejecutar(QStringLiteral("INSERT INTO Laboratoristas (N_Laboratorista, Nombre_Lab) VALUES (2, 'Gómez')"));
    Animales({QStringLiteral("10"), QStringLiteral("11")});
  }
  void TearDown() override {
    // The data tree exists only in the tests that create it. It lets go of its references and is
    // destroyed before the base fixture is torn down, so that it does not outlive what that takes
    // away.
    if (ObjetoDatoGlobal) ObjetoDatoGlobal->LiberarReferencias();
    ObjetoDatoGlobal.reset();
    Conjuntos::TearDown();
  }

  // A null inspector or technician is stored as NULL, and a number without a row in its table is
  // accepted as well; the list must cope with both.
  static void Control(const QVariant& fecha, const QVariant& inspector = 1, const QVariant& laboratorista = 2) {
    Ejecutar(QStringLiteral("INSERT INTO Controles (N_Entidad, N_Productor, N_Tambo, Fecha_Control, N_Inspector, "
                            "N_Laboratorista) VALUES (1, 1, 1, ?, ?, ?)"),
             {fecha, inspector, laboratorista});
  }
  // A production row; -1 where the analysis was not made.
  static void Produccion(const QVariant& fecha, const QString& rp, double grasa1, double proteina1 = -1,
                         double grasa2 = -1) {
    // The second fat value is the last parameter but is bound before the protein, following the
    // column list. Lactose and cells are stored as not made, so a mark can come only from fat or
    // protein.
    Ejecutar(QStringLiteral("INSERT INTO Produccion (N_Entidad, N_Productor, N_Tambo, Fecha_Control, RP, Fila, "
                            "Leche1, Grasa1, Grasa2, Proteina1, Lactosa1, Cel_Som1) "
                            "VALUES (1, 1, 1, ?, ?, 1, 20, ?, ?, ?, -1, -1)"),
             {fecha, rp, grasa1, grasa2, proteina1});
  }
  static qint64 Cuantos(const char* tabla) {
    return Base_Datos.Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(tabla)).toLongLong();
  }
  // Looks the date up as the text the grid shows, from row 1 because row 0 is the heading. Gives
  // -1 when no row has it.
  static int Fila_De(const FlexGrid& g, const vb::Date& fecha) {
    for (int r = 1; r < g.Rows(); ++r)
      if (g.TextMatrix(r, 0) == vb::DateText(fecha)) return r;
    return -1;
  }
  // Calls the handler directly, so the selection has been dealt with by the time this returns.
  static void Seleccionar(frmControles& f, int fila) {
    f.Grilla_Controles->setRow(fila);
    f.Grilla_Controles_SelChange();
  }
  // Runs `que` on the production sheet the list opens (modally) once it
  // shows.
  static void Al_Mostrarse_Hoja(QTimer& espera, const std::function<void(frmCarga_Produccion&)>& que) {
    // The click that opens the sheet does not return until the sheet closes, so the timer has to
    // be running before it and looks for the window every 10 ms from inside the modal loop.
    // `espera` is held by reference and must outlive the wait; `que` is copied.
    espera.setInterval(10);
    QObject::connect(&espera, &QTimer::timeout, [&espera, que] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* ventana = qobject_cast<frmCarga_Produccion*>(w);
        if (!ventana || !ventana->isVisible()) continue;
        // Stopped before the action runs: the action may process events, and another tick would
        // run it a second time on the same window.
        espera.stop();
        que(*ventana);
        return;
      }
    });
    espera.start();
  }
  static void Tecla(QWidget* w, Qt::Key tecla, Qt::KeyboardModifiers mod = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, tecla, mod);
    QApplication::sendEvent(w, &e);
  }

  // Built with the fixture object, so the date is already fixed when SetUp runs. With this day a
  // control is old up to 15 May 2021 and can be checked from 15 May 2023.
  testing_support::FixedClock reloj_{F(2024, 5, 15)};
};

TEST_F(Controles, OldControlsAreGreyWithoutCountRecentOnesShowCountAndMarks) {
  Control(V(2021, 5, 15));
  Produccion(V(2021, 5, 15), QStringLiteral("10"), 3.5, 3.1);
  // One day inside the 36 months, so it counts as recent. No inspector has number 9, and the
  // technician is NULL.
  Control(V(2021, 5, 16), 9, QVariant());
  Produccion(V(2021, 5, 16), QStringLiteral("10"), -1, -1, 3.4);  // fat only in the second milking
  Produccion(V(2021, 5, 16), QStringLiteral("11"), -1);
  Control(V(2024, 1, 10));
  frmControles f;
  const FlexGrid& g = *f.Grilla_Controles;
  ASSERT_EQ(g.Rows(), 4);
  EXPECT_EQ(g.TextMatrix(1, 0), vb::DateText(F(2021, 5, 15)));
  EXPECT_EQ(g.TextMatrix(1, 1), QStringLiteral("Pérez"));
  EXPECT_EQ(g.TextMatrix(1, 2), QStringLiteral("Gómez"));
  EXPECT_EQ(g.TextMatrix(1, 9), QStringLiteral("."));
  // This control has a production row with fat and protein, yet neither its count nor its mark is
  // shown, because it is old.
  EXPECT_EQ(g.TextMatrix(1, 3), QString());
  EXPECT_EQ(g.TextMatrix(1, 4), QString());
  EXPECT_EQ(g.CellData(1, 0).foreColor, controls::SystemColor::GrayText);
  // Recent: an unknown inspector and no technician leave their cells empty.
  EXPECT_EQ(g.TextMatrix(2, 9), QString());
  EXPECT_EQ(g.TextMatrix(2, 1), QString());
  EXPECT_EQ(g.TextMatrix(2, 2), QString());
  // The count takes in each production row, also that of animal 11, which has no analysis.
  EXPECT_EQ(g.TextMatrix(2, 3), QStringLiteral("2"));
  EXPECT_EQ(g.TextMatrix(2, 4), QString());  // fat only in the second milking: no mark
  EXPECT_NE(g.CellData(2, 0).foreColor, controls::SystemColor::GrayText);
  // The analysis cells are coloured because the control has production, even though there is no
  // mark in them.
  EXPECT_EQ(g.CellData(2, 4).backColor, 0x00C0FFFFu);
  // No production: no count, no colour.
  EXPECT_EQ(g.TextMatrix(3, 3), QString());
  EXPECT_EQ(g.CellData(3, 4).backColor, 0u);
  // The old control's marks show no column; the farm analyses nothing.
  for (int c = 4; c <= 7; ++c) EXPECT_EQ(g.ColWidth(c), 0) << c;
  // isHidden tells whether the label itself was hidden. isVisible would be false for each label
  // here, since the window is never shown.
  for (QLabel* l : f.lblAnalisis) EXPECT_TRUE(l->isHidden());
  EXPECT_FALSE(f.cmdEditar->isEnabled());
  EXPECT_FALSE(f.cmdInconsistencias->isEnabled());
}

// A list whose inspector's name is 10,000 characters long opens at its
// first column, the dates in sight, as a report does; its columns scroll.
TEST_F(Controles, AListOfLongNamesOpensAtItsFirstColumn) {
  if (testing_support::En_Servidor()) GTEST_SKIP() << "un servidor no guarda textos más largos que su campo";
  Ejecutar(QStringLiteral("UPDATE Inspectores SET Nombre_Insp = ?"), {QString(10000, u'W')});
  Control(V(2024, 1, 10));
  Control(V(2024, 2, 10));
  frmControles f;
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  const FlexGrid& g = *f.Grilla_Controles;
  // Waits until there is something to scroll: with a maximum of 0 the position would be 0 in any
  // case and the checks below would prove nothing.
  ASSERT_TRUE(testing_support::WaitUntil([&] { return g.horizontalScrollBar()->maximum() > 0; }));
  EXPECT_EQ(g.LeftCol(), 0);
  EXPECT_EQ(g.horizontalScrollBar()->value(), 0);
}

TEST_F(Controles, AMarkOrTheFarmsSettingShowsTheAnalysisColumn) {
  Ejecutar(QStringLiteral("UPDATE Tambos SET Analisis_Cel_Som_SiNo = 1"));
  // The farm was opened in SetUp, before this setting was changed, so it is opened again for the
  // list to see the new value.
  CL_Rutinas::Abrir_Tambos();
  Control(V(2024, 1, 10));
  Produccion(V(2024, 1, 10), QStringLiteral("10"), -1, 3.2);
  frmControles f;
  const FlexGrid& g = *f.Grilla_Controles;
  // Protein was measured, so column 5 has a mark and shows; column 7 shows through the farm's
  // setting alone, and column 4 has neither and keeps width 0. The labels follow the columns less
  // 4: lblAnalisis[1] goes with column 5 and lblAnalisis[3] with column 7.
  EXPECT_EQ(g.TextMatrix(1, 5), QStringLiteral("X"));
  EXPECT_TRUE(g.CellData(1, 5).font.bold());
  EXPECT_EQ(g.ColWidth(4), 0);
  EXPECT_EQ(g.ColWidth(5), 300);
  EXPECT_EQ(g.ColWidth(7), 300);
  EXPECT_FALSE(f.lblAnalisis[1]->isHidden());
  EXPECT_FALSE(f.lblAnalisis[3]->isHidden());
  EXPECT_TRUE(f.lblAnalisis[0]->isHidden());
}

TEST_F(Controles, AFarmWithoutControlsKeepsOneEmptyRowAndADisabledGrid) {
  frmControles f;
  // The heading and one blank row. The grid is disabled so that the blank row cannot be picked as
  // if it were a control.
  EXPECT_EQ(f.Grilla_Controles->Rows(), 2);
  EXPECT_FALSE(f.Grilla_Controles->isEnabled());
  EXPECT_EQ(f.Grilla_Controles->TextMatrix(1, 0), QString());
}

TEST_F(Controles, SelectionFollowsTheRowsDateAndTheOneYearRule) {
  for (const QVariant& d : {V(2021, 5, 15), V(2023, 5, 14), V(2023, 5, 15)}) Control(d);
  frmControles f;
  const struct {
    vb::Date fecha;
    bool inconsistencias;
  } casos[] = {{F(2023, 5, 15), true}, {F(2023, 5, 14), false}, {F(2021, 5, 15), false}};
  for (const auto& c : casos) {
    const int fila = Fila_De(*f.Grilla_Controles, c.fecha);
    Seleccionar(f, fila);
    EXPECT_EQ(f.Fila_Seleccionada(), fila);
    // Selecting a row also moves the shared recordset to that control; matching by date and not by
    // position keeps the two together whatever the order of the rows.
    EXPECT_EQ(CL_Rutinas::Campo_Fecha(Rs_Controles.Value(QStringLiteral("Fecha_Control"))), c.fecha);
    EXPECT_TRUE(f.cmdEditar->isEnabled());
    EXPECT_EQ(f.cmdInconsistencias->isEnabled(), c.inconsistencias) << vb::DateText(c.fecha).toStdString();
    EXPECT_EQ(f.Grilla_Controles->CellData(fila, 0).backColor, Registro::kColor_Resaltado);
  }
  // The row left gets its own colours back.
  EXPECT_EQ(f.Grilla_Controles->CellData(Fila_De(*f.Grilla_Controles, F(2023, 5, 15)), 0).backColor,
            controls::SystemColor::WindowBackground);
}

// The row's control deleted meanwhile: the central report, then the list
// reopened and refilled.
TEST_F(Controles, AControlDeletedMeanwhileIsReportedAndTheListRefilled) {
  Control(V(2024, 1, 10));
  Control(V(2024, 2, 10));
  frmControles f;
  // Deleted behind the list's back: the grid still has both controls, and row 2 is the one that no
  // longer exists.
  Ejecutar(QStringLiteral("DELETE FROM Controles WHERE Fecha_Control = ?"), {V(2024, 2, 10)});
  ScriptedDialogs d;
  d.Expect(platform::DialogKind::MessageBox, QStringLiteral("eliminado por otro usuario"), vb::vbOK);
  Seleccionar(f, 2);
  EXPECT_EQ(f.Grilla_Controles->Rows(), 2);
  // Row 0 is the heading, so 0 stands for no selection.
  EXPECT_EQ(f.Fila_Seleccionada(), 0);
}

// Edit shows the production entry on the selected control; what is typed
// there is stored when it closes, and the list is filled again.
TEST_F(Controles, EditShowsTheProductionEntryOnTheSelectedControl) {
  Control(V(2024, 1, 10));
  Produccion(V(2024, 1, 10), QStringLiteral("10"), 3.5);
  Control(V(2024, 2, 10));
  Produccion(V(2024, 2, 10), QStringLiteral("11"), 3.6);
  frmControles f;
  // The second control is picked, so that a sheet opened on the first one would show the wrong
  // date and fail to find animal 11.
  Seleccionar(f, Fila_De(*f.Grilla_Controles, F(2024, 2, 10)));
  int fila = -1;  // the row of RP 11 (stored at Fila 1)
  QString fecha;
  bool editando = false;
  bool habilitada = false;
  QTimer espera;
  Al_Mostrarse_Hoja(espera, [&](frmCarga_Produccion& ventana) {
    fila = ventana.Hoja.Buscar_RP(QStringLiteral("11"));
    if (fila >= 0) {
      fecha = ventana.lblFecha_Control->text();
      editando = ventana.Editando();
      habilitada = ventana.isEnabled();
      // Lineas holds only the lines in sight, so the sheet row is turned into a line by taking off
      // the first visible row: row 1 with first visible row 0 is Lineas[1].
      ventana.Lineas[static_cast<size_t>(fila - ventana.Primera_Fila_Visible)].txtIng[0]->setText(QStringLiteral("21"));
    }
    // Outside the condition, because the sheet must close even when the animal is not found;
    // otherwise cmdEditar_Click would never return and the test would hang.
    ventana.cmdCerrar_Click();
  });
  {
    ScriptedDialogs ninguno;
    f.cmdEditar_Click();
  }
  EXPECT_EQ(fila, 1);
  EXPECT_EQ(fecha, vb::DateText(F(2024, 2, 10)));
  EXPECT_TRUE(editando);
  EXPECT_TRUE(habilitada);
  // Only the milk typed for animal 11 changes, from 20 to 21. Animal 10 belongs to the other
  // control and keeps its 20.
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT Leche1 FROM Produccion WHERE RP = '11'")).toDouble(), 21);
  EXPECT_EQ(Base_Datos.Scalar(QStringLiteral("SELECT Leche1 FROM Produccion WHERE RP = '10'")).toDouble(), 20);
  EXPECT_TRUE(f.isEnabled());
  // The refill after editing drops the selection, so there is no control left to edit.
  EXPECT_FALSE(f.cmdEditar->isEnabled());
  EXPECT_EQ(f.Grilla_Controles->Rows(), 3);
}

// A generated farm's test days, as a laboratory and another program store
// them (milk and analyses as doubles, counts that are no grade's
// representative count, rows without a sheet order, animals without an
// entry date): each one opened for editing from the list, in either
// somatic-cell mode, walked down and closed without a change leaves the
// whole database as it was; the first close of the test day whose rows have
// no sheet order numbers them 0, 1, 2… and writes nothing else.
TEST_F(Controles, ATestDayEditedAndClosedWithoutAChangeLeavesTheDatabaseAsItWas) {
  Ejecutar(QStringLiteral("UPDATE Tambos SET N_Ordenes = 2, Analisis_Grasa_SiNo = 1, Analisis_Prot_SiNo = 1, "
                          "Analisis_Cel_Som_SiNo = 1"));
  QStringList rps;
  for (int i = 0; i < 40; ++i) rps << QString::number(100 + i);
  Animales(rps);
  // The seed is fixed, so that a failure can be repeated with the same farm.
  std::mt19937 azar(7);
  std::normal_distribution<double> leche(14, 4), grasa(3.6, 0.35), proteina(3.25, 0.2), celulas(5.2, 1.0);
  // Rounds to n decimals by way of a whole number: 14.237 with n = 1 becomes 142.37, then 142,
  // then 14.2.
  const auto decimales = [](double x, int n) { return std::round(x * std::pow(10, n)) / std::pow(10, n); };
  const QList<QDate> dias{QDate(2023, 11, 10), QDate(2024, 1, 12), QDate(2024, 3, 8), QDate(2024, 5, 3)};
  for (int d = 0; d < dias.size(); ++d) {
    Control(QVariant::fromValue(vb::Date::FromQDate(dias[d])));
    int fila = 0;
    for (const QString& rp : rps) {
      if (azar() % 4 == 0) continue;  // not in milk that day
      // The first day stores NULL as sheet order. On the other days fila goes up only for animals
      // that get a row, since those left out were skipped above, so the numbers run 0, 1, 2
      // without gaps.
      QVariantList valores{QVariant::fromValue(vb::Date::FromQDate(dias[d])), rp,
                           d == 0 ? vb::Null() : QVariant(fila++)};
      // Values are added in the order of the columns in the INSERT: milk, fat, protein, cells,
      // once for each milking. The cell count is e raised to the drawn number, cut to a whole
      // number and times 1000: a draw of 5.2 gives 181.27, then 181000.
      for (int ordene = 0; ordene < 2; ++ordene)
        valores << decimales(leche(azar), 1) << decimales(grasa(azar), 2) << decimales(proteina(azar), 2)
                << std::floor(std::exp(celulas(azar))) * 1000;
      Ejecutar(QStringLiteral("INSERT INTO Produccion (N_Entidad, N_Productor, N_Tambo, Fecha_Control, RP, Fila, "
                              "Leche1, Grasa1, Proteina1, Cel_Som1, Leche2, Grasa2, Proteina2, Cel_Som2, "
                              "Leche3, Grasa3, Proteina3, Cel_Som3, Lactosa1, Lactosa2, Lactosa3) "
                              "VALUES (1, 1, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, -1, -1, -1, -1, -1, -1, -1)"),
               valores);
    }
  }
  // The day's rows by RP, their numbers apart.
  const auto filas = [](const QDate& dia, QList<qint32>* numeros) {
    QString texto;
    dao::Recordset rs = Base_Datos.OpenRecordset(
        QStringLiteral("SELECT * FROM Produccion WHERE Fecha_Control = ? ORDER BY RP"), dao::RecordsetType::Snapshot,
        {QVariant::fromValue(vb::Date::FromQDate(dia))});
    for (; !rs.Eof(); rs.MoveNext())
      for (int c = 0; c < rs.FieldCount(); ++c) {
        // The sheet order stays out of the text, so that the rows can be compared before and after
        // they are numbered. A NULL goes into the list as -1, which no finished numbering
        // contains.
        if (rs.FieldAt(c).name.compare(QLatin1String("Fila"), Qt::CaseInsensitive) != 0)
          texto += rs.TextValue(c) + u'|';
        else if (numeros)
          *numeros << (rs.IsNullValue(c) ? -1 : rs.IntValue(c));
      }
    return texto;
  };
  const QString seccion = QStringLiteral("Config Carga Produccion");
  // Mode 1 must come first: its pass over the first day numbers the rows, and in mode 0 the same
  // day already has its numbers and must stay as it is.
  for (const char* modo : {"1", "0"}) {
    vb::SaveSetting(seccion, QStringLiteral("Modo_Carga_Cel_Som"), QString::fromLatin1(modo));
    for (const QDate& dia : dias) {
      SCOPED_TRACE(modo + (" " + dia.toString(Qt::ISODate).toStdString()));
      const QByteArray huella = testing_support::Huella(Base_Datos.Name());
      // True in one of the eight passes only: the first day in the first mode. The other seven
      // must leave the fingerprint of the database unchanged.
      const bool sin_orden = modo[0] == '1' && dia == dias[0];
      const QString antes = filas(dia, nullptr);
      const quint64 cambios = Base_Datos.ChangeCount();
      frmControles f;
      Seleccionar(f, Fila_De(*f.Grilla_Controles, vb::Date::FromQDate(dia)));
      int bajadas = 0;
      QTimer espera;
      Al_Mostrarse_Hoja(espera, [&](frmCarga_Produccion& ventana) {
        // Down through the first rows: each row left is stored when it changed.
        for (; bajadas < 5; ++bajadas) {
          // No widget has the focus when the application is not active, for instance on a display
          // without a window manager; the key then goes to the first box of the first line.
          QWidget* celda = QApplication::focusWidget();
          if (!celda) celda = ventana.Lineas[0].txtIng[0];
          Tecla(celda, Qt::Key_Down);
        }
        ventana.cmdCerrar_Click();
      });
      {
        ScriptedDialogs ninguno;
        f.cmdEditar_Click();
      }
      // Shows that the sheet did open and was walked down. Without this, a sheet that never
      // appeared would pass as one that changed nothing.
      EXPECT_EQ(bajadas, 5);
      if (!sin_orden) {
        EXPECT_EQ(testing_support::Huella(Base_Datos.Name()), huella);
        continue;
      }
      QList<qint32> numeros;
      EXPECT_EQ(filas(dia, &numeros), antes);
      std::sort(numeros.begin(), numeros.end());
      // After sorting, number i must stand at place i. A row left without a number would be the -1
      // in front, and a repeated number would shift those after it.
      for (int i = 0; i < numeros.size(); ++i) EXPECT_EQ(numeros[i], i);
      for (const char* tabla : {"Animales", "Eventos", "Controles"})
        EXPECT_FALSE(Base_Datos.MayHaveChanged(QString::fromLatin1(tabla), cambios)) << tabla;
    }
  }
  vb::DeleteSetting(seccion);
}

TEST_F(Controles, CtrlDeleteAsksAndDeletesTheControlWithItsProduction) {
  Control(V(2024, 1, 10));
  Produccion(V(2024, 1, 10), QStringLiteral("10"), 3.5);
  Control(V(2024, 2, 10));
  CL_Rutinas::Abrir_Animales(false, false);
  ObjetoDatoGlobal = std::make_unique<CDObjeto>(CDObjeto::SinCargar{});
  // A date well away from today, so that the move to today's date after the deletion can be seen
  // at the end.
  ObjetoDatoGlobal->setFecha(F(2020, 1, 1));
  const qint64 operaciones = Cuantos("Operaciones");
  frmControles f;
  // No selection: nothing.
  Tecla(f.Grilla_Controles, Qt::Key_Delete, Qt::ControlModifier);
  Seleccionar(f, 1);
  {
    ScriptedDialogs d;
    d.Expect(platform::DialogKind::MessageBox,
             QStringLiteral("¿Confirma que quiere eliminar el control de la fecha ") + vb::DateText(F(2024, 1, 10)) +
                 QStringLiteral("?"),
             vb::vbNo);
    Tecla(f.Grilla_Controles, Qt::Key_Delete, Qt::ControlModifier);
  }
  // Answering No keeps both controls and also the selection, so the second Ctrl+Delete can act on
  // the same row.
  EXPECT_EQ(Cuantos("Controles"), 2);
  EXPECT_EQ(f.Fila_Seleccionada(), 1);
  {
    ScriptedDialogs d;
    d.Answer(vb::vbYes);
    Tecla(f.Grilla_Controles, Qt::Key_Delete, Qt::ControlModifier);
  }
  EXPECT_EQ(Cuantos("Controles"), 1);
  EXPECT_EQ(Cuantos("Produccion"), 0);
  EXPECT_EQ(f.Grilla_Controles->Rows(), 2);
  EXPECT_EQ(f.Grilla_Controles->TextMatrix(1, 0), vb::DateText(F(2024, 2, 10)));
  EXPECT_FALSE(f.cmdEditar->isEnabled());
  // Deleting a control adds no row to Operaciones.
  EXPECT_EQ(Cuantos("Operaciones"), operaciones);
  // The tree was told: its as-of date is today.
  EXPECT_EQ(ObjetoDatoGlobal->Fecha(), F(2024, 5, 15));
}

TEST_F(Controles, AFailedDeletionIsReportedChangesNothingAndRefillsTheList) {
  Control(V(2024, 1, 10));
  Produccion(V(2024, 1, 10), QStringLiteral("10"), 3.5);
  Rs_Animales = dao::Recordset();
  Ejecutar(QStringLiteral("DELETE FROM Animales WHERE RP = '11'"));
  // The animals are opened while the table lacks 12. Its production row, added afterwards, names
  // an animal that the opened set does not hold, and this is what makes the deletion fail halfway.
  CL_Rutinas::Abrir_Animales(false, false);
  // An animal stored after the animals were opened: the entry-date step fails.
  Animal(QStringLiteral("12"));
  Produccion(V(2024, 1, 10), QStringLiteral("12"), 3.5);
  frmControles f;
  Seleccionar(f, 1);
  ScriptedDialogs d;
  d.Answer(vb::vbYes);
  d.Expect(platform::DialogKind::MessageBox, QStringLiteral("No se pudo eliminar el control"), vb::vbOK);
  f.Eliminar_Control();
  EXPECT_EQ(Cuantos("Controles"), 1);
  // Both production rows are still there: the failed deletion leaves no part of its work in the
  // database.
  EXPECT_EQ(Cuantos("Produccion"), 2);
  EXPECT_EQ(f.Grilla_Controles->Rows(), 2);
  EXPECT_EQ(f.Fila_Seleccionada(), 0);
  // The last box carries the cause of the failure as well as the general message.
  EXPECT_TRUE(d.Texts().back().contains(QStringLiteral("No se encontró el animal")));
}

TEST_F(Controles, TheCheckShowsTheTreesReport) {
  Control(V(2024, 5, 1));
  Control(V(2024, 5, 10));
  Produccion(V(2024, 5, 10), QStringLiteral("10"), 3.5);
  ObjetoDatoGlobal = std::make_unique<CDObjeto>(CDObjeto::Fuentes{
      Ruta_Base_Datos, Funciones::Ruta_Base_Toros(), arbol::Lector_Origenes(Ruta_Base_Datos)});
  frmControles f;
  Seleccionar(f, 1);
  ASSERT_TRUE(f.cmdInconsistencias->isEnabled());
  {
    ScriptedDialogs d;
    // The control of 1 May has no production rows, so there is nothing to check and a box says so.
    // The tree's date has been moved to today all the same, as the next check shows.
    d.Expect(platform::DialogKind::MessageBox, QStringLiteral("No hay nada cargado"), vb::vbOK);
    f.cmdInconsistencias_Click();
  }
  EXPECT_EQ(ObjetoDatoGlobal->Fecha(), F(2024, 5, 15));
  // A control with production: the tree's report in the window or the box.
  Seleccionar(f, 2);
  // The report is worked out beforehand, because how the click shows it depends on the count in
  // `second`: from 1 up it opens the window, and with 0 the text in `first` comes in a message
  // box.
  const auto informe = Lista_Controles::Inconsistencias(*ObjetoDatoGlobal, 1, 1, 1, F(2024, 5, 10));
  ASSERT_TRUE(informe.has_value());
  if (informe->second >= 1) {
    // Queued now, it fires once the modal window's event loop is running; reject then closes the
    // window and lets the click below return.
    QTimer::singleShot(0, [] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<frmInconsistenciasCargaControl*>(w)) {
          EXPECT_TRUE(v->lblControl->text().endsWith(vb::DateText(F(2024, 5, 10)) + QStringLiteral(":")));
          EXPECT_TRUE(v->txtInconsistencias->toPlainText().contains(QStringLiteral("Total de inconsistencias: ")));
          v->reject();
        }
    });
    f.cmdInconsistencias_Click();
  } else {
    ScriptedDialogs d;
    d.Expect(platform::DialogKind::MessageBox, informe->first, vb::vbOK);
    f.cmdInconsistencias_Click();
  }
}

// ---- The inconsistencies window.

TEST(InconsistenciasCargaControl, PrintedHeadingTakesTheFarmText) {
  using F_ = frmInconsistenciasCargaControl;
  EXPECT_EQ(F_::Encabezado_Impresion(QStringLiteral("Inconsistencias ... 10/01/24:"), QString()),
            QStringLiteral("Inconsistencias ... 10/01/24:"));
  // The farm text goes in front of the closing colon: "10/01/24:" with "Tambo X" becomes "10/01/24
  // - Tambo X:". With an empty farm text the heading stays as it was.
  EXPECT_EQ(F_::Encabezado_Impresion(QStringLiteral("Inconsistencias ... 10/01/24:"), QStringLiteral("Tambo X")),
            QStringLiteral("Inconsistencias ... 10/01/24 - Tambo X:"));
}

TEST_F(Controles, InconsistenciesWindowPrintsCopiesExplainsAndClosesWithEsc) {
  MLenguaje::setTambo_Mayuscula(QStringLiteral("Tambo"));
  frmInconsistenciasCargaControl f;
  f.lblControl->setText(Lista_Controles::Titulo_Inconsistencias(F(2024, 1, 10)));
  f.txtInconsistencias->setPlainText(Lista_Controles::Texto_Inconsistencias(QStringLiteral("Vaca 10: sin parto"), 1));
  auto registro = Impresion::Impresora::Registro();
  // The plain pointer is taken before the recorder is moved away, because the test still needs it
  // to read what was printed.
  Impresion::Impresora* impresora = registro.get();
  Impresion::Fijar_Printer(std::move(registro));
  f.tbr1_ButtonClick(1);
  // The printed text comes in pieces, perhaps split in the middle of a sentence. They are joined
  // and runs of blanks reduced to one, and the expected heading is treated the same way before it
  // is compared.
  const QString impreso = impresora->Textos().join(u' ').simplified();
  EXPECT_TRUE(impreso.contains(QStringLiteral("sin"))) << impreso.toStdString();
  EXPECT_TRUE(impreso.contains((vb::DateText(F(2024, 1, 10)) + QStringLiteral(" - ") +
                                CL_Funciones::Descripcion_Tambo() + QStringLiteral(":")).simplified()))
      << impreso.toStdString();
  // The recorder goes away with this call, so `impresora` must not be used after it.
  Impresion::Fijar_Printer(nullptr);
  {
    ScriptedDialogs d;
    d.Expect(platform::DialogKind::MessageBox, QStringLiteral("se copiaron al portapapeles"), vb::vbOK);
    d.Expect(platform::DialogKind::MessageBox, QStringLiteral("errores en la carga del control"), vb::vbOK);
    f.tbr1_ButtonClick(2);
    f.cmdPorQue_Click();
  }
  // The clipboard gets the heading, an empty line made with CR LF pairs, and the text as the box
  // holds it, whose own lines end in a plain line feed.
  EXPECT_EQ(QApplication::clipboard()->text(),
            f.lblControl->text() + QStringLiteral("\r\n\r\n") + f.txtInconsistencias->toPlainText());
  EXPECT_TRUE(f.txtInconsistencias->toPlainText().endsWith(QStringLiteral("sin parto\nTotal de inconsistencias: 1.")));
  f.show();
  f.txtInconsistencias->setFocus();
  // Shift is held as well, so Esc has to work with a modifier. The key is sent to the text box,
  // which has the focus, and must still close the window.
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
  QApplication::sendEvent(f.txtInconsistencias, &esc);
  EXPECT_FALSE(f.isVisible());
}

}  // namespace

namespace {

// What the list shows of one control: its inspector, its technician and its
// count of production rows.
struct Vista_Control {
  QString inspector, laboratorista, cantidad;
};
// Returns copies of the texts, so the result can still be used after the window is gone.
Vista_Control Ver(const FlexGrid& g, int fila) {
  return {g.TextMatrix(fila, 1), g.TextMatrix(fila, 2), g.TextMatrix(fila, 3)};
}

// Another user's write between two openings of the list shows at the second
// one: each table the list reads, written by a connection of its own while
// the list was closed.
TEST_F(Controles, AnotherUsersWriteShowsAtTheNextOpening) {
  Control(V(2024, 1, 10));
  Produccion(V(2024, 1, 10), QStringLiteral("10"), 3.5);
  // The cases build on one another and must stay in this order: the new inspector's name of the
  // first is still expected in the last. The last adds a second control, so the grid grows to 3
  // rows while the control of 10 January keeps its count of 2.
  const struct {
    const char* tabla;
    const char* sql;
    int filas;
    Vista_Control vista;  // of the control of 10/01/2024
  } casos[] = {
      {"Inspectores", "UPDATE Inspectores SET Nombre_Insp = 'Ruiz' WHERE N_Inspector = 1", 2, {"Ruiz", "Gómez", "1"}},
      {"Laboratoristas", "UPDATE Laboratoristas SET Nombre_Lab = 'Sosa' WHERE N_Laboratorista = 2", 2,
       {"Ruiz", "Sosa", "1"}},
      {"Produccion",
       "INSERT INTO Produccion (N_Entidad, N_Productor, N_Tambo, Fecha_Control, RP, Fila, Leche1, Grasa1, Grasa2, "
       "Proteina1, Lactosa1, Cel_Som1) VALUES (1, 1, 1, '2024-01-10', '11', 2, 20, -1, -1, -1, -1, -1)",
       2, {"Ruiz", "Sosa", "2"}},
      {"Controles",
       "INSERT INTO Controles (N_Entidad, N_Productor, N_Tambo, Fecha_Control, N_Inspector) "
       "VALUES (1, 1, 1, '2024-02-10', 1)",
       3, {"Ruiz", "Sosa", "2"}},
  };
  {
    // A first opening, so that each table has already been read once before the other connection
    // writes to it. Only then can a later opening show old rows by mistake.
    frmControles f;
    f.reject();
  }
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tabla);
    {
      dao::Database otro = Conexion();
      otro.Execute(QString::fromLatin1(c.sql));
      otro.Close();
    }
    testing_support::Esperar_Cambios_De_Otro();
    frmControles f;
    const FlexGrid& g = *f.Grilla_Controles;
    ASSERT_EQ(g.Rows(), c.filas);
    // Found by its date, because the row added in the last case could change its position.
    const Vista_Control vista = Ver(g, Fila_De(g, F(2024, 1, 10)));
    EXPECT_EQ(vista.inspector, c.vista.inspector);
    EXPECT_EQ(vista.laboratorista, c.vista.laboratorista);
    EXPECT_EQ(vista.cantidad, c.vista.cantidad);
    f.reject();
  }
}

// With nothing written since, opening and closing the list again sends the
// server no statement: the rows it shows and those its closing opens for the
// main window are those read the time before.
TEST_F(Controles, OpeningTheListAgainWithNothingWrittenSendsNoStatement) {
  if (!testing_support::En_Servidor()) GTEST_SKIP() << "the statements counted are the server's";
  Control(V(2024, 1, 10));
  Produccion(V(2024, 1, 10), QStringLiteral("10"), 3.5);
  const auto abrir_y_cerrar = [] {
    frmControles f;
    const Vista_Control vista = Ver(*f.Grilla_Controles, 1);
    f.reject();
    return vista;
  };
  const Vista_Control primera = abrir_y_cerrar();
  // Read after the first opening, whose own statements are expected and must not count.
  const quint64 antes = dao::PgConnection::StatementsSent();
  const Vista_Control segunda = abrir_y_cerrar();
  EXPECT_EQ(dao::PgConnection::StatementsSent() - antes, 0u);
  EXPECT_EQ(segunda.inspector, primera.inspector);
  EXPECT_EQ(segunda.laboratorista, primera.laboratorista);
  // Compared with a fixed value, since two empty views would be equal to each other and pass.
  EXPECT_EQ(segunda.cantidad, QStringLiteral("1"));
}

}  // namespace

namespace {

// For looking at the windows on a display: each is shown and written to
// $CORVANEL_CAPTURAS (a folder) as a picture.
TEST_F(Controles, DISABLED_Show) {
  Ejecutar(QStringLiteral("UPDATE Tambos SET Analisis_Grasa_SiNo = 1, Analisis_Prot_SiNo = 1, Nombre_Est = ?"),
           {QStringLiteral("Establecimiento de nombre muy largo que no cabe en la línea del título")});
  CL_Rutinas::Abrir_Tambos();
  // The three controls show the three states of the list: an old one in grey, one a day too old
  // for the check, and a recent one without a technician.
  Control(V(2021, 5, 15));
  Control(V(2023, 5, 14));
  Produccion(V(2023, 5, 14), QStringLiteral("10"), 3.5, 3.1);
  Control(V(2024, 2, 10), 1, QVariant());
  Produccion(V(2024, 2, 10), QStringLiteral("10"), 3.5);
  Produccion(V(2024, 2, 10), QStringLiteral("11"), 3.3);
  const QString carpeta = qEnvironmentVariable("CORVANEL_CAPTURAS", QStringLiteral("/tmp"));
  const auto captura = [&](QWidget& w, const char* nombre) {
    w.show();
    QTest::qWait(800);
    w.grab().save(carpeta + QStringLiteral("/") + QString::fromLatin1(nombre) + QStringLiteral(".png"));
  };
  frmControles f;
  // The last row, the control of 10 February 2024, less than a year old, so the picture shows a
  // selection with both buttons enabled.
  Seleccionar(f, 3);
  captura(f, "frmControles");
  frmInconsistenciasCargaControl i;
  i.lblControl->setText(Lista_Controles::Titulo_Inconsistencias(F(2024, 2, 10)));
  i.txtInconsistencias->setPlainText(Lista_Controles::Texto_Inconsistencias(QStringLiteral("Vaca 10: sin parto"), 1));
  captura(i, "frmInconsistenciasCargaControl");
}

}  // namespace
