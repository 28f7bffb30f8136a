// The finder of texts a window cannot show whole.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QAbstractItemView>
#include <QTreeWidget>

#include "common/controls/clipped_texts.h"
#include "common/controls/combo_popup.h"
#include "common/controls/command_button.h"
#include "common/controls/flex_grid.h"
#include "common/controls/frame.h"
#include "common/platform/units.h"

using controls::FindClippedTexts;

namespace {

QStringList TextsOf(const std::vector<controls::ClippedText>& found) {
  QStringList texts;
  for (const auto& t : found) texts << t.text;
  return texts;
}

template <typename T>
T* Put(QWidget* parent, const char* name, int x, int y, int w, int h) {
  auto* widget = new T(parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(x, y, w, h);
  return widget;
}

// A grid of one heading and one data cell holding `texto`, filling
// `window` (`ancho` pixels wide) but for a margin.
controls::FlexGrid* Grilla_De_Una_Celda(QWidget& window, int ancho, const QString& texto) {
  window.resize(ancho, 200);
  auto* grilla = Put<controls::FlexGrid>(&window, "grdGrilla", 0, 0, ancho - 10, 150);
  grilla->setRows(2);
  grilla->setCols(1);
  grilla->setFixedRows(1);
  grilla->setFixedCols(0);
  grilla->setTextMatrix(1, 0, texto);
  return grilla;
}

}  // namespace

TEST(ClippedTexts, NarrowCaptionsAreFoundAndRoomyOnesAreNot) {
  QWidget window;
  window.setObjectName(QStringLiteral("frmPrueba"));
  window.resize(600, 400);
  Put<QLabel>(&window, "lblCorta", 0, 0, 40, 20)->setText(QStringLiteral("No hay productores"));
  Put<QLabel>(&window, "lblAncha", 0, 30, 400, 20)->setText(QStringLiteral("No hay productores"));
  auto* envuelta = Put<QLabel>(&window, "lblEnvuelta", 0, 60, 80, 20);
  envuelta->setWordWrap(true);
  envuelta->setText(QStringLiteral("un texto largo que ocupa varias líneas de la etiqueta"));
  auto* boton = Put<Corvanelo::CommandButton>(&window, "cmdNueva", 0, 90, 30, 25);
  boton->setCaption(QStringLiteral("&Ingresar Factura"));
  auto* holgado = Put<Corvanelo::CommandButton>(&window, "cmdAceptar", 100, 90, 200, 25);
  holgado->setCaption(QStringLiteral("&Aceptar"));
  Put<QCheckBox>(&window, "chkCorta", 0, 120, 30, 20)->setText(QStringLiteral("Mostrar descartados"));
  auto* nombre = Put<QLineEdit>(&window, "txtNombre", 0, 150, 40, 22);
  nombre->setText(QStringLiteral("COOPERATIVA TAMBERA ÑANDÚ"));
  nombre->setReadOnly(true);
  auto* escrito = Put<QLineEdit>(&window, "txtEscrito", 0, 180, 40, 22);
  escrito->setText(QStringLiteral("un texto que el usuario escribe"));
  auto* lista = Put<QTreeWidget>(&window, "lstLista", 0, 210, 300, 100);
  lista->setHeaderLabels({QStringLiteral("Nombre del establecimiento"), QStringLiteral("N")});
  lista->setColumnWidth(0, 30);
  auto* grilla = Put<controls::FlexGrid>(&window, "grdGrilla", 310, 210, 280, 100);
  grilla->setRows(3);
  grilla->setCols(2);
  grilla->setFixedRows(1);
  grilla->setColWidth(0, 300);
  grilla->setColWidth(1, 3000);
  grilla->setTextMatrix(0, 0, QStringLiteral("Fecha de parto"));
  grilla->setTextMatrix(0, 1, QStringLiteral("RP"));
  grilla->setTextMatrix(1, 0, QStringLiteral("TAMBERA ÑANDÚ"));
  grilla->setTextMatrix(1, 1, QStringLiteral("1200000"));
  // Painted in the background colour: not meant to show.
  grilla->setTextMatrix(2, 0, QStringLiteral("Oculto"));
  grilla->setRow(2);
  grilla->setCol(0);
  grilla->setCellForeColor(grilla->BackColor());
  auto* marco = Put<Corvanelo::Frame>(&window, "fraCorto", 0, 320, 50, 40);
  marco->setCaption(QStringLiteral("Datos del servicio"));
  auto* sin_borde = Put<Corvanelo::Frame>(&window, "fraSinBorde", 60, 320, 20, 40);
  sin_borde->setBorderStyle(0);
  sin_borde->setCaption(QStringLiteral("Sin borde ni título"));
  Put<Corvanelo::Frame>(&window, "fraAncho", 100, 320, 300, 40)->setCaption(QStringLiteral("Datos del parto"));
  Put<QGroupBox>(&window, "grpCorto", 410, 320, 40, 40)->setTitle(QStringLiteral("&Opciones de impresión"));
  auto* eventos = Put<QListWidget>(&window, "lstEvento", 460, 320, 60, 70);
  eventos->addItems({QStringLiteral("Parto"), QStringLiteral("Indicación especial")});
  window.show();

  const auto found = FindClippedTexts(window);
  const QStringList texts = TextsOf(found);
  EXPECT_TRUE(texts.contains(QStringLiteral("Ingresar Factura"))) << texts.join(u'|').toStdString();
  for (const char* cut : {"No hay productores", "Mostrar descartados", "COOPERATIVA TAMBERA ÑANDÚ",
                          "Nombre del establecimiento", "Fecha de parto", "Datos del servicio",
                          "Opciones de impresión", "Indicación especial", "TAMBERA ÑANDÚ"})
    EXPECT_TRUE(texts.contains(QString::fromUtf8(cut))) << cut;
  EXPECT_EQ(texts.count(QStringLiteral("No hay productores")), 1);
  EXPECT_TRUE(texts.contains(envuelta->text()));
  for (const char* whole : {"Aceptar", "un texto que el usuario escribe", "RP", "N", "Sin borde ni título",
                            "Datos del parto", "Parto", "1200000", "Oculto"})
    EXPECT_FALSE(texts.contains(QString::fromUtf8(whole))) << whole;
  EXPECT_TRUE(controls::DescribeClippedTexts(found).contains(QStringLiteral("frmPrueba/cmdNueva: «Ingresar Factura»")));
  // The width a cell's text needs, given to its column, shows it whole.
  EXPECT_LE(controls::GridCellTwips(*grilla, 1, 1), 3000);
  grilla->setColWidth(0, std::max(controls::GridCellTwips(*grilla, 0, 0), controls::GridCellTwips(*grilla, 1, 0)));
  const QStringList after = TextsOf(FindClippedTexts(window));
  EXPECT_FALSE(after.contains(QStringLiteral("TAMBERA ÑANDÚ")));
  EXPECT_FALSE(after.contains(QStringLiteral("Fecha de parto")));
}

TEST(ClippedTexts, HiddenWidgetsAndShortTabsAreLeftAlone) {
  QWidget window;
  window.resize(600, 300);
  auto* oculta = Put<QLabel>(&window, "lblOculta", 0, 0, 10, 20);
  oculta->setText(QStringLiteral("No registra eventos"));
  oculta->hide();
  auto* fichas = Put<QTabWidget>(&window, "sst1", 0, 30, 580, 200);
  fichas->addTab(new QWidget, QStringLiteral("&General"));
  fichas->addTab(new QWidget, QStringLiteral("&Eventos"));
  window.show();
  EXPECT_TRUE(FindClippedTexts(window).empty()) << controls::DescribeClippedTexts(FindClippedTexts(window)).toStdString();
}

// A list with a neighbour at its right edge cannot grow: its items take
// smaller letters until the widest shows whole.
TEST(ClippedTexts, AListWithoutRoomToGrowTakesSmallerLetters) {
  QWidget window;
  window.resize(400, 200);
  auto* lista = Put<QListWidget>(&window, "lstEvento", 0, 0, 300, 150);
  lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lista->addItems({QStringLiteral("Parto"), QStringLiteral("Indicación especial")});
  window.show();
  ASSERT_TRUE(FindClippedTexts(window).empty());
  // Room for most of the widest item, not all of it.
  const int necesita = lista->sizeHintForColumn(0) + 2 * lista->frameWidth();
  lista->setFixedWidth(necesita * 9 / 10);
  auto* vecino = Put<QLabel>(&window, "lblVecino", lista->width() + 1, 0, 80, 20);
  vecino->setText(QStringLiteral("Fecha"));
  vecino->show();
  ASSERT_EQ(TextsOf(FindClippedTexts(window)), QStringList{QStringLiteral("Indicación especial")});
  const qreal antes = lista->font().pointSizeF();

  EXPECT_TRUE(controls::FitClippedTexts(window).empty());
  const qreal despues = lista->font().pointSizeF();
  EXPECT_LT(despues, antes);
  EXPECT_GE(despues, 7);
  EXPECT_EQ(lista->width(), necesita * 9 / 10);

  // The same for the list alone, from its first letters.
  QFont letra = lista->font();
  letra.setPointSizeF(antes);
  lista->setFont(letra);
  controls::ShrinkLettersToFit(*lista);
  EXPECT_EQ(lista->font().pointSizeF(), despues);
  EXPECT_TRUE(FindClippedTexts(window).empty());
}

// A label takes the largest of its sizes, half a point apart down to 7
// points, at which its text fits; a text that fits at none ends at the last.
TEST(ClippedTexts, ALabelShrinksToTheFirstSizeThatFitsOrTheLast) {
  struct Caso {
    QString texto;
    bool cabe;  // at a size between the first and the last
  };
  const Caso casos[] = {{QStringLiteral("Observaciones del parto"), true},
                        {QStringLiteral("Nombre muy largo ").repeated(50), false}};
  for (const auto& [texto, cabe] : casos) {
    QWidget window;
    window.resize(400, 100);
    auto* etiqueta = Put<QLabel>(&window, "lblNombre", 0, 0, 130, 20);
    QFont letra = etiqueta->font();
    letra.setPointSizeF(9.75);
    etiqueta->setFont(letra);
    etiqueta->setText(texto);
    window.show();
    qreal esperada = 9.75;
    while (esperada > 7) {
      QFont prueba = letra;
      prueba.setPointSizeF(esperada);
      if (QFontMetrics(prueba).horizontalAdvance(texto) <= etiqueta->contentsRect().width() + 1) break;
      esperada -= 0.5;
    }
    ASSERT_EQ(esperada < 9.75 && esperada > 7, cabe) << esperada;
    controls::ShrinkLettersToFit(*etiqueta);
    EXPECT_EQ(etiqueta->font().pointSizeF(), esperada) << texto.left(30).toStdString();
  }
}

// A grid paints a cell's text inside its padding and its line takes the
// cell's last pixel: a column only as wide as the text and a pixel or two
// hides the last letter's edge, wherever the text stands in the cell.
TEST(ClippedTexts, AGridCellNarrowerThanItsTextAndPaddingIsFound) {
  struct Caso {
    int alineacion;
    int sobra;  // pixels beyond the text's own width
    bool cortado;
  };
  const Caso casos[] = {
      {controls::FlexGrid::flexAlignLeftCenter, 2, true},    {controls::FlexGrid::flexAlignLeftCenter, 3, false},
      {controls::FlexGrid::flexAlignRightCenter, 2, true},   {controls::FlexGrid::flexAlignRightCenter, 3, false},
      {controls::FlexGrid::flexAlignCenterCenter, 1, true},  {controls::FlexGrid::flexAlignCenterCenter, 2, false},
  };
  for (const Caso& c : casos) {
    QWidget window;
    const QString texto = QString(35, u'W');
    auto* grilla = Grilla_De_Una_Celda(window, 700, texto);
    grilla->setColAlignment(0, c.alineacion);
    window.show();
    const int texto_px = QFontMetrics(grilla->CellData(1, 0).font).horizontalAdvance(texto);
    // Twips that give exactly that many pixels.
    grilla->setColWidth(0, (texto_px + c.sobra) * 1440 / grilla->logicalDpiX());
    ASSERT_EQ(grilla->ColWidth(0) * grilla->logicalDpiX() / 1440, texto_px + c.sobra);
    EXPECT_EQ(TextsOf(FindClippedTexts(window)).contains(texto), c.cortado) << c.alineacion << " " << c.sobra;
    // The width the grid's helper gives the column shows it whole.
    grilla->setColWidth(0, controls::GridCellTwips(*grilla, 1, 0));
    EXPECT_TRUE(FindClippedTexts(window).empty()) << c.alineacion << " " << c.sobra;
  }
}

// Fitting leaves a grid's data cells to its window: a cut one stays as it
// is, and only finding tells it (fitting does not measure it again).
TEST(ClippedTexts, FittingLeavesAGridsCutDataCellsToFinding) {
  QWidget window;
  const QString texto = QStringLiteral("Nombre muy largo ").repeated(20);
  auto* grilla = Grilla_De_Una_Celda(window, 300, texto);
  grilla->setColWidth(0, 600);
  window.show();
  EXPECT_TRUE(controls::FitClippedTexts(window).empty());
  EXPECT_EQ(grilla->ColWidth(0), 600);
  EXPECT_EQ(TextsOf(FindClippedTexts(window)), QStringList{texto});
}

// A label of a panel that runs past the panel's right edge shows only what
// lies inside the panel.
TEST(ClippedTexts, ALabelPastItsPanelsEdgeIsFound) {
  QWidget window;
  window.resize(600, 200);
  auto* panel = Put<QWidget>(&window, "Seleccion", 0, 0, 300, 100);
  auto* label = Put<QLabel>(panel, "lblEstablecimiento", 250, 10, 120, 20);
  label->setText(QStringLiteral("Establecimiento"));
  window.show();
  EXPECT_EQ(TextsOf(FindClippedTexts(window)), QStringList{QStringLiteral("Establecimiento")});
  label->move(100, 10);
  EXPECT_TRUE(FindClippedTexts(window).empty());
}

// A drop-down list shows in its box whichever item the user chooses: the
// widest must fit even while a short one, or none, is chosen. A box the
// user writes in scrolls its own text and counts only what it shows; the
// list it opens, as wide as the box, shows the long item with its middle
// left out.
TEST(ClippedTexts, ADropDownListNarrowerThanItsWidestItemIsFound) {
  QWidget window;
  window.resize(600, 200);
  const QString largo = QStringLiteral("WWWWWWWWWWWWWW, Mmmmmmmmmmmmmmmmmmm");
  auto* lista = Put<QComboBox>(&window, "Inspector", 0, 0, 130, 22);
  lista->addItems({QStringLiteral("ANA"), largo});
  lista->setCurrentIndex(-1);
  auto* escrita = Put<QComboBox>(&window, "cmbNombre", 0, 40, 130, 22);
  escrita->setEditable(true);
  escrita->addItems({QStringLiteral("ANA"), largo});
  escrita->setCurrentIndex(0);
  window.show();
  const auto found = FindClippedTexts(window);
  ASSERT_EQ(found.size(), 2u) << controls::DescribeClippedTexts(found).toStdString();
  EXPECT_EQ(found[0].source, lista);
  EXPECT_EQ(found[0].text, largo);
  EXPECT_EQ(found[1].source, escrita);
  EXPECT_EQ(found[1].text, largo);
  // Fitted, the list's box takes the widest item (the list the other box
  // opens is left to its window).
  EXPECT_TRUE(controls::FitClippedTexts(window).empty());
  lista->setCurrentIndex(1);
  const auto after = FindClippedTexts(window);
  EXPECT_TRUE(std::none_of(after.begin(), after.end(), [&](const auto& t) { return t.source == lista; }))
      << controls::DescribeClippedTexts(after).toStdString();
  // A typed box showing a longer name than a window as wide as the screen
  // leaves it, its tool tip giving it whole, is not cut; in a window that
  // could still grow it is (its open list is another matter).
  QWidget ancha;
  auto* caja = Put<QComboBox>(&ancha, "cmbNombre_Productor", 0, 0, 130, 22);
  caja->setEditable(true);
  caja->addItem(largo);
  caja->setToolTip(largo);
  ancha.resize(600, 100);
  ancha.show();
  const auto cortes = [&] {
    const auto hallados = FindClippedTexts(ancha);
    return std::count_if(hallados.begin(), hallados.end(), [&](const auto& t) { return t.source == caja; });
  };
  const auto antes = cortes();
  ASSERT_GE(antes, 1);
  ancha.resize(ancha.screen()->availableGeometry().width(), 100);
  EXPECT_EQ(cortes(), antes - 1);
  caja->setToolTip(QString());
  EXPECT_EQ(cortes(), antes);
}

namespace {

// A panel that stretches its boxes to its own width, as a selector does.
class Panel : public QWidget {
 public:
  using QWidget::QWidget;
  std::vector<QComboBox*> cajas;

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    for (QComboBox* c : cajas) c->resize(width() - c->x() - 4, c->height());
  }
};

}  // namespace

