/*
 * Drives the whole animal card against a test database: rows are inserted, the lists loaded, the
 * card shown, and its widgets and public members inspected. The RP box decides the current animal,
 * and the chart page builds that animal's chart either when the page opens or, after a change of
 * RP, once two timers have run out. Labels, marks and the measurement exist twice, as chart data
 * in twips and as widgets in pixels, and the tests compare both sides. Farm options, the current
 * RP and the printer are globals, so what a test sets must be put back.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProcess>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "common/controls/flex_grid.h"
#include "common/controls/screen_pointer.h"
#include "common/controls/up_down.h"
#include "common/platform/vb_values.h"
#include "common/util/globales.h"
#include "corvanel/base/opciones_tambo.h"
#include "corvanel/herd/animalcard/ajustes_grafico.h"
#include "corvanel/herd/animalcard/frmConfiguracionGraficoAnimal.h"
#include "corvanel/herd/animalcard/frmFichaAnimal.h"
#include "corvanel/herd/animalcard/frmReferenciasGraficoAnimal.h"
#include "corvanel/herd/frmSeleccionar_Animal.h"
#include "corvanel/shared/frmAux.h"
#include "corvanel/shared/impresora.h"
#include "common/controls/command_button.h"
#include "common/platform/settings_store.h"
#include "corvanel/base/configuracion.h"
#include "corvanel/herd/animalcard/lienzo_grafico.h"
#include "corvanel/herd/animalcard/lista_dibujo.h"
#include "corvanel/herd/animalcard/marcas_eventos.h"
#include "test_support.h"
#include "tests/corvanel/herd/rebano_prueba.h"

namespace {

using namespace prueba_rebano;

// Gives the tests a farm with production, two milkings a day, and fat and cell analyses. These
// options decide which grid columns and curves appear, so they are set before a card is built.
class Ficha : public Rebano {
 protected:
  void SetUp() override {
    // The base goes first because the catalogues and the organisation are loaded from the database
    // it prepares.
    Rebano::SetUp();
    Tambo_Lleva_Produccion = true;
    Tambo_Cantidad_Ordenes = 2;
    Tambo_Analiza_Grasa = true;
    Tambo_Analiza_Celulas = true;
    Cargar_Catalogos();
    Abrir_Organizacion();
  }
  void TearDown() override {
    // The globals outlive the fixture, so they are reset while the base is still set up; otherwise
    // later tests would inherit this farm's options.
    Tambo_Lleva_Produccion = false;
    Tambo_Cantidad_Ordenes = 0;
    Tambo_Analiza_Grasa = Tambo_Analiza_Celulas = false;
    Cantidad_Listado_En_Lactancia = 0;
    RP_Corriente.clear();
    Rebano::TearDown();
  }

  // A test day of the farm. The tests insert one for the date of each production row they add.
  static void Control(const QDate& dia, int ordenes = 2) {
    Ejecutar(QStringLiteral("INSERT INTO Controles (N_Entidad, N_Productor, N_Tambo, Fecha_Control, CantidadOrdenes) "
                            "VALUES (1, 1, 1, ?, ?)"),
             {Valor(dia), ordenes});
  }
  // One production row: milk of milkings 1 and 2, fat of milking 1, cells.
  static void Produccion(const QString& rp, const QDate& dia, double l1, double l2, double g1 = -1,
                         std::array<double, 3> cel = {-1, -1, -1}) {
    Ejecutar(QStringLiteral("INSERT INTO Produccion (N_Entidad, N_Productor, N_Tambo, Fecha_Control, RP, Leche1, "
                            "Leche2, Leche3, Grasa1, Grasa2, Grasa3, Proteina1, Proteina2, Proteina3, Lactosa1, "
                            "Lactosa2, Lactosa3, Cel_Som1, Cel_Som2, Cel_Som3) "
                            "VALUES (1, 1, 1, ?, ?, ?, ?, -1, ?, -1, -1, -1, -1, -1, -1, -1, -1, ?, ?, ?)"),
             {Valor(dia), rp, l1, l2, g1, cel[0], cel[1], cel[2]});
  }

  // A card on the chart page of animal "12", calved on 1/1/2024.
  static std::unique_ptr<frmFichaAnimal> Abrir_Con_Un_Parto() {
    // The rows must be inserted before Cargar, which reads them, and the card opened after it.
    Animal_De(QStringLiteral("12"), 900);
    Agregar({QStringLiteral("12"), QDate(2024, 1, 1), 0, 5, 0, 0, 0, 0, true});
    Cargar();
    auto ficha = Abrir();
    // Opening the chart page builds the chart at once, so callers check RP_Graficado without
    // waiting.
    ficha->sst1->setCurrentIndex(frmFichaAnimal::kGrafico);
    return ficha;
  }

  // A card shown and activated.
  static std::unique_ptr<frmFichaAnimal> Abrir() {
    auto ficha = std::make_unique<frmFichaAnimal>();
    ficha->show();
    // The first activation is handled after show returns, so the card is not ready until the flag
    // drops. EXPECT is used because the ASSERT macros cannot leave a function that returns a
    // value.
    EXPECT_TRUE(testing_support::WaitUntil([&] { return !ficha->Primera_Activacion; }));
    return ficha;
  }
};

TEST_F(Ficha, TypingOnTheChartPageBuildsOnceAfterTheLastKeystroke) {
  Animal_De(QStringLiteral("12"), 900);
  Animal_De(QStringLiteral("123"), 900);
  Agregar({QStringLiteral("123"), Hace(100), 0, 5, 0, 0, 0, 0, true});
  Cargar();
  auto ficha = Abrir();
  ficha->sst1->setCurrentIndex(frmFichaAnimal::kGrafico);
  // The box is cleared before the signal is connected, so only builds caused by typing are
  // recorded.
  ficha->RP->clear();
  QStringList armados;
  QObject::connect(ficha.get(), &frmFichaAnimal::Grafico_Armado, [&](const QString& rp) { armados << rp; });

  QTest::keyClicks(ficha->RP, QStringLiteral("1"));
  EXPECT_EQ(ficha->lblNombreAnimal->text(), QStringLiteral("El animal no existe"));
  ASSERT_FALSE(ficha->Grafico.Dibujo.Trazos().empty());
  // With no such animal the message is also drawn into the chart at once, without waiting for the
  // timers.
  EXPECT_EQ(ficha->Grafico.Dibujo.Trazos().back().texto, QStringLiteral("El animal no existe"));
  QTest::keyClicks(ficha->RP, QStringLiteral("2"));
  EXPECT_EQ(ficha->lblNombreAnimal->text(), QString());
  // After "12" the current animal has already changed although no chart was built: the name and
  // RP_Corriente follow each key, the chart only the last one.
  EXPECT_EQ(RP_Corriente, QStringLiteral("12"));
  EXPECT_TRUE(ficha->tmrCambioRP1->isActive());
  QTest::keyClicks(ficha->RP, QStringLiteral("3"));
  EXPECT_TRUE(ficha->RP_Graficado.isEmpty());
  EXPECT_TRUE(armados.isEmpty());

  ASSERT_TRUE(testing_support::WaitUntil([&] { return !armados.isEmpty(); }));
  EXPECT_FALSE(ficha->tmrCambioRP1->isActive());
  EXPECT_FALSE(ficha->tmrCambioRP2->isActive());
  // One entry proves that the stop at "12", itself an existing animal, did not build a chart on
  // the way to "123".
  EXPECT_EQ(armados, QStringList{QStringLiteral("123")});
  EXPECT_EQ(ficha->RP_Graficado, QStringLiteral("123"));
  // The spin control counts from 0, so the second animal is at 1.
  EXPECT_EQ(ficha->UpDown1->Value(), 1);
}

TEST_F(Ficha, AnRpThatNamesNoAnimalBuildsNoChart) {
  Animal_De(QStringLiteral("12"), 900);
  Agregar({QStringLiteral("12"), Hace(100), 0, 5, 0, 0, 0, 0, true});
  Cargar();
  auto ficha = Abrir();
  ficha->sst1->setCurrentIndex(frmFichaAnimal::kGrafico);
  ASSERT_TRUE(testing_support::WaitUntil([&] { return ficha->RP_Graficado == QStringLiteral("12"); }));
  ficha->RP->setText(QStringLiteral("99"));
  // Stopping the first timer and calling the handler of the second runs the delayed build
  // immediately and keeps the pending one from interfering.
  ficha->tmrCambioRP1->stop();
  ficha->tmrCambioRP2_Timer();
  EXPECT_TRUE(ficha->RP_Graficado.isEmpty());
  // The one stroke left is the message, so nothing of the chart of "12" remains under it.
  EXPECT_EQ(ficha->Grafico.Dibujo.Trazos().size(), 1u);
  EXPECT_EQ(ficha->Grafico.Dibujo.Trazos().back().texto, QStringLiteral("El animal no existe"));
  // An RP that names no animal leaves the last valid one current.
  EXPECT_EQ(RP_Corriente, QStringLiteral("12"));
}

TEST_F(Ficha, RpIsFoundWithoutRegardToCaseAndTheStoredSpellingIsCurrent) {
  Animal_De(QStringLiteral("B7"), 900);
  Animal_De(QStringLiteral("C8"), 900);
  Cargar();
  auto ficha = Abrir();
  ficha->RP->setText(QStringLiteral("c8"));
  EXPECT_EQ(ficha->lblNombreAnimal->text(), QString());
  // The current RP is the spelling in the database, "C8", not the typed "c8", so later comparisons
  // by exact text still match.
  EXPECT_EQ(RP_Corriente, QStringLiteral("C8"));
  EXPECT_EQ(ficha->RP_Animal_Actual(), QStringLiteral("C8"));
  // Quotes in the box are part of the text looked up: the RP names no animal and the current one
  // stays.
  ficha->RP->setText(QStringLiteral("x'); --"));
  EXPECT_EQ(ficha->lblNombreAnimal->text(), QStringLiteral("El animal no existe"));
  EXPECT_EQ(RP_Corriente, QStringLiteral("C8"));
}

TEST_F(Ficha, ProductionPageShowsTheDerivedValues) {
  Animal_De(QStringLiteral("12"), 900);
  Agregar({QStringLiteral("12"), QDate(2024, 3, 1), 0, 5, 0, 0, 0, 0, true});
  for (const QDate& d : {QDate(2024, 3, 1), QDate(2024, 3, 2)}) Control(d);
  Produccion(QStringLiteral("12"), QDate(2024, 3, 1), 10, 8, 3.5, {200, -1, 301});
  // This row has fat but no milk in either milking, which is enough to keep it out of the grid.
  Produccion(QStringLiteral("12"), QDate(2024, 3, 2), -1, -1, 3.5);
  Cargar();
  auto ficha = Abrir();
  ficha->sst1->setCurrentIndex(frmFichaAnimal::kControles);
  controls::FlexGrid& g = *ficha->grdProduccion;
  QStringList titulos;
  for (int c = 0; c < g.Cols(); ++c) titulos << g.TextMatrix(0, c);
  // The columns follow the farm's options: two milkings, fat and cells, and no protein or lactose.
  EXPECT_EQ(titulos, QStringList({"Fecha control", "Leche 1º ctrl", "Leche 2º ctrl", "Leche total", "% grasa",
                                  "Kg. grasa", "Cel. Som."}));
  ASSERT_EQ(g.Rows(), 2);  // the row without milk is left out
  QStringList fila;
  for (int c = 1; c < g.Cols(); ++c) fila << g.TextMatrix(1, c);
  // The total is 10 + 8 = 18, the fat 18 * 3.5 / 100 = 0.63 kg, and the cells the mean of the two
  // measured values, (200 + 301) / 2 = 250.5, with the -1 left out. The expected texts come from
  // floats because the digits shown depend on single precision.
  EXPECT_EQ(fila, QStringList({"10", "8", "18", vb::CStr(3.5f), vb::CStr(0.63f), vb::CStr(250.5f)}));
  // CellBackColor answers for the current cell, so the row and column are set first.
  g.setRow(1);
  g.setCol(0);
  EXPECT_EQ(g.CellBackColor(), controls::Rgb(255, 255, 208));
}

TEST_F(Ficha, GeneralDataPage) {
  Animal_De(QStringLiteral("12"), 900);
  // The update has no condition because the farm has this one animal.
  Ejecutar(QStringLiteral("UPDATE Animales SET Nombre_Animal = 'Rosa', Raza = 0, Categoria = 1, Seccion = 3, "
                          "RC = 0, HBA_Animal = 77, RP_Madre = '5'"));
  Cargar();
  auto ficha = Abrir();
  ficha->sst1->setCurrentIndex(frmFichaAnimal::kDatos);
  EXPECT_EQ(ficha->lblNombreAnimal->text(), QStringLiteral("Rosa"));
  EXPECT_EQ(ficha->lblNombre2->text(), QStringLiteral("Rosa"));
  EXPECT_EQ(ficha->lblCategoria2->text(), QStringLiteral("CI"));
  EXPECT_EQ(ficha->lblSeccion2->text(), QStringLiteral("definiitivo"));
  // Code 0 shows as an empty text here.
  EXPECT_EQ(ficha->lblRC2->text(), QString());
  EXPECT_EQ(ficha->lblHBA2->text(), QStringLiteral("77"));
  EXPECT_EQ(ficha->lblRP_Madre2->text(), QStringLiteral("5"));
  // Only the start is compared, as the label may go on after the date.
  EXPECT_TRUE(ficha->lblFecha_Nacimiento2->text().startsWith(Hace(900).toString(QStringLiteral("dd/MM/yyyy"))));
}

TEST_F(Ficha, EventDetailOfACalvingWithTwoFemales) {
  Animal_De(QStringLiteral("12"), 900);
  Agregar({QStringLiteral("12"), Hace(30), 0, 2, 0, 0, 0, 0, true, 0, QStringLiteral("901"), QStringLiteral("902")});
  Cargar();
  auto ficha = Abrir();
  ficha->sst1->setCurrentIndex(frmFichaAnimal::kEventos);
  controls::FlexGrid& g = *ficha->grdEventos;
  ASSERT_EQ(g.Rows(), 2);
  // The details stay empty until a row is chosen, although the grid already has its event.
  EXPECT_EQ(ficha->Cantidad_Filas_Detalle, 0);
  // Going through row 0 makes sure that choosing row 1 is a change of row, which is what fills the
  // details.
  g.setRow(0);
  g.setRow(1);
  QStringList filas;
  // The detail labels count from 1.
  for (int k = 1; k <= ficha->Cantidad_Filas_Detalle; ++k)
    filas << ficha->lblEtiquetaDetalleEvento[static_cast<size_t>(k)]->text();
  EXPECT_EQ(filas.mid(0, 3), QStringList({"Animal:", "Evento:", "Fecha evento:"}));
  EXPECT_TRUE(filas.contains(QStringLiteral("RP de la cría 1:")));
  EXPECT_TRUE(filas.contains(QStringLiteral("RP de la cría 2:")));
  EXPECT_TRUE(ficha->imgFlecha->isVisible());
}

// Whatever way the RP box changes, the card's animal (the cached current
// animal, Rs_Animales, RP_Corriente and the chart) is the one the box names.
// The picker reads every animal of the farm: an RP typed and picked again
// in it (Enter in the box reaches the picker button) kept the card on the
// last animal the picker read.
TEST_F(Ficha, TheCardShowsTheAnimalItsRpBoxNames) {
  Animales({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
  for (const char* rp : {"1", "2", "3"}) Agregar({QString::fromLatin1(rp), Hace(100), 0, 5, 0, 0, 0, 0, true});
  Cargar();
  auto ficha = Abrir();
  ficha->sst1->setCurrentIndex(frmFichaAnimal::kGrafico);
  // Checks all the places that hold the current animal. The box, the cached RP, the global and the
  // recordset must agree at once; the chart is waited for, since it is built after a delay.
  auto coincide = [&](const QString& rp) {
    EXPECT_EQ(ficha->RP->text(), rp);
    EXPECT_EQ(ficha->RP_Animal_Actual(), rp);
    EXPECT_EQ(RP_Corriente, rp);
    EXPECT_EQ(CL_Rutinas::Campo_Texto(Rs_Animales.Value(QStringLiteral("RP"))), rp);
    EXPECT_TRUE(testing_support::WaitUntil([&] { return ficha->RP_Graficado == rp; })) << rp.toStdString();
  };

  // Typed RP, Enter: the picker opens on that animal and Aceptar keeps it.
  bool elegido = false;
  QTimer aceptar;
  // The picker is modal, so the key press that opens it does not return until it closes. The
  // repeating timer runs inside the picker's own event loop and accepts it as soon as it is the
  // active window.
  QObject::connect(&aceptar, &QTimer::timeout, [&] {
    if (auto* picker = qobject_cast<frmSeleccionar_Animal*>(QApplication::activeModalWidget())) {
      elegido = true;
      picker->cmdAceptar_Click();
    }
  });
  aceptar.start(20);
  ficha->RP->setFocus();
  ficha->RP->selectAll();
  QTest::keyClicks(ficha->RP, QStringLiteral("2"));
  QTest::keyClick(ficha->RP, Qt::Key_Return);
  // If Enter only moved the focus and opened nothing, F6 opens the picker, so the test does not
  // depend on which of the two happens.
  if (!elegido) QTest::keyClick(ficha.get(), Qt::Key_F6);  // the picker's own key
  // Stopped here so that it cannot accept a window opened by the later steps.
  aceptar.stop();
  EXPECT_TRUE(elegido);
  coincide(QStringLiteral("2"));

  // The spin arrows.
  QTest::mouseClick(ficha->UpDown1->FlechaArriba(), Qt::LeftButton);
  coincide(QStringLiteral("3"));
  QTest::mouseClick(ficha->UpDown1->FlechaAbajo(), Qt::LeftButton);
  QTest::mouseClick(ficha->UpDown1->FlechaAbajo(), Qt::LeftButton);
  coincide(QStringLiteral("1"));

  // Typing and Tab.
  ficha->RP->setFocus();
  // Selecting the old text makes the typed digit replace it.
  ficha->RP->selectAll();
  QTest::keyClicks(ficha->RP, QStringLiteral("3"));
  QTest::keyClick(ficha->RP, Qt::Key_Tab);
  coincide(QStringLiteral("3"));
}

// A walk over the farm's animals (a digest, the lots' distribution) leaves
// them past the last: the card opened then shows the first, with no stop.
TEST_F(Ficha, OpenedWithTheAnimalsPastTheLastShowsTheFirst) {
  Animales({QStringLiteral("1"), QStringLiteral("2")});
  Cargar();
  // MoveNext from the last animal leaves the recordset on no row, which is the state the card has
  // to cope with.
  Rs_Animales.MoveLast();
  Rs_Animales.MoveNext();
  testing_support::ScriptedDialogs dialogos;
  auto ficha = Abrir();
  // No dialog is expected in the script, so an error message while opening would appear in Seen.
  EXPECT_TRUE(dialogos.Seen().empty()) << dialogos.Texts().join(QStringLiteral("; ")).toStdString();
  EXPECT_EQ(ficha->RP->text(), QStringLiteral("1"));
}

TEST_F(Ficha, UpDownFollowsTheListViewInForce) {
  Animales({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
  Cargar();
  Vista_Listado_Animales = 2;
  Cantidad_Listado_En_Lactancia = 2;
  auto ficha = Abrir();
  // The farm has three animals but the view in force lists two, so the positions run from 0 to 1.
  EXPECT_EQ(ficha->UpDown1->Max(), 1);
}

TEST_F(Ficha, FarmWithoutAnimalsSaysSoAndCloses) {
  testing_support::ScriptedDialogs dialogos;
  // The message comes from the constructor, so the script must exist before the card does.
  dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("No hay animales"), vb::vbOK);
  frmFichaAnimal ficha;
  // The constructor cannot close a window not yet shown, so it leaves this flag and the first
  // activation does the closing.
  EXPECT_TRUE(ficha.Cerrar_Al_Activar);
  ficha.show();
  EXPECT_TRUE(testing_support::WaitUntil([&] { return !ficha.isVisible(); }));
}

TEST_F(Ficha, ChartIsPaintedIntoItsImage) {
  Animal_De(QStringLiteral("12"), 900);
  Agregar({QStringLiteral("12"), QDate(2024, 1, 1), 0, 5, 0, 0, 0, 0, true});
  // Five test days 30 days apart, the first a week after the calving, with total milk rising from
  // 22 to 26 kg.
  for (int i = 0; i < 5; ++i) {
    Control(QDate(2024, 1, 8).addDays(30 * i));
    Produccion(QStringLiteral("12"), QDate(2024, 1, 8).addDays(30 * i), 12 + i, 10, 3.5, {250000, -1, -1});
  }
  Cargar();
  auto ficha = Abrir();
  ficha->sst1->setCurrentIndex(frmFichaAnimal::kGrafico);
  ASSERT_EQ(ficha->RP_Graficado, QStringLiteral("12"));
  const QImage& imagen = ficha->pic->Imagen();
  // Twips become pixels at 15 to 1: 8500 / 15 rounds to 567 and 4100 / 15 to 273.
  EXPECT_EQ(imagen.size(), QSize(qRound(8500 / 15.0), qRound(4100 / 15.0)));
  EXPECT_EQ(ficha->pic->width(), imagen.width());
  int marcas = 0;
  for (QLabel* l : ficha->lblValorProduccion) marcas += l->isVisibleTo(ficha->pic) ? 1 : 0;
  EXPECT_EQ(marcas, 5 * 3);  // total milk, fat kilograms and cells at each control
  // The scales end above the highest values, 30 for 26 kg of milk and 300000 for 250000 cells.
  EXPECT_EQ(ficha->lblEscala[6]->text(), QStringLiteral("30 kg"));
  EXPECT_EQ(ficha->lblEscala[13]->text(), QStringLiteral("300000 cs"));
}

TEST_F(Ficha, EventMarksShowTheirIconsAndAClickBringsTheEventRow) {
  Animal_De(QStringLiteral("12"), 900);
  Agregar({QStringLiteral("12"), QDate(2024, 1, 1), 0, 5, 0, 0, 0, 0, true});
  Agregar({QStringLiteral("12"), QDate(2024, 3, 1), 2});
  // The id of the palpation is kept to recognise its row after the click on its mark.
  const qint32 tacto = Agregar({QStringLiteral("12"), QDate(2024, 4, 15), 5, 4});
  Cargar();
  auto ficha = Abrir();
  ficha->sst1->setCurrentIndex(frmFichaAnimal::kGrafico);
  ASSERT_EQ(ficha->RP_Graficado, QStringLiteral("12"));
  std::vector<int> iconos;
  // Element 0 of the marks is not used and stays hidden, as checked below, so the marks of the
  // events start at 1.
  for (size_t i = 1; i < ficha->imgEvento.size(); ++i)
    if (ficha->imgEvento[i]->isVisibleTo(ficha->pic)) iconos.push_back(ficha->imgEvento[i]->property("Icono").toInt());
  EXPECT_EQ(iconos, (std::vector<int>{15, 23, 27}));
  // No icon covers the caption drawn under it.
  for (size_t i = 1; i < ficha->imgEvento.size(); ++i) {
    if (ficha->imgEvento[i]->isVisibleTo(ficha->pic)) {
      // Both sides are compared in pixels, after the rounding the widgets undergo.
      EXPECT_LT(ficha->imgEvento[i]->geometry().bottom(),
                Lista_Dibujo::Pixeles(Marcas_Eventos::Top_Leyenda(ficha->Grafico.Alto_Pic)));
    }
  }
  EXPECT_EQ(ficha->imgEvento[1]->toolTip(), QStringLiteral("Presione para ver detalles del evento"));
  EXPECT_FALSE(ficha->imgEvento[0]->isVisibleTo(ficha->pic));

  // The third mark is the palpation, the latest event. Column 3 of the events grid holds the
  // event's id, which ties the mark to its row.
  QTest::mouseClick(ficha->imgEvento[3], Qt::LeftButton);
  EXPECT_EQ(ficha->sst1->currentIndex(), frmFichaAnimal::kEventos);
  EXPECT_EQ(ficha->grdEventos->TextMatrix(ficha->grdEventos->Row(), 3), QString::number(tacto));
}

TEST_F(Ficha, ChartPrintsToThePrinterAndCopiesToTheClipboard) {
  Animal_De(QStringLiteral("12"), 900);
  Ejecutar(QStringLiteral("UPDATE Animales SET Nombre_Animal = 'Rosa'"));
  Agregar({QStringLiteral("12"), QDate(2024, 1, 1), 0, 5, 0, 0, 0, 0, true});
  Cargar();
  auto ficha = Abrir();
  ficha->sst1->setCurrentIndex(frmFichaAnimal::kGrafico);
  ASSERT_EQ(ficha->RP_Graficado, QStringLiteral("12"));
  testing_support::TempFolder carpeta;
  const QString pdf = carpeta.file(QStringLiteral("grafico.pdf"));
  // A PDF file takes the place of the printer. It is replaced by a null printer right after the
  // print, before the file is read.
  Impresion::Fijar_Printer(Impresion::Impresora::PDF(pdf));
  ficha->mnuAux_Click(0);
  Impresion::Fijar_Printer(nullptr);
  QProcess texto;
  // Needs the pdftotext program on the path; without it the wait fails and the test stops here.
  texto.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(texto.waitForFinished());
  EXPECT_TRUE(QString::fromUtf8(texto.readAllStandardOutput()).contains(QStringLiteral("Gráfico animal 12 - Rosa")));

  // Emptied first, so that the image found afterwards can only come from the copy.
  QApplication::clipboard()->clear();
  ficha->mnuAux_Click(1);
  const QImage copia = QApplication::clipboard()->image();
  EXPECT_EQ(copia.size(), ficha->pic->size());
  // The event mark is part of the copy: the icon's silver at its place.
  const QPoint icono = ficha->imgEvento[1]->geometry().center();
  // The mark is a widget above the picture, so finding its colour here shows that the copy draws
  // the widgets in and not just the chart image.
  EXPECT_EQ(copia.pixelColor(icono.x() - 17, icono.y()), QColor(192, 192, 192));

  // Printing and copying do nothing on the general page.
  ficha->sst1->setCurrentIndex(frmFichaAnimal::kDatos);
  QApplication::clipboard()->clear();
  ficha->mnuAux_Click(1);
  EXPECT_TRUE(QApplication::clipboard()->image().isNull());
}

TEST_F(Ficha, PrintingWithoutAPrinterSaysSo) {
  Animal_De(QStringLiteral("12"), 900);
  Cargar();
  auto ficha = Abrir();
  ficha->sst1->setCurrentIndex(frmFichaAnimal::kGrafico);
  // Set after the card is open, as the flag is looked at when printing is asked for.
  Hay_Impresora = false;
  testing_support::ScriptedDialogs dialogos;
  dialogos.Expect(platform::DialogKind::MessageBox, QStringLiteral("No hay impresoras"), vb::vbOK);
  ficha->mnuAux_Click(0);
}

TEST_F(Ficha, SettingsDialogAcceptedChangesTheChartAndStoresOnlyWithDefaults) {
  vb::DeleteSetting(QString::fromLatin1(Config_Ficha::kSeccion));
  Animal_De(QStringLiteral("12"), 900);
  Cargar();
  auto ficha = Abrir();
  auto aceptar = [](bool predeterminar) {
    // The click on the menu blocks while the dialog is open, so its answer is queued beforehand
    // and runs in the dialog's event loop. A failed ASSERT leaves only this lambda.
    QTimer::singleShot(0, [predeterminar] {
      auto* d = qobject_cast<frmConfiguracionGraficoAnimal*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      d->Casilla(QStringLiteral("chkLineasSemanas"))->setChecked(false);
      d->chkPredeterminar->setChecked(predeterminar);
      d->cmdAceptar_Click();
    });
  };
  aceptar(false);
  ficha->mnuAux_Click(2);
  // Accepted without the defaults box, the change holds for this card alone and the store stays
  // empty.
  EXPECT_FALSE(ficha->Grafico.Ajustes.GraficarLineasSemanas);
  EXPECT_TRUE(vb::GetAllSettings(QString::fromLatin1(Config_Ficha::kSeccion)).isEmpty());
  aceptar(true);
  ficha->mnuAux_Click(2);
  // With the box checked the whole set is written, not just the changed switch.
  EXPECT_EQ(vb::GetAllSettings(QString::fromLatin1(Config_Ficha::kSeccion)).size(), 46);
  EXPECT_EQ(vb::GetSetting(QString::fromLatin1(Config_Ficha::kSeccion), QStringLiteral("GraficarLineasSemanas")),
            QStringLiteral("0"));
  // Closing writes the page; the next card reads the stored settings.
  ficha->sst1->setCurrentIndex(frmFichaAnimal::kEventos);
  // Closing is what stores the page. The next card must come up on the events page with the stored
  // switch off, so both are read when a card opens.
  ficha->close();
  EXPECT_EQ(vb::GetSetting(QString::fromLatin1(Config_Ficha::kSeccion), QStringLiteral("frmFicha.sst1.tab")),
            QStringLiteral("2"));
  auto otra = Abrir();
  EXPECT_FALSE(otra->Grafico.Ajustes.GraficarLineasSemanas);
  EXPECT_EQ(otra->sst1->currentIndex(), frmFichaAnimal::kEventos);
  // The fixture does not empty this section, so the settings would otherwise reach the cards of
  // later tests.
  vb::DeleteSetting(QString::fromLatin1(Config_Ficha::kSeccion));
}

TEST_F(Ficha, LegendShowsModallyFromAnyPage) {
  Animal_De(QStringLiteral("12"), 900);
  Cargar();
  auto ficha = Abrir();
  ficha->sst1->setCurrentIndex(frmFichaAnimal::kDatos);
  bool vista = false;
  // Queued before the legend opens, because the call below returns only when it is closed. Without
  // the click on its close button the test would hang.
  QTimer::singleShot(0, [&] {
    auto* r = qobject_cast<frmReferenciasGraficoAnimal*>(QApplication::activeModalWidget());
    vista = r != nullptr && r->Cantidad_Referencias == 28;
    if (r) r->cmdCerrar->click();
  });
  ficha->mnuAux_Click(3);
  EXPECT_TRUE(vista);
}

TEST_F(Ficha, MeasuringStartsCompletesAndAQuickFlickCancels) {
  auto ficha = Abrir_Con_Un_Parto();
  ASSERT_EQ(ficha->RP_Graficado, QStringLiteral("12"));
  // Twips per day: the width of 8500 covers 364 days, about 23.35 each.
  const double dia = 8500.0 / 364;
  // A press and a release far away at once: cancelled.
  ficha->pic_MouseDown(Qt::LeftButton, 1000, 500);
  EXPECT_TRUE(ficha->Medicion_Activa);
  EXPECT_TRUE(ficha->Grafico.Linea_Medicion.Visible);
  // A release 150 twips away while the press is still recent counts as a slip, so the measurement
  // and its line vanish.
  ficha->pic_MouseUp(1150, 500);
  EXPECT_FALSE(ficha->Medicion_Activa);
  EXPECT_FALSE(ficha->Grafico.Linea_Medicion.Visible);
  // A press and release in place, a move and a second press: shown.
  ficha->pic_MouseDown(Qt::LeftButton, 1000, 500);
  // A release where the press was keeps the measurement going, so it can be ended by a second
  // press instead of a drag.
  ficha->pic_MouseUp(1000, 500);
  EXPECT_TRUE(ficha->Medicion_Activa);
  // With no button held the end of the line still follows the pointer, unrounded.
  ficha->pic_MouseMove(Qt::NoButton, 1000 + 30 * dia, 520);
  EXPECT_DOUBLE_EQ(ficha->Grafico.Linea_Medicion.X2, 1000 + 30 * dia);
  ficha->pic_MouseDown(Qt::LeftButton, 1000 + 30 * dia, 520);
  EXPECT_FALSE(ficha->Medicion_Activa);
  EXPECT_FALSE(ficha->lblCantidadDiasMedicion->isHidden());
  EXPECT_EQ(ficha->lblCantidadDiasMedicion->text(), QStringLiteral("30 días"));
  // The menu offers fixing it; fixing draws it into the picture.
  QStringList items;
  // The hook receives the finished menu in place of the pop-up, so the items can be read without a
  // menu waiting for a choice.
  ficha->Mostrar_Menu = [&](QMenu& menu) {
    for (QAction* a : menu.actions())
      if (a->isVisible() && !a->isSeparator()) items << a->text();
  };
  // At this x the chart offers a date and the days since calving. The third text is missing
  // because the animal has no service.
  ficha->pic_MouseDown(Qt::RightButton, 2000, 400);
  EXPECT_EQ(items, (QStringList{QStringLiteral("Colocar &fecha"), QStringLiteral("Colocar &días de lactancia"),
                                QStringLiteral("&Fijar medición"), QStringLiteral("&Quitar medición"),
                                QStringLiteral("&Imprimir"), QStringLiteral("C&opiar al portapapeles"),
                                QStringLiteral("Co&nfiguración"), QStringLiteral("Ref&erencias de eventos"),
                                QStringLiteral("Guar&dar como archivo de Excel")}));
  const size_t trazos = ficha->Grafico.Dibujo.Trazos().size();
  ficha->Fijar_Medicion();
  EXPECT_TRUE(ficha->lblPrimeraFechaMedicion->isHidden());
  // Fixing turns the measurement into six strokes of the picture and hides its labels.
  EXPECT_EQ(ficha->Grafico.Dibujo.Trazos().size(), trazos + 6);
  // A release long after the press completes the measurement.
  ficha->pic_MouseDown(Qt::LeftButton, 1000, 500);
  // The running timer is what marks a press as recent. Stopping it stands for the time passing, so
  // the distant release completes the measurement and does not cancel it.
  ficha->tmrMedicion->stop();
  ficha->pic_MouseUp(1000 + 5 * dia, 500);
  EXPECT_FALSE(ficha->Medicion_Activa);
  EXPECT_EQ(ficha->lblCantidadDiasMedicion->text(), QStringLiteral("5 días"));
}

TEST_F(Ficha, HoverTextsReachTheStatusBar) {
  auto ficha = Abrir_Con_Un_Parto();
  ASSERT_EQ(ficha->RP_Graficado, QStringLiteral("12"));
  // The x of the day after the calving: its distance from the chart's origin in days, times the
  // twips per day.
  const double x = (static_cast<qint32>(vb::Date::FromQDate(QDate(2024, 1, 2)).serial) - ficha->Grafico.Fecha_Origen_Grafico) *
                   8500.0 / 364;
  ficha->pic_MouseMove(Qt::NoButton, x, 500);
  // The text is worked out at the move, but the status bar takes it only when the timer fires,
  // which spares it a repaint for each small movement.
  EXPECT_EQ(ficha->Textos_Barra[2], QStringLiteral("1 día de lactancia"));
  EXPECT_TRUE(ficha->tmrActualizarBarra->isActive());
  ASSERT_TRUE(testing_support::WaitUntil([&] { return !ficha->tmrActualizarBarra->isActive(); }));
  EXPECT_EQ(ficha->Paneles_stb1[1]->text(), QStringLiteral("1 día de lactancia"));
}

TEST_F(Ficha, ClickOnAValueMarkSelectsItsControlRow) {
  // The mark's tag and the grid's first column are compared as text, so the date format must not
  // depend on the machine.
  testing_support::FixedShortDatePattern patron(QStringLiteral("dd/MM/yyyy"));
  Animal_De(QStringLiteral("12"), 900);
  Agregar({QStringLiteral("12"), QDate(2024, 1, 1), 0, 5, 0, 0, 0, 0, true});
  for (int i = 0; i < 3; ++i) {
    Control(QDate(2024, 1, 8).addDays(30 * i));
    Produccion(QStringLiteral("12"), QDate(2024, 1, 8).addDays(30 * i), 12 + i, 10);
  }
  Cargar();
  auto ficha = Abrir();
  ficha->sst1->setCurrentIndex(frmFichaAnimal::kGrafico);
  ASSERT_EQ(ficha->RP_Graficado, QStringLiteral("12"));
  // Read before the click. Mark 2 is the third control, since these marks count from 0: 8 January
  // plus 60 days is 8 March in a leap year.
  const QString tag = ficha->lblValorProduccion[2]->property("Tag").toString();
  QTest::mouseClick(ficha->lblValorProduccion[2], Qt::LeftButton);
  EXPECT_EQ(ficha->sst1->currentIndex(), frmFichaAnimal::kControles);
  const int fila = ficha->grdProduccion->Row();
  ASSERT_GE(fila, 1);
  EXPECT_EQ(ficha->grdProduccion->TextMatrix(fila, 0), tag);
  EXPECT_EQ(tag, QStringLiteral("08/03/2024"));
}

// A mouse event sent to a widget, at a point in its pixels.
void Raton(QWidget* w, QEvent::Type tipo, Qt::MouseButton boton, const QPoint& p) {
  const Qt::MouseButtons botones = tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(boton);
  QMouseEvent e(tipo, QPointF(p), w->mapToGlobal(QPointF(p)), tipo == QEvent::MouseMove ? Qt::NoButton : boton,
                botones, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// The visible items of a pop-up menu, separators left out.
QStringList Items_Visibles(const QMenu& menu) {
  QStringList items;
  for (QAction* a : menu.actions())
    if (a->isVisible() && !a->isSeparator()) items << a->text();
  return items;
}

// The commands the menu shows on any part of the chart. Items for placing or measuring come before
// them and the one for deleting after them.
const QStringList kComandos{QStringLiteral("&Imprimir"), QStringLiteral("C&opiar al portapapeles"),
                            QStringLiteral("Co&nfiguración"), QStringLiteral("Ref&erencias de eventos"),
                            QStringLiteral("Guar&dar como archivo de Excel")};

TEST_F(Ficha, PlacedLabelsAreDraggedAndDeletedUntilTheNextBuild) {
  auto ficha = Abrir_Con_Un_Parto();
  ASSERT_EQ(ficha->RP_Graficado, QStringLiteral("12"));
  // The x of 11 January, ten days after the calving, which the placed text must state.
  const double x = (static_cast<qint32>(vb::Date::FromQDate(QDate(2024, 1, 11)).serial) -
                    ficha->Grafico.Fecha_Origen_Grafico) * 8500.0 / 364;
  QStringList items;
  ficha->Mostrar_Menu = [&](QMenu& menu) { items = Items_Visibles(menu); };
  // The right press decides the texts and the place; the menu action triggered next uses what it
  // left behind.
  ficha->pic_MouseDown(Qt::RightButton, x, 1500);
  EXPECT_EQ(items, QStringList({QStringLiteral("Colocar &fecha"), QStringLiteral("Colocar &días de lactancia")}) +
                       kComandos);
  ficha->mnuColocarEtiqueta[1]->trigger();
  ASSERT_EQ(ficha->lblEtiquetaTextoBarra.size(), 1u);
  QLabel* l = ficha->lblEtiquetaTextoBarra[0];
  EXPECT_TRUE(l->isVisibleTo(ficha->pic));
  EXPECT_EQ(l->text(), QStringLiteral("10 días de lactancia "));
  // A reference into the chart's list. It is not used after the second label is placed, as a
  // growing list may move its elements.
  const Etiqueta_Texto_Barra& e = ficha->Grafico.Etiquetas_Texto_Barra[0];
  // The anchor is the clicked x rounded to a whole twip.
  EXPECT_DOUBLE_EQ(e.X1, std::round(x));
  EXPECT_EQ(l->pos(), QPoint(qRound(e.Left / 15), qRound(e.Top / 15)));

  // Dragged by the point where it was grabbed; the box follows, the dot stays.
  const QPoint antes = l->pos();
  Raton(l, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5));
  Raton(l, QEvent::MouseMove, Qt::LeftButton, QPoint(25, 35));
  // Grabbed at (5, 5) and moved to (25, 35), the label shifts by the difference, (20, 30).
  EXPECT_EQ(l->pos(), antes + QPoint(20, 30));
  EXPECT_DOUBLE_EQ(e.Marco_Left, e.Left - 60);
  EXPECT_DOUBLE_EQ(e.Marco_Top, e.Top - 60);
  EXPECT_DOUBLE_EQ(e.X2, e.Left + e.Width / 2);
  EXPECT_DOUBLE_EQ(e.X1, std::round(x));
  // The release is at (5, 5) again because the label moved along with the pointer and the point is
  // measured from its corner.
  Raton(l, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(5, 5));
  // -1 means no drag is under way. The move after it must leave the label in place.
  EXPECT_EQ(ficha->X_Arrastre, -1);
  Raton(l, QEvent::MouseMove, Qt::LeftButton, QPoint(40, 40));
  EXPECT_EQ(l->pos(), antes + QPoint(20, 30));

  // The right button opens the menu that deletes it, and starts no drag.
  Raton(l, QEvent::MouseButtonPress, Qt::RightButton, QPoint(5, 5));
  EXPECT_EQ(ficha->X_Arrastre, -1);
  EXPECT_EQ(items, kComandos + QStringList{QStringLiteral("B&orrar esta etiqueta")});
  ficha->mnuBorrarEtiqueta->trigger();
  EXPECT_FALSE(l->isVisibleTo(ficha->pic));
  // Both sides are hidden: the widget and the element of the chart it shows.
  EXPECT_FALSE(e.Visible);

  // The next label takes the next element; a rebuild starts again at the first.
  ficha->pic_MouseDown(Qt::RightButton, x, 1500);
  ficha->mnuColocarEtiqueta[0]->trigger();
  // The deleted label keeps its place, so the new one gets a second widget.
  ASSERT_EQ(ficha->lblEtiquetaTextoBarra.size(), 2u);
  EXPECT_TRUE(ficha->lblEtiquetaTextoBarra[1]->isVisibleTo(ficha->pic));
  EXPECT_EQ(ficha->lblEtiquetaTextoBarra[1]->text(), QStringLiteral("11/01/2024 "));
  // The text has not changed, yet calling the handler has the chart built again, which drops the
  // placed labels. Their widgets stay in the list, hidden, ready for later labels.
  ficha->RP_Change();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return ficha->RP_Graficado == QStringLiteral("12"); }));
  EXPECT_EQ(ficha->Grafico.Contador_Etiquetas_Texto_Barra, 0);
  for (QLabel* t : ficha->lblEtiquetaTextoBarra) EXPECT_FALSE(t->isVisibleTo(ficha->pic));
}

TEST_F(Ficha, ValueLabelsAndCurveNamesMoveAndAreDeleted) {
  Animal_De(QStringLiteral("12"), 900);
  Agregar({QStringLiteral("12"), QDate(2024, 1, 1), 0, 5, 0, 0, 0, 0, true});
  for (int i = 0; i < 3; ++i) {
    Control(QDate(2024, 1, 8).addDays(30 * i));
    Produccion(QStringLiteral("12"), QDate(2024, 1, 8).addDays(30 * i), 12 + i, 10, 3.5);
  }
  Cargar();
  // Not opened through Abrir, because the names of the curves must be switched on before the first
  // activation and the build that follows.
  auto ficha = std::make_unique<frmFichaAnimal>();
  ficha->Grafico.Ajustes.GraficarColocarEtiquetasIdentificacionVariables = true;
  ficha->show();
  ASSERT_TRUE(testing_support::WaitUntil([&] { return !ficha->Primera_Activacion; }));
  ficha->sst1->setCurrentIndex(frmFichaAnimal::kGrafico);
  ASSERT_EQ(ficha->RP_Graficado, QStringLiteral("12"));
  ASSERT_GE(ficha->lblEtiqueta.size(), 2u);
  ASSERT_FALSE(ficha->lblEtiquetaTramoVariable.empty());
  QStringList items;
  ficha->Mostrar_Menu = [&](QMenu& menu) { items = Items_Visibles(menu); };

  QLabel* valor = ficha->lblEtiqueta[1];
  const Etiqueta_Valor& e = ficha->Grafico.Etiquetas_Valor[1];
  const QPoint antes = valor->pos();
  Raton(valor, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(2, 2));
  // Forty pixels straight down, 600 twips, are enough to bring the label below its point.
  Raton(valor, QEvent::MouseMove, Qt::LeftButton, QPoint(2, 42));
  Raton(valor, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(2, 42));
  // The release does not add to the move: the label ends where the last move left it.
  EXPECT_EQ(valor->pos(), antes + QPoint(0, 40));
  // The box of a value label starts level with the label, unlike that of a placed text, which
  // starts 60 twips above.
  EXPECT_DOUBLE_EQ(e.Marco_Top, e.Top);
  EXPECT_DOUBLE_EQ(e.Y2, e.Top);  // now below its point: the line meets its top

  Raton(valor, QEvent::MouseButtonPress, Qt::RightButton, QPoint(2, 2));
  EXPECT_EQ(items, kComandos + QStringList{QStringLiteral("B&orrar esta etiqueta")});
  // The right press notes the kind and the index of the label, and the delete item acts on this
  // pair. Kind 1 is a value label and kind 3, below, a curve name.
  EXPECT_EQ(ficha->Tipo_Etiqueta_Menu, 1);
  EXPECT_EQ(ficha->Indice_Etiqueta_Menu, 1);
  ficha->mnuBorrarEtiqueta->trigger();
  EXPECT_FALSE(valor->isVisibleTo(ficha->pic));
  EXPECT_FALSE(e.Visible);
  // The neighbour must survive, so the index noted is really the one used.
  EXPECT_TRUE(ficha->lblEtiqueta[0]->isVisibleTo(ficha->pic));

  QLabel* nombre = ficha->lblEtiquetaTramoVariable[0];
  const QPoint lugar = nombre->pos();
  Raton(nombre, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(1, 1));
  Raton(nombre, QEvent::MouseMove, Qt::LeftButton, QPoint(11, 1));
  Raton(nombre, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(11, 1));
  EXPECT_EQ(nombre->pos(), lugar + QPoint(10, 0));
  Raton(nombre, QEvent::MouseButtonPress, Qt::RightButton, QPoint(1, 1));
  EXPECT_EQ(ficha->Tipo_Etiqueta_Menu, 3);
  ficha->mnuBorrarEtiqueta->trigger();
  EXPECT_FALSE(nombre->isVisibleTo(ficha->pic));
}

TEST_F(Ficha, MeasuringLabelsMoveAloneAndOfferNoDeletion) {
  auto ficha = Abrir_Con_Un_Parto();
  ASSERT_EQ(ficha->RP_Graficado, QStringLiteral("12"));
  ficha->pic_MouseDown(Qt::LeftButton, 1000, 500);
  ficha->pic_MouseUp(1000, 500);
  // The second press, 2000 twips further on, completes the measurement and brings up its three
  // labels.
  ficha->pic_MouseDown(Qt::LeftButton, 3000, 500);
  QLabel* dias = ficha->lblCantidadDiasMedicion;
  ASSERT_FALSE(dias->isHidden());
  const QPoint primera = ficha->lblPrimeraFechaMedicion->pos(), antes = dias->pos();
  Raton(dias, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(3, 3));
  Raton(dias, QEvent::MouseMove, Qt::LeftButton, QPoint(13, 23));
  Raton(dias, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(13, 23));
  EXPECT_EQ(dias->pos(), antes + QPoint(10, 20));
  // Each measuring label has its own position, so dragging the days leaves the dates where they
  // were.
  EXPECT_EQ(ficha->lblPrimeraFechaMedicion->pos(), primera);

  QStringList items;
  ficha->Mostrar_Menu = [&](QMenu& menu) { items = Items_Visibles(menu); };
  Raton(dias, QEvent::MouseButtonPress, Qt::RightButton, QPoint(3, 3));
  // On a measuring label the menu offers to fix or remove the whole measurement, with nothing to
  // place or delete.
  EXPECT_EQ(items, QStringList({QStringLiteral("&Fijar medición"), QStringLiteral("&Quitar medición")}) + kComandos);

  // A copy fixes the measurement into the picture, where it stays.
  const size_t trazos = ficha->Grafico.Dibujo.Trazos().size();
  // The copy fixes the measurement first, so it becomes part of the image; the same six strokes
  // are added as by Fijar_Medicion.
  ficha->mnuAux_Click(1);
  EXPECT_TRUE(ficha->lblPrimeraFechaMedicion->isHidden());
  EXPECT_FALSE(ficha->Grafico.Linea_Medicion.Visible);
  EXPECT_EQ(ficha->Grafico.Dibujo.Trazos().size(), trazos + 6);
}

TEST_F(Ficha, SettingsDialogLeavesTheHourglassUntilTheCardIsActiveAgain) {
  Animal_De(QStringLiteral("12"), 900);
  Cargar();
  auto ficha = Abrir();
  // Closes the dialog without accepting it, from inside its own event loop.
  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<frmConfiguracionGraficoAnimal*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->close();
  });
  ficha->mnuAux_Click(2);
  // The wait pointer stays on after the dialog has closed, and only the activation of the card
  // restores the arrow. The event is sent by hand, so the test does not rely on a window manager.
  EXPECT_EQ(controls::ScreenPointer(), Qt::WaitCursor);
  QEvent activa(QEvent::WindowActivate);
  QApplication::sendEvent(ficha.get(), &activa);
  EXPECT_EQ(controls::ScreenPointer(), Qt::ArrowCursor);
}

TEST_F(Ficha, MarksOfThePreviousAnimalHideWhenTheBandIsOff) {
  Animal_De(QStringLiteral("12"), 900);
  Animal_De(QStringLiteral("13"), 900);
  // Both animals have two events, so marks left over from "12" would count as 2 at the end.
  for (const QString& rp : {QStringLiteral("12"), QStringLiteral("13")}) {
    Agregar({rp, QDate(2024, 1, 1), 0, 5, 0, 0, 0, 0, true});
    Agregar({rp, QDate(2024, 3, 1), 2});
  }
  Cargar();
  auto ficha = Abrir();
  ficha->RP->setText(QStringLiteral("12"));
  ficha->sst1->setCurrentIndex(frmFichaAnimal::kGrafico);
  ASSERT_TRUE(testing_support::WaitUntil([&] { return ficha->RP_Graficado == QStringLiteral("12"); }));
  // Counts the mark widgets shown within the picture; the list itself may hold more of them,
  // hidden.
  auto visibles = [&] {
    int n = 0;
    for (QLabel* m : ficha->imgEvento) n += m->isVisibleTo(ficha->pic) ? 1 : 0;
    return n;
  };
  ASSERT_EQ(visibles(), 2);
  // The switch is changed directly in the chart's settings, and the change of RP then brings a
  // build that uses it.
  ficha->Grafico.Ajustes.GraficarEventos = false;
  ficha->RP->setText(QStringLiteral("13"));
  ASSERT_TRUE(testing_support::WaitUntil([&] { return ficha->RP_Graficado == QStringLiteral("13"); }));
  // Without the band the build places no marks, so the old ones have to be hidden by a step of
  // their own.
  EXPECT_EQ(ficha->Grafico.Alto_Banda_Eventos, 0);
  EXPECT_EQ(visibles(), 0);
}

// Shows the card for a look at it (run with a display).
TEST_F(Ficha, DISABLED_Show) {
  Animal_De(QStringLiteral("12"), 900);
  Ejecutar(QStringLiteral("UPDATE Animales SET Nombre_Animal = 'Rosa'"));
  Agregar({QStringLiteral("12"), QDate(2023, 3, 1), 0, 5, 0, 0, 0, 0, true});
  Agregar({QStringLiteral("12"), QDate(2023, 5, 1), 2});
  Agregar({QStringLiteral("12"), QDate(2023, 6, 10), 5, 4});
  Agregar({QStringLiteral("12"), QDate(2023, 12, 20), 4});
  Agregar({QStringLiteral("12"), QDate(2024, 1, 20), 0, 5, 0, 0, 0, 0, true});
  for (int i = 0; i < 14; ++i) {
    const QDate d = QDate(2023, 3, 9).addDays(30 * i);
    // Leaves out test days between the dry-off on 20 December and the calving on 20 January; of
    // the fourteen only the one on 3 January falls there.
    if (d > QDate(2023, 12, 20) && d < QDate(2024, 1, 20)) continue;
    Control(d);
    // The milk of the first milking follows 14 + k - k * k / 6 with k = i % 9: it rises from 14 to
    // 15.5 at k = 3 and falls to about 11.3 at k = 8, which gives a curve with a visible peak.
    Produccion(QStringLiteral("12"), d, 14 + (i % 9) - (i % 9) * (i % 9) / 6.0, 11, 3.2 + i % 3 / 10.0,
               {150000.0 + 20000 * i, -1, -1});
  }
  Cargar();
  auto ficha = Abrir();
  // PAGINA chooses the page and is 0 when unset. The labels below need the chart page, since only
  // there is RP_Graficado filled in.
  ficha->sst1->setCurrentIndex(qEnvironmentVariableIntValue("PAGINA"));
  if (qEnvironmentVariableIsSet("ETIQUETAS") && ficha->RP_Graficado == QStringLiteral("12")) {
    // Two placed labels, one of them dragged, and a dragged value label.
    ficha->Mostrar_Menu = [](QMenu&) {};
    ficha->pic_MouseDown(Qt::RightButton, 3000, 1800);
    ficha->mnuColocarEtiqueta[1]->trigger();
    ficha->pic_MouseDown(Qt::RightButton, 5200, 1500);
    ficha->mnuColocarEtiqueta[2]->trigger();
    QLabel* l = ficha->lblEtiquetaTextoBarra[1];
    Raton(l, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5));
    Raton(l, QEvent::MouseMove, Qt::LeftButton, QPoint(45, -35));
    Raton(l, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(45, -35));
    if (ficha->lblEtiqueta.size() > 3) {
      QLabel* v = ficha->lblEtiqueta[3];
      Raton(v, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(2, 2));
      Raton(v, QEvent::MouseMove, Qt::LeftButton, QPoint(32, -28));
      Raton(v, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(32, -28));
    }
    // Without the hook a right press opens the real pop-up again.
    ficha->Mostrar_Menu = nullptr;
    if (qEnvironmentVariable("ETIQUETAS") == QLatin1String("menu")) {
      // The pop-up menu of a placed label, open for a while.
      QTimer::singleShot(qEnvironmentVariableIntValue("ESPERA_MS"), ficha->mnuPopup1, &QMenu::close);
      QCursor::setPos(l->mapToGlobal(QPoint(5, 5)));
      Raton(l, QEvent::MouseButtonPress, Qt::RightButton, QPoint(5, 5));
    }
  }
  QTest::qWait(qEnvironmentVariableIntValue("ESPERA_MS"));
}

}  // namespace

namespace {

// With no printer in the system the grids' print command goes through the
// print dialog to a PDF file, which reads back whole.
TEST_F(Ficha, TheProductionGridPrintsToAPdfWithoutAPrinter) {
  Animal_De(QStringLiteral("12"), 900);
  Agregar({QStringLiteral("12"), QDate(2024, 3, 1), 0, 5, 0, 0, 0, 0, true});
  for (const QDate& d : {QDate(2024, 3, 1), QDate(2024, 3, 2)}) Control(d);
  Produccion(QStringLiteral("12"), QDate(2024, 3, 1), 10, 8, 3.5, {200, -1, 301});
  // This day has milk, so unlike in the grid test above both rows appear.
  Produccion(QStringLiteral("12"), QDate(2024, 3, 2), 11, 9, 3.5);
  Cargar();
  auto ficha = Abrir();
  ficha->sst1->setCurrentIndex(frmFichaAnimal::kControles);
  // The printer globals are kept here and put back after the print.
  const QString actual = Impresora_Actual;
  const bool hay = Hay_Impresora;
  Impresora_Actual.clear();
  // The flag says that printing is possible while no printer is named or set, which is the state
  // that leads to the print dialog.
  Hay_Impresora = true;
  Impresion::Fijar_Printer(nullptr);
  testing_support::TempFolder carpeta;
  const QString pdf = carpeta.file(QStringLiteral("produccion.pdf"));
  {
    testing_support::ScriptedDialogs dialogos;
    // The script accepts the print dialog and answers it with the file to write.
    dialogos.Expect(platform::DialogKind::Print, {}, vb::vbOK, QVariantMap{{QStringLiteral("outputFileName"), pdf}});
    // Printing goes through the shared helper, which is handed the card and prints the grid of its
    // open page.
    frmAux::Instancia().Imprimir_Click(ficha.get());
    ASSERT_EQ(dialogos.Seen().size(), 1u);
    // The file name the dialog proposes carries the title of the grid and the RP.
    EXPECT_TRUE(dialogos.Seen()[0].details.value(QStringLiteral("outputFileName")).toString().contains(
        QStringLiteral("Produccion animal 12")));
  }
  Impresion::Fijar_Printer(nullptr);
  Impresora_Actual = actual;
  Hay_Impresora = hay;
  QProcess texto;
  // The layout option keeps the cells of a row on one line of the text.
  texto.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(texto.waitForFinished(30000));
  const QString leido = QString::fromUtf8(texto.readAllStandardOutput());
  // A count of exactly one shows that the title is neither lost nor repeated; the same holds for
  // the headings below.
  EXPECT_EQ(leido.count(QStringLiteral("Produccion animal 12")), 1) << leido.toStdString();
  for (const char* titulo : {"Fecha control", "Leche total", "Cel. Som."})
    EXPECT_EQ(leido.count(QString::fromUtf8(titulo)), 1) << titulo;
  // Every row once: the two test days with their totals.
  EXPECT_EQ(leido.count(QStringLiteral("mar 2024")), 2);
  // The mean cell count of the first day, (200 + 301) / 2. The second day has no cell values and
  // adds none.
  EXPECT_EQ(leido.count(QStringLiteral("250.5")), 1);
}

}  // namespace