// Boxes a panel stretches together widen the window once, by what the
// widest lacks, not once for each of them.
TEST(ClippedTexts, BoxesStretchedTogetherWidenTheWindowOnce) {
  QWidget window;
  window.resize(300, 200);
  auto* panel = Put<Panel>(&window, "Seleccion", 0, 0, 295, 150);
  const QString largo = QString(35, u'W');
  for (int i = 0; i < 3; ++i) {
    auto* caja = Put<QComboBox>(panel, "cmbNombre", 10, 10 + 40 * i, 281, 22);
    caja->setEditable(true);
    caja->setEditText(largo);
    panel->cajas.push_back(caja);
  }
  window.show();
  const int falta = FindClippedTexts(window).front().needed - FindClippedTexts(window).front().available;
  ASSERT_GT(falta, 0);
  EXPECT_TRUE(controls::FitClippedTexts(window).empty());
  EXPECT_LE(window.width(), 300 + falta + 10);
}

// A grid draws a column its twips to the nearest pixel: a cell counts as cut
// exactly when that many pixels are fewer than its text needs, wherever the
// twips fall between two pixels.
TEST(ClippedTexts, AGridCellIsMeasuredInThePixelsTheGridDrawsItsColumnIn) {
  QWidget window;
  const QString texto = QString(35, u'W');
  auto* grilla = Grilla_De_Una_Celda(window, 700, texto);
  grilla->setColAlignment(0, controls::FlexGrid::flexAlignLeftCenter);
  window.show();
  grilla->setColWidth(0, 15);
  const auto cortes = FindClippedTexts(window);
  ASSERT_EQ(cortes.size(), 1u);
  const int necesita = cortes[0].needed;
  // Whether the grid draws the column `necesita` pixels wide at least: the
  // grid's own hit test (its drawing's layout) finds the column at the last
  // pixel the text needs.
  const auto dibuja_entero = [&] {
    const QPoint en(necesita - 1, 30);
    QMouseEvent mover(QEvent::MouseMove, en, grilla->viewport()->mapToGlobal(en), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(grilla->viewport(), &mover);
    return grilla->MouseCol() == 0;
  };
  const double twips_por_pixel = 1440.0 / grilla->logicalDpiX();
  int enteros = 0;
  const int desde = static_cast<int>(std::floor((necesita - 2) * twips_por_pixel));
  const int hasta = static_cast<int>(std::ceil((necesita + 1) * twips_por_pixel));
  for (int twips = desde; twips <= hasta; ++twips) {
    grilla->setColWidth(0, twips);
    const bool entero = dibuja_entero();
    enteros += entero;
    EXPECT_EQ(TextsOf(FindClippedTexts(window)).contains(texto), !entero) << twips;
  }
  EXPECT_GT(enteros, 0);
}

// A list with several cut items widens once, by what its widest item
// lacks, and moves its neighbour along by as much; its letters stay.
TEST(ClippedTexts, AWidgetWithSeveralCutTextsWidensByTheWidestLack) {
  QWidget window;
  window.resize(700, 200);
  auto* lista = Put<QListWidget>(&window, "lstEvento", 0, 0, 100, 150);
  lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lista->addItems({QStringLiteral("Indicación especial"), QStringLiteral("Indicación especial de tratamiento"),
                   QStringLiteral("Indicación especial y algo")});
  auto* vecino = Put<QLabel>(&window, "lblVecino", 110, 0, 80, 20);
  vecino->setText(QStringLiteral("Fecha"));
  window.show();
  const auto cortes = FindClippedTexts(window);
  ASSERT_EQ(cortes.size(), 3u);
  int falta = 0;
  for (const auto& c : cortes) falta = std::max(falta, c.needed - c.available);
  const qreal letra = lista->font().pointSizeF();

  EXPECT_TRUE(controls::FitClippedTexts(window).empty());
  EXPECT_EQ(lista->width(), 100 + falta);
  EXPECT_EQ(vecino->x(), 110 + falta);
  EXPECT_EQ(lista->font().pointSizeF(), letra);
}

// A drop-down's open list is as wide as its box: an item wider than the
// list shows with its middle left out. The finder tells so before the list
// opens, as the open list shows it; a list given the least width its
// items need shows them whole.
TEST(ClippedTexts, AnOpenDropDownListThatCutsAnItemIsFound) {
  QWidget window;
  window.resize(600, 200);
  const QString largo = QStringLiteral("ESTANCIA LA MARAVILLA DEL MWO MWO.");
  auto* caja = Put<QComboBox>(&window, "cmbNombre_Est", 10, 10, 200, 22);
  caja->setEditable(true);
  caja->addItems({QStringLiteral("LA ISLA"), largo});
  caja->setCurrentIndex(0);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // What the open list shows: an item narrower than its own width is cut.
  const auto cortado_abierta = [&] {
    caja->showPopup();
    QAbstractItemView* vista = caja->view();
    EXPECT_TRUE(QTest::qWaitFor([&] { return vista->isVisible(); }));
    const QModelIndex item = vista->model()->index(1, 0);
    const bool cortado = std::min(vista->visualRect(item).width(), vista->viewport()->width()) <
                         vista->sizeHintForIndex(item).width();
    caja->hidePopup();
    return cortado;
  };
  ASSERT_TRUE(cortado_abierta());
  const auto found = FindClippedTexts(window);
  ASSERT_EQ(TextsOf(found), QStringList{largo}) << controls::DescribeClippedTexts(found).toStdString();
  EXPECT_EQ(found[0].source, caja);
  // The list given the room its item lacked.
  caja->view()->setMinimumWidth(caja->view()->sizeHintForIndex(caja->view()->model()->index(1, 0)).width() + 20);
  EXPECT_FALSE(cortado_abierta());
  EXPECT_TRUE(FindClippedTexts(window).empty()) << controls::DescribeClippedTexts(FindClippedTexts(window)).toStdString();
}

// A control of which its window, or a panel in it, leaves part out of
// sight is cut: a button past the window's left edge, a box past a
// panel's right edge, a label whose text runs past the window's right edge
// though it lies inside its own panel. A label whose text ends inside the
// window is whole however far its box runs, and a control wholly out of
// sight was put away.
TEST(ClippedTexts, ControlsPartlyPastTheirWindowsEdgeAreFound) {
  QWidget window;
  window.setObjectName(QStringLiteral("frmPrueba"));
  window.resize(400, 200);
  auto* panel = Put<QWidget>(&window, "picAbajo", 0, 100, 600, 100);
  auto* boton = Put<Corvanelo::CommandButton>(panel, "cmdConfiguracion", -40, 10, 120, 25);
  boton->setCaption(QStringLiteral("Con&figuración..."));
  auto* etiqueta = Put<QLabel>(panel, "lblTambos", 300, 50, 250, 20);
  etiqueta->setText(QStringLiteral("El termo suministra al tambo:"));
  auto* holgada = Put<QLabel>(panel, "lblAncha", 10, 70, 500, 20);
  holgada->setText(QStringLiteral("Termo"));
  auto* lejos = Put<Corvanelo::CommandButton>(&window, "cmdGuardado", -5000, 10, 120, 25);
  lejos->setCaption(QStringLiteral("Guardado"));
  auto* marco = Put<QWidget>(&window, "fraDatos", 10, 10, 200, 60);
  auto* caja = Put<QLineEdit>(marco, "txtNombre", 100, 20, 150, 30);
  caja->setText(QStringLiteral("Nombre"));
  window.show();

  const auto found = FindClippedTexts(window);
  const QStringList texts = TextsOf(found);
  EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()),
            (QSet<QString>{QStringLiteral("Nombre"), QStringLiteral("Configuración..."),
                           QStringLiteral("El termo suministra al tambo:")}))
      << controls::DescribeClippedTexts(found).toStdString();
  EXPECT_TRUE(controls::DescribeClippedTexts(found).contains(QStringLiteral("frmPrueba/picAbajo/cmdConfiguracion")));
  // Each moved into sight.
  boton->move(5, 10);
  etiqueta->move(100, 50);
  caja->move(10, 20);
  EXPECT_TRUE(FindClippedTexts(window).empty()) << controls::DescribeClippedTexts(FindClippedTexts(window)).toStdString();
}

// A grid that cannot scroll sideways shows a column past its right edge
// only up to it: the column's texts are cut there, headings and data
// alike. A grid that scrolls sideways shows them whole.
TEST(ClippedTexts, AGridColumnPastTheGridsEdgeIsCutWhereTheGridDoesNotScroll) {
  for (const bool desplaza : {false, true}) {
    QWidget window;
    window.resize(700, 200);
    auto* grilla = Put<controls::FlexGrid>(&window, "grdTambos", 0, 0, 300, 150);
    grilla->setRows(2);
    grilla->setCols(2);
    grilla->setFixedRows(1);
    grilla->setFixedCols(0);
    grilla->setScrollBars(desplaza ? controls::FlexGrid::flexScrollBarBoth : controls::FlexGrid::flexScrollBarVertical);
    grilla->setTextMatrix(0, 0, QStringLiteral("Número"));
    grilla->setTextMatrix(1, 0, QStringLiteral("01"));
    grilla->setTextMatrix(0, 1, QStringLiteral("Nombre Establecimiento"));
    const QString nombre = QStringLiteral("ESTANCIA LA MARAVILLA DEL MWO MWO.");
    grilla->setTextMatrix(1, 1, nombre);
    grilla->setColWidth(0, 1000);
    grilla->setColWidth(1, controls::GridCellTwips(*grilla, 1, 1));
    grilla->setLeftCol(0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_GT(platform::TwipsToPixelsX(1000) + platform::TwipsToPixelsX(grilla->ColWidth(1)), grilla->viewport()->width());
    const QStringList texts = TextsOf(FindClippedTexts(window));
    EXPECT_EQ(texts.contains(nombre), !desplaza) << texts.join(u'|').toStdString();
    // The grid as wide as its columns and its frame.
    grilla->resize(grilla->width() + platform::TwipsToPixelsX(1000 + grilla->ColWidth(1)), grilla->height());
    EXPECT_TRUE(FindClippedTexts(window).empty()) << controls::DescribeClippedTexts(FindClippedTexts(window)).toStdString();
  }
}

// A window that shortens a name itself ("ESTANCIA LA MARAVIL...") instead
// of giving it room shows it cut: each text that shows some of a name's
// first letters, then an ellipsis, is found; a caption that ends in one
// ("Seleccionar Tambo...") and a name shown whole are not.
TEST(ClippedTexts, NamesAWindowShortensItselfAreFound) {
  const QStringList nombres{QStringLiteral("ESTANCIA LA MARAVILLA DEL MWO MWO."),
                            QStringLiteral("CENTRO DE INSEMINACION WAMBA MAMWE.")};
  QWidget window;
  window.setObjectName(QStringLiteral("frmSemen"));
  window.resize(600, 300);
  auto* lista = Put<QListWidget>(&window, "List_Tambos", 0, 0, 500, 40);
  lista->addItem(QStringLiteral("ESTANCIA LA MARAVIL...  < 001 - 0001 - 01 >"));
  Put<QLabel>(&window, "lblCentro", 0, 50, 500, 20)->setText(QStringLiteral("Centro: CENTRO DE INSEMINACION WA…"));
  Put<QLabel>(&window, "lblEntero", 0, 80, 500, 20)->setText(nombres[0]);
  Put<Corvanelo::CommandButton>(&window, "cmdSeleccionar", 0, 110, 300, 25)
      ->setCaption(QStringLiteral("&Seleccionar Tambo..."));
  auto* grilla = Put<controls::FlexGrid>(&window, "Grilla_Compras_I", 0, 150, 500, 100);
  grilla->setRows(2);
  grilla->setCols(1);
  grilla->setColWidth(0, 7000);
  grilla->setTextMatrix(1, 0, QStringLiteral("CENTRO DE INSEMINACION WAMBA MAMWE."));
  window.show();
  const auto found = controls::FindShortenedNames(window, nombres);
  ASSERT_EQ(found.size(), 2u) << controls::DescribeClippedTexts(found).toStdString();
  EXPECT_EQ(found[0].whole, nombres[0]);
  EXPECT_EQ(found[1].whole, nombres[1]);
  EXPECT_TRUE(controls::DescribeClippedTexts(found).contains(
      QStringLiteral("frmSemen/List_Tambos: «ESTANCIA LA MARAVIL...  < 001 - 0001 - 01 >» cuts «ESTANCIA LA MARAVILLA "
                     "DEL MWO MWO.» short")));
  // The centre's caption given whole in its tool tip: cut short all the
  // same while the window could still grow, not once it is as wide as the
  // screen.
  window.findChild<QLabel*>(QStringLiteral("lblCentro"))->setToolTip(nombres[1]);
  EXPECT_EQ(controls::FindShortenedNames(window, nombres).size(), 2u);
  window.resize(window.screen()->availableGeometry().width(), window.height());
  EXPECT_EQ(controls::FindShortenedNames(window, nombres).size(), 1u);
  // A line the list shortens by design: its own text in its tool tip is not
  // the name whole; the name is.
  window.resize(600, 300);
  window.findChild<QLabel*>(QStringLiteral("lblCentro"))->setToolTip(QString());
  lista->item(0)->setToolTip(lista->item(0)->text());
  EXPECT_EQ(controls::FindShortenedNames(window, nombres).size(), 2u);
  lista->item(0)->setToolTip(nombres[0] + QStringLiteral("  < 001 - 0001 - 01 >"));
  EXPECT_EQ(controls::FindShortenedNames(window, nombres).size(), 1u);
  // A caption the screen could not hold, ended in "…" in a window that did
  // not grow, gives its whole text in its tool tip: not cut short; a tool
  // tip no longer than what shows is no help.
  auto* rotulo = window.findChild<QLabel*>(QStringLiteral("lblCentro"));
  const QString largo = QStringLiteral("Centro: CENTRO DE INSEMINACION WA") + QString(400, u'W');
  rotulo->setToolTip(rotulo->text());
  EXPECT_EQ(controls::FindShortenedNames(window, nombres).size(), 1u);
  rotulo->setToolTip(largo);
  EXPECT_TRUE(controls::FindShortenedNames(window, nombres).empty());
  rotulo->setToolTip(QStringLiteral("Centro: CENTRO DE INSEMINACION WAMBA"));
  EXPECT_EQ(controls::FindShortenedNames(window, nombres).size(), 1u);
  // Names that begin alike, a producer's and a farm's: a line the list
  // shortens by design, the farm whole in its tool tip, in whichever order
  // the names come.
  rotulo->setText(QString());
  const QString productor = QString(14, u'W') + QStringLiteral(", M") + QString(29, u'm');
  const QString tambo(35, u'W');
  lista->item(0)->setText(QString(19, u'W') + QStringLiteral("...  < 001 - 0001 - 01 >"));
  lista->item(0)->setToolTip(tambo + QStringLiteral("  < 001 - 0001 - 01 >"));
  for (const QStringList& orden : {QStringList{productor, tambo}, QStringList{tambo, productor}})
    EXPECT_TRUE(controls::FindShortenedNames(window, orden).empty()) << orden.first().toStdString();
  lista->item(0)->setToolTip(QString());
  EXPECT_EQ(controls::FindShortenedNames(window, {productor, tambo}).size(), 1u);
}

// The widest a label can grow is what fitting its window gives it once
// its text is too long for the screen: a heading alone on its row of a
// window wider than itself, one with a button beside it, one in a panel.
// A heading ended in "…" that the window
// could have held whole is a name cut short.
TEST(ClippedTexts, TheWidthAtTheScreensWidthIsWhatFittingGives) {
  const int pantalla = QGuiApplication::primaryScreen()->availableGeometry().width();
  const QString largo = QStringLiteral("Termo: 'WWWWWWWWWWWWWWWWWWWW' del productor ") + QString(pantalla / 8, u'W');
  const struct {
    const char* caso;
    bool boton, panel;
  } casos[] = {{"sola", false, false}, {"con un boton al lado", true, false}, {"en un panel", false, true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QWidget window;
    window.setObjectName(QStringLiteral("frmSemen"));
    window.setFixedSize(965, 300);
    QWidget* dentro = &window;
    if (c.panel) dentro = Put<QFrame>(&window, "fraTermo", 10, 0, 700, 60);
    auto* rotulo = Put<QLabel>(dentro, "lblTermo", 8, 6, 620, 20);
    QFont negrita = rotulo->font();
    negrita.setBold(true);
    negrita.setPointSizeF(9.75);
    rotulo->setFont(negrita);
    if (c.boton) Put<QPushButton>(dentro, "cmdTermo", 640, 6, 50, 20)->setText(QStringLiteral("X"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int ancho = controls::WidthAtScreenWidth(*rotulo);
    EXPECT_GT(ancho, window.width() - rotulo->x());
    // A name the screen holds, shortened all the same.
    const QString nombre = QString(14, u'W') + QStringLiteral(", M") + QString(29, u'm');
    const QString entero = QStringLiteral("Termo: 'WWWWWWWWWWWWWWWWWWWW' del productor ") + nombre;
    ASSERT_LT(QFontMetrics(rotulo->font()).horizontalAdvance(entero) + 2, ancho);
    rotulo->setText(QFontMetrics(rotulo->font()).elidedText(entero, Qt::ElideRight, rotulo->width()));
    rotulo->setToolTip(entero);
    EXPECT_EQ(controls::FindShortenedNames(window, {nombre}).size(), 1u) << rotulo->text().toStdString();
    rotulo->setText(largo);
    rotulo->setToolTip(QString());
    controls::FitClippedTexts(window);
    EXPECT_EQ(rotulo->width(), ancho);
  }
}

// Whether the list `caja` drops down shows its item `fila` cut, as it
// shows once open.
bool CortadoAbierto(QComboBox& caja, int fila) {
  caja.showPopup();
  QAbstractItemView* vista = caja.view();
  EXPECT_TRUE(QTest::qWaitFor([&] { return vista->isVisible(); }));
  const QModelIndex item = vista->model()->index(fila, 0);
  const bool cortado =
      std::min(vista->visualRect(item).width(), vista->viewport()->width()) < vista->sizeHintForIndex(item).width();
  caja.hidePopup();
  return cortado;
}

// The list of a drop-down the user cannot write in, which the style shows
// as a menu, as wide as a box fitting its longest text: its items take a
// menu's margins and may still be cut. The finder says what the open list
// shows, for either kind of box, with and without the list widened to its
// items.
TEST(ClippedTexts, TheFinderSeesWhatAnOpenListShows) {
  const QString largo = QStringLiteral("Centro Wmwmwmwmwmwmwmwmwmwmwmwmwmwmwm FIN");
  for (const bool escribible : {false, true}) {
    for (const bool ensanchada : {false, true}) {
      SCOPED_TRACE(std::string(escribible ? "editable" : "list") + (ensanchada ? " widened" : ""));
      QWidget window;
      window.resize(600, 200);
      auto* caja = Put<QComboBox>(&window, "Centro_Inseminacion", 10, 10, 200, 22);
      caja->setEditable(escribible);
      caja->addItems({QStringLiteral("ABC"), largo});
      caja->setCurrentIndex(0);
      if (ensanchada) controls::WidenDropDownToItems(*caja);
      window.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
      const bool cortado = CortadoAbierto(*caja, 1);
      if (ensanchada) {
        EXPECT_FALSE(cortado);
      }
      const auto found = FindClippedTexts(window);
      // (Besides, the box the user cannot write in is too narrow for its
      // longest item.)
      const auto hallados = std::count_if(found.begin(), found.end(), [&](const auto& t) { return t.text == largo; });
      EXPECT_EQ(hallados, (escribible ? 0 : 1) + (cortado ? 1 : 0)) << controls::DescribeClippedTexts(found).toStdString();
    }
  }
}

// A caption wrapped to more lines than its box is tall shows its first and
// last lines cut; given the height its lines take, it is whole.
TEST(ClippedTexts, AWrappedCaptionTallerThanItsBoxIsFound) {
  QWidget window;
  window.resize(600, 200);
  auto* rotulo = Put<QLabel>(&window, "lblTermo", 10, 10, 313, 33);
  rotulo->setWordWrap(true);
  rotulo->setText(QStringLiteral("Stock de termo 'WWWWWWWWWWWWWWWWWWWW' del Productor 'WWWWWWWWWWWWWW, "
                                 "Mmmmmmmmmmmmm Mmmmmmmmmmmmmmm'"));
  window.show();
  ASSERT_GT(rotulo->heightForWidth(rotulo->width()), rotulo->height());
  EXPECT_EQ(TextsOf(FindClippedTexts(window)), QStringList{rotulo->text()});
  rotulo->resize(rotulo->width(), rotulo->heightForWidth(rotulo->width()));
  EXPECT_TRUE(FindClippedTexts(window).empty()) << controls::DescribeClippedTexts(FindClippedTexts(window)).toStdString();
}

// A line of the window drawn over a label (stacked above the panel that
// holds it) hides the letters under it, even one pixel of them; a label
// clear of it, or under a line that paints no background, is whole, and
// one under a panel that covers it whole was put away.
TEST(ClippedTexts, ALabelALineOfItsWindowStandsOverIsFound) {
  QWidget window;
  window.resize(300, 100);
  auto* fila = Put<QWidget>(&window, "Evento", 0, 0, 300, 40);
  auto* rotulo = Put<QLabel>(fila, "lblEvento", 67, 6, 0, 26);
  rotulo->setWordWrap(true);
  rotulo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  rotulo->setText(QStringLiteral("Enfermedad"));
  const int texto = QFontMetrics(rotulo->font()).horizontalAdvance(rotulo->text());
  rotulo->resize(texto + 4, rotulo->height());
  auto* linea = Put<QWidget>(&window, "picSeparador2", 67 + texto - 1, 0, 1, 100);
  linea->setAutoFillBackground(true);
  window.show();
  EXPECT_EQ(TextsOf(FindClippedTexts(window)), QStringList{QStringLiteral("Enfermedad")});
  linea->setAutoFillBackground(false);
  EXPECT_TRUE(FindClippedTexts(window).empty());
  linea->setAutoFillBackground(true);
  linea->move(67 + texto + 1, 0);
  EXPECT_TRUE(FindClippedTexts(window).empty()) << controls::DescribeClippedTexts(FindClippedTexts(window)).toStdString();
  // A panel over the whole text put it away.
  linea->setGeometry(0, 0, 300, 100);
  EXPECT_TRUE(FindClippedTexts(window).empty());
  // Below the label, not over it.
  linea->setGeometry(67 + texto - 1, 0, 1, 100);
  linea->lower();
  EXPECT_TRUE(FindClippedTexts(window).empty());
}

// A box the user writes in that shows nothing yet: its open list, as wide
// as the box, shows a long item with its middle left out; widened to its
// items it shows it whole.
TEST(ClippedTexts, AnOpenListOfAnEmptyBoxThatCutsAnItemIsFound) {
  const QString largo = QString(35, u'W');
  for (const bool ensanchada : {false, true}) {
    SCOPED_TRACE(ensanchada ? "widened" : "as wide as the box");
    QWidget window;
    window.resize(600, 200);
    auto* caja = Put<QComboBox>(&window, "Centro_Inseminacion", 10, 10, 200, 22);
    caja->setEditable(true);
    caja->addItems({QStringLiteral("ABS"), largo});
    caja->setCurrentIndex(-1);
    if (ensanchada) controls::WidenDropDownToItems(*caja);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    caja->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return caja->view()->isVisible(); }));
    const auto found = FindClippedTexts(window);
    caja->hidePopup();
    EXPECT_EQ(TextsOf(found), ensanchada ? QStringList() : QStringList{largo})
        << controls::DescribeClippedTexts(found).toStdString();
  }
}
