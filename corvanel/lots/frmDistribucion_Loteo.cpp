/*
 * Builds and runs the modal window that shows a lot distribution as a bar chart plus one line of
 * change counts per lot. The caller fills the animals, lot names and flags, then calls
 * MostrarLoteo, which draws from datos_, and then shows the window. The first show settles what
 * depends on the flags: the heading, the blinking notice and, for a test, the question about the
 * last lotting. The answer to that question, read through NoCambiaron, feeds both the change
 * counts and the lists opened from them, so the two agree. Clicks on a bar or on a count end in
 * Abrir_Detalle, which fills and runs the detail window.
 */
#include "corvanel/lots/frmDistribucion_Loteo.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>

#include "common/controls/control_support.h"
#include "common/controls/flex_grid.h"
#include "common/controls/frame.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/dialogs.h"
#include "common/platform/units.h"
#include "common/platform/vb_datetime.h"
#include "common/platform/vb_values.h"
#include "common/platform/vb_variant.h"
#include "common/util/rutinas.h"
#include "corvanel/base/conjuntos.h"
#include "corvanel/base/pantalla.h"
#include "corvanel/lots/Grafico_Barras.h"
#include "corvanel/lots/frmDetalle_Lote.h"
#include "corvanel/lots/ventanas_lotes.h"
#include "corvanel/model/CDTabla.h"

using namespace Medidas_Twips;

namespace {

// OLE colours keep blue in the high byte and red in the low one, so 0x00C00000 is a dark blue and
// not a red.
constexpr controls::OleColor kAzul = 0x00C00000;
// Sizes and positions in this window are in twips, 1440 to the inch, unless a call works on Qt's
// own pixel geometry such as width() or move().
constexpr int kAnchoVentana = 6945;
constexpr int kAltoVentana = 6705;
constexpr int kAltoBotones = 660;

void Subrayar(QLabel* l, bool si) {
  QFont f = l->font();
  f.setUnderline(si);
  l->setFont(f);
}

void Colorear(QLabel* l, controls::OleColor c) {
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, controls::ToQColor(c, p));
  l->setPalette(p);
}

QString Fecha_Tambo(const char* campo) {
  return arbol::FechaCorta(CL_Rutinas::Campo_Fecha(Rs_Tambos.Value(QString::fromLatin1(campo))));
}

// A field without a date can arrive as a VB Null or as an invalid QVariant, so both are tested.
// The callers ask this before putting the date of the lotting before last into a text.
bool Fecha_Nula(const char* campo) {
  const QVariant v = Rs_Tambos.Value(QString::fromLatin1(campo));
  return vb::IsNull(v) || !v.isValid();
}

}  // namespace

// Creates the controls in their starting state. The caller's flags are still at their defaults
// here, so whatever depends on them waits for Primera_Activacion. Qt holds back the resize event
// of a hidden widget until it is shown, so resizeEvent finds the controls it moves already
// created.
frmDistribucion_Loteo::frmDistribucion_Loteo(QWidget* parent) : QDialog(parent, loteo::kBordeFijo) {
  setObjectName(QStringLiteral("frmDistribucion_Loteo"));
  setWindowTitle(QStringLiteral("Distribución"));
  loteo::Letra_De_Ventana(this);
  Tamano(this, kAnchoVentana, kAltoVentana);

  lblMensaje = Etiqueta(this, QStringLiteral("lblMensaje"), QString(), 1080, 150, 4365, 525);
  lblMensaje->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  lblMensaje->setWordWrap(true);
  lblTitulo = Etiqueta(this, QStringLiteral("lblTitulo"), QStringLiteral("Loteo terminado. Resumen"), 1260, 225, 3445, 345);
  QFont titulo = lblTitulo->font();
  titulo.setPointSizeF(12);
  titulo.setBold(true);
  titulo.setUnderline(true);
  lblTitulo->setFont(titulo);
  Colorear(lblTitulo, kAzul);
  lblTitulo->setAlignment(Qt::AlignCenter);
  lblTitulo->hide();

  gbaBarras = new Grafico_Barras(this);
  gbaBarras->setObjectName(QStringLiteral("gbaBarras"));
  Ubicar(gbaBarras, 240, 720, 5925, 2370);
  chkVerTodoElRodeo = Control_Con_Texto<QCheckBox>(this, QStringLiteral("chkVerTodoElRodeo"),
                                                   QStringLiteral("&Ver todo el rodeo"), 4590, 3180, 1575, 375);
  lblTitulo2 = Etiqueta(this, QStringLiteral("lblTitulo2"), QStringLiteral("Cambios de lote:"), 270, 3420, 1500, 225);

  picCambiosDeLotes = Control<QFrame>(this, QStringLiteral("picCambiosDeLotes"), 240, 3660, 5925, 1455);
  static_cast<QFrame*>(picCambiosDeLotes)->setFrameShape(QFrame::Panel);
  static_cast<QFrame*>(picCambiosDeLotes)->setFrameShadow(QFrame::Sunken);
  vs = new QScrollBar(Qt::Vertical, picCambiosDeLotes);
  vs->setObjectName(QStringLiteral("vs"));
  Ubicar(vs, 5610, 15, 255, 1395);
  vs->hide();
  PicInterior = Control<QWidget>(picCambiosDeLotes, QStringLiteral("PicInterior"), 15, 15, 5595, 1305);
  PicInterior->lower();
  Cargar_Linea(0);
  lblNro[0]->setText(QStringLiteral("Nro. animales"));
  lblCambio[0]->setText(QStringLiteral("pasarían al lote"));
  lblLoteDestino[0]->setText(QStringLiteral("lote Des."));
  lblTotalDeCambios = Etiqueta(PicInterior, QStringLiteral("lblTotalDeCambios"), QStringLiteral("Total de cambios: "), 90,
                               630, 1500, 225);
  lblTotalDeCambios->adjustSize();

  fraPreguntaCambio = new Corvanelo::Frame(this);
  fraPreguntaCambio->setObjectName(QStringLiteral("fraPreguntaCambio"));
  Ubicar(fraPreguntaCambio, 210, 5270, 6325, 850);
  fraPreguntaCambio->setCaption(QStringLiteral(
      "¿Los animales fueron físicamente cambiados de lote según el loteo del 00/00/0000?"));
  optSiCambiaron = Control_Con_Texto<QRadioButton>(fraPreguntaCambio, QStringLiteral("optSiCambiaron"),
                                                   QStringLiteral("Fueron cambiados"), 150, 210, 5895, 315);
  optNoCambiaron = Control_Con_Texto<QRadioButton>(fraPreguntaCambio, QStringLiteral("optNoCambiaron"),
                                                   QStringLiteral("No fueron cambiados"), 150, 480, 5895, 285);
  // The starting answer is that the animals were moved. NoCambiaron therefore gives false even
  // while the question stays hidden, unless Primera_Activacion changes it.
  optSiCambiaron->setChecked(true);
  fraPreguntaCambio->hide();
  lblExplicacionNoCambio = Etiqueta(
      this, QStringLiteral("lblExplicacionNoCambio"),
      QStringLiteral("Como el último loteo se realizó hoy, éste no se tendrá en cuenta para esta estimación, los "
                     "cambios se mostrarán sin tener en cuenta este loteo."),
      210, 5280, 5985, 465);
  lblExplicacionNoCambio->setWordWrap(true);
  lblExplicacionNoCambio->hide();

  picButtons = Control<QWidget>(this, QStringLiteral("picButtons"), 0, kAltoVentana - kAltoBotones, kAnchoVentana,
                                kAltoBotones);
  cmdCerrar = loteo::Boton_Cerrar(this, picButtons, 5070, 90, QStringLiteral("Cerrar ventana"));
  QFont aviso = font();
  aviso.setFamily(QStringLiteral("Arial"));
  aviso.setPointSizeF(14.25);
  aviso.setBold(true);
  aviso.setItalic(true);
  // Label 1 is created first, so label 0 lies over it. The grey copy sits 15 twips further right
  // and down and shows as a shadow of the green text; creating them in the other order would put
  // the shadow on top.
  for (int i : {1, 0}) {
    lblAviso[i] = Etiqueta(picButtons, QStringLiteral("lblAviso_%1").arg(i), QStringLiteral("Prueba"), i == 0 ? 225 : 240,
                           i == 0 ? 150 : 165, 3200, 350);
    lblAviso[i]->setFont(aviso);
    Colorear(lblAviso[i], i == 0 ? 0x0000C000 : 0x00808080);
  }
  TimerParpadeo = new QTimer(this);
  TimerParpadeo->setObjectName(QStringLiteral("TimerParpadeo"));
  TimerParpadeo->setInterval(700);
  // Label 1 copies the state of label 0, so text and shadow blink together. At 700 ms a step, a
  // full on and off cycle takes 1.4 seconds.
  connect(TimerParpadeo, &QTimer::timeout, this, [this] {
    lblAviso[0]->setVisible(!lblAviso[0]->isVisible());
    lblAviso[1]->setVisible(lblAviso[0]->isVisible());
  });

  connect(chkVerTodoElRodeo, &QCheckBox::toggled, this, &frmDistribucion_Loteo::Mostrar_Grafico);
  connect(gbaBarras, &Grafico_Barras::VerDetalles, this, &frmDistribucion_Loteo::VerDetalles_Barra);
  // The clicked signal comes from the user's action and not from setChecked, so code that changes
  // the answer itself has to call Mostrar_Cambios afterwards.
  connect(optSiCambiaron, &QRadioButton::clicked, this, &frmDistribucion_Loteo::Mostrar_Cambios);
  connect(optNoCambiaron, &QRadioButton::clicked, this, &frmDistribucion_Loteo::Mostrar_Cambios);
  // Scrolling moves the inner panel inside its frame: at value 0 its top is at 15, where it was
  // built, and at value 250 it is at -235, one line further up.
  connect(vs, &QScrollBar::valueChanged, this, [this](int v) { setTop(PicInterior, 15 - v); });

  const QRect pantalla = Pantalla::Geometria();
  move((pantalla.width() - width()) / 2, y());
}

// Appends line `i` to the three label vectors. `i` has to equal their current size, since the
// position in the vectors is what ties a line to its lot: line i belongs to lot i + 1.
void frmDistribucion_Loteo::Cargar_Linea(int i) {
  auto etiqueta = [&](const char* nombre, int izquierda) {
    auto* l = Etiqueta(PicInterior, QStringLiteral("%1_%2").arg(QLatin1String(nombre)).arg(i), QString(), izquierda, 90, 600,
                       225);
    // A child created after its parent is on screen stays hidden until it is shown explicitly, so
    // each label is shown here.
    l->show();
    return l;
  };
  QLabel* nro = etiqueta("lblNro", 90);
  lblCambio.push_back(etiqueta("lblCambio", 1110));
  lblLoteDestino.push_back(etiqueta("lblLoteDestino", 1950));
  // A QLabel has no click signal; the count's clicks are caught in eventFilter.
  nro->installEventFilter(this);
  lblNro.push_back(nro);
  if (i > 0) {
    const double arriba = Top(lblNro[static_cast<std::size_t>(i - 1)]) + 250;
    for (QLabel* l : {lblNro.back(), lblCambio.back(), lblLoteDestino.back()}) setTop(l, arriba);
  }
}

bool frmDistribucion_Loteo::NoCambiaron() const { return optNoCambiaron->isChecked(); }

// Needs the animals, the number of lots and their names in place, as both halves read them.
// MuestraLoteoActual and SinTodosLosDetalles must be set too, because they choose the wording of
// the texts and tooltips.
void frmDistribucion_Loteo::MostrarLoteo() {
  Mostrar_Grafico();
  Mostrar_Cambios();
}

void frmDistribucion_Loteo::Dimensionar_Grafico() {
  // The whole herd adds three groups after the lots, so 4 lots give 4 bars, or 7 with the box
  // ticked. The number is set first because the width below is worked out from it.
  gbaBarras->setCantidadValores(chkVerTodoElRodeo->isChecked() ? Cantidad_Lotes() + 3 : Cantidad_Lotes());
  const int anchoPantalla = platform::PixelsToTwipsX(Pantalla::Geometria().width());
  const int w = loteo::Ancho_Grafico(gbaBarras->CantidadValores(), anchoPantalla);
  setWidth(gbaBarras, w);
  gbaBarras->Ajustar();
  // The window widens when the chart plus 630 twips of margin doesn't fit, and it doesn't shrink
  // again when the box is unticked. A chart of 6500 asks for 7130, more than the initial 6945, so
  // the window grows and is centred again.
  if (Width(this) < w + 630) {
    setFixedWidth(platform::TwipsToPixelsX(w + 630));
    move((Pantalla::Geometria().width() - frameGeometry().width()) / 2, y());
  }
  gbaBarras->move((width() - gbaBarras->width()) / 2, gbaBarras->y());
  // The check box follows the chart: it starts 1500 twips left of the chart's right edge and 100
  // below its bottom.
  setLeft(chkVerTodoElRodeo, Left(gbaBarras) + Width(gbaBarras) - 1500);
  setTop(chkVerTodoElRodeo, Top(gbaBarras) + Height(gbaBarras) + 100);
  gbaBarras->MostrarIzquierda();
}

// Redraws every bar from datos_, both at the start and whenever the check box is toggled. The
// chart is hidden meanwhile, so the resizing and refilling aren't seen step by step.
void frmDistribucion_Loteo::Mostrar_Grafico() {
  gbaBarras->hide();
  Dimensionar_Grafico();
  const int hasta = chkVerTodoElRodeo->isChecked() ? Cantidad_Lotes() + 3 : Cantidad_Lotes();
  for (int a = 1; a <= hasta; ++a) {
    // Lots count from 1 and bars from 0. VerDetalles_Barra undoes this shift with k + 1.
    const int bar = a - 1;
    const QString nombre = Id_Lote(a);
    const int n = static_cast<int>(datos_.En_Lote(a).size());
    gbaBarras->setEtiqueta(bar, nombre);
    gbaBarras->setValorCantidad(bar, static_cast<float>(n));
    if (n > 0) {
      // Numbers past the last lot are the three extra groups; with 4 lots these are 5, 6 and 7.
      // Their tooltips leave out the word "lote".
      const bool reservado = a > Cantidad_Lotes();
      const QString ayuda = SinTodosLosDetalles ? (reservado ? QStringLiteral("Haga click para ver composición de ")
                                                             : QStringLiteral("Haga click para ver composición del lote "))
                                                : (reservado ? QStringLiteral("Haga click para ver detalles de ")
                                                             : QStringLiteral("Haga click para ver detalles del lote "));
      gbaBarras->setToolTipTextBarra(bar, ayuda + nombre);
      gbaBarras->setMousePointerBarra(bar, 99);
    }
  }
  gbaBarras->show();
}

// Recounts the animals passing into each lot under the current answer and lays the lines out
// again. It runs at the start, on a click on either answer and from Primera_Activacion. The three
// extra groups of the chart get no line here.
void frmDistribucion_Loteo::Mostrar_Cambios() {
  for (int i = static_cast<int>(lblNro.size()); i <= Cantidad_Lotes() - 1; ++i) Cargar_Linea(i);
  // With no lots the subtraction gives -1; the floor of 0 falls back on the line made in the
  // constructor.
  const int ultima = std::max(0, Cantidad_Lotes() - 1);
  setTop(lblTotalDeCambios, Top(lblNro[static_cast<std::size_t>(ultima)]) + 300);
  setHeight(PicInterior, Top(lblTotalDeCambios) + Height(lblTotalDeCambios) + 60);
  Ajustar_Desplazamiento_Cambios();
  int total = 0;
  for (int a = 1; a <= Cantidad_Lotes(); ++a) {
    const std::size_t i = static_cast<std::size_t>(a - 1);
    QLabel* nro = lblNro[i];
    lblLoteDestino[i]->setText(Id_Lote(a));
    const int n = static_cast<int>(datos_.Cambios_Hacia(a, NoCambiaron()).size());
    total += n;
    // VerDetalles_Cambios reads the number back from this text with vb::Val, which takes leading
    // digits. A new wording must keep the number in front, or the click will do nothing.
    nro->setText(loteo::Texto_Cantidad(n));
    lblCambio[i]->setText(loteo::Texto_Cambio(n, MuestraLoteoActual));
    Subrayar(nro, n > 0);
    Colorear(nro, n > 0 ? kAzul : controls::SystemColor::ButtonText);
    nro->setToolTip(n > 0 ? (SinTodosLosDetalles ? QStringLiteral("Haga click para ver lista")
                                                 : QStringLiteral("Haga click para ver detalles"))
                          : QString());
    nro->setCursor(n > 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The labels are fitted to their new texts before the next two are placed, because each left
    // edge comes from the width of the label before it plus a gap of 60.
    for (QLabel* l : {nro, lblCambio[i], lblLoteDestino[i]}) l->adjustSize();
    setLeft(lblCambio[i], Left(nro) + Width(nro) + 60);
    setLeft(lblLoteDestino[i], Left(lblCambio[i]) + Width(lblCambio[i]) + 60);
  }
  lblTotalDeCambios->setText(QStringLiteral("Total de cambios: ") + QString::number(total) + QStringLiteral(" animales"));
  lblTotalDeCambios->adjustSize();
}

// Shows the scroll bar when the lines are taller than their frame. With a total label 225 high, 4
// lots need 840 + 300 + 225 + 60 = 1425 and fit in 1455; 6 lots need 1925, so the range is 470.
// The panel's height has to be set before this call.
void frmDistribucion_Loteo::Ajustar_Desplazamiento_Cambios() {
  const int interior = static_cast<int>(Height(PicInterior));
  const int marco = static_cast<int>(Height(picCambiosDeLotes));
  if (interior > marco) {
    const int total = static_cast<int>(Height(lblTotalDeCambios));
    vs->setMaximum(interior - marco);
    vs->setSingleStep(total);
    vs->setPageStep(marco - total + 60);
    // Goes back to the top after a recount; the handler of valueChanged then moves the panel too.
    vs->setValue(0);
    vs->show();
  } else {
    vs->hide();
  }
}

// Finishes the window once, at the first show, when the caller has set its flags. A finished
// lotting gets the title in place of the message, the current lotting a steady notice, and a test
// the blinking "Prueba" set in the constructor.
void frmDistribucion_Loteo::Primera_Activacion() {
  primeraActivacion_ = false;
  if (MensajeLoteoTerminado) {
    // Both notices start hidden here. They appear just when a lotting was replaced, since that is
    // when the timer is started to switch them on.
    for (QLabel* l : lblAviso) l->hide();
    lblMensaje->hide();
    lblTitulo->show();
    if (LoteoRemplazado) {
      for (QLabel* l : lblAviso) l->setText(QStringLiteral("Loteo remplazado"));
      TimerParpadeo->start();
    }
  } else if (MuestraLoteoActual) {
    for (QLabel* l : lblAviso) l->setText(QStringLiteral("Loteo actual"));
  } else {
    TimerParpadeo->start();
  }
  // The last lotting matters to a test alone. On the same day it is left out of the comparison,
  // below 7 days the user is asked whether the animals were moved, and from 7 days on the window
  // keeps its height and the default answer.
  if (!MuestraLoteoActual) {
    const int d = loteo::Dias_Desde(Rs_Tambos.Value(QStringLiteral("Fecha_Ultimo_Loteo")), vb::Today());
    int alto = 0;
    if (d == 0) {
      // The radio buttons share a parent, so checking this one clears the other. No clicked signal
      // follows, hence the explicit recount; lists opened later read the same answer.
      optNoCambiaron->setChecked(true);
      Mostrar_Cambios();
      lblExplicacionNoCambio->show();
      if (!Fecha_Nula("Fecha_Ante_Ultimo_Loteo"))
        lblExplicacionNoCambio->setText(
            QStringLiteral("Como el último loteo se realizó hoy, éste no se tendrá en cuenta para esta estimación, los "
                           "cambios se mostrarán con respecto al loteo del ") +
            Fecha_Tambo("Fecha_Ante_Ultimo_Loteo") + QStringLiteral("."));
      // By the design's figures this is 5280 + 465 + 660 + 450 = 6855, which the 360 taken off
      // below turns into an inner height of 6495.
      alto = static_cast<int>(Top(lblExplicacionNoCambio) + Height(lblExplicacionNoCambio)) + kAltoBotones + 450;
    } else if (d < 7) {
      const QString ultimo = Fecha_Tambo("Fecha_Ultimo_Loteo");
      fraPreguntaCambio->show();
      fraPreguntaCambio->setCaption(
          QStringLiteral("¿Los animales fueron físicamente cambiados de lote según el loteo del ") + ultimo +
          QStringLiteral("?"));
      optSiCambiaron->setText(QStringLiteral("Fueron cambiados (mostrar cambios con respecto al loteo del ") + ultimo +
                              QStringLiteral(")"));
      // The date is appended to the text already there, which is right for code that runs once; a
      // second run would add it twice.
      if (!Fecha_Nula("Fecha_Ante_Ultimo_Loteo"))
        optNoCambiaron->setText(optNoCambiaron->text() +
                                QStringLiteral(" (mostrar cambios con respecto al loteo del ") +
                                Fecha_Tambo("Fecha_Ante_Ultimo_Loteo") + QStringLiteral(")"));
      alto = static_cast<int>(Top(fraPreguntaCambio) + Height(fraPreguntaCambio)) + kAltoBotones + 450;
    }
    // The design's height counts the window's borders; the inner height
    // here leaves the same gap above the buttons.
    if (alto > 0) setFixedHeight(platform::TwipsToPixelsY(alto - 360));
  }
  Rutinas::Centrar_Formulario(this);
}

// A window can be shown more than once, so the flag keeps the first-time work from being repeated.
// The pointer goes back to the arrow because callers put up the wait pointer before opening the
// window.
void frmDistribucion_Loteo::showEvent(QShowEvent* evento) {
  QDialog::showEvent(evento);
  if (primeraActivacion_) Primera_Activacion();
  Pantalla::Fijar_Puntero(Qt::ArrowCursor);
}

// Keeps the button strip at the bottom and the heading centred as the window changes size. The
// close button keeps its distance from the right edge: 6945 - 1875 gives the 5070 it was created
// at.
void frmDistribucion_Loteo::resizeEvent(QResizeEvent* evento) {
  QDialog::resizeEvent(evento);
  picButtons->setGeometry(0, height() - platform::TwipsToPixelsY(kAltoBotones), width(),
                          platform::TwipsToPixelsY(kAltoBotones));
  setLeft(cmdCerrar, Width(this) - 1875);
  lblMensaje->move((width() - lblMensaje->width()) / 2, lblMensaje->y());
  lblTitulo->move((width() - lblTitulo->width()) / 2, lblTitulo->y());
}

// Turns a left button release over a count into opening that line's list. The event type is tested
// before the cast, which is valid for mouse events alone, and anything not handled goes on to
// QDialog.
bool frmDistribucion_Loteo::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(evento)->button() == Qt::LeftButton) {
    for (std::size_t k = 0; k < lblNro.size(); ++k) {
      if (objeto == lblNro[k]) {
        VerDetalles_Cambios(static_cast<int>(k));
        return true;
      }
    }
  }
  return QDialog::eventFilter(objeto, evento);
}

// Fills the detail grid and runs the window. `entradas` holds the numbers of animals in datos_,
// the same ones RP and Lote_Actual take.
void frmDistribucion_Loteo::Abrir_Detalle(int tipo, const std::vector<int>& entradas, const QString& titulo) {
  frmDetalle_Lote detalle(this);
  detalle.TipoMuestra = tipo;
  detalle.grdDetallesLote->setCol(0);
  // Animals start at row 1, leaving row 0 for the headers, and the grid grows when a row is
  // lacking.
  int r = 1;
  for (int j : entradas) {
    if (detalle.grdDetallesLote->Rows() < r + 1) detalle.grdDetallesLote->setRows(r + 1);
    detalle.grdDetallesLote->setTextMatrix(r, 0, RP(j));
    // The current lot goes beside the animal for the lots, for "Secas" and for lot changes; kinds
    // 5 and 6 leave that column alone.
    if ((tipo < 5 || tipo == 7) && MuestraLoteoActual) detalle.grdDetallesLote->setTextMatrix(r, 1, Lote_Actual(j));
    ++r;
  }
  detalle.setWindowTitle(titulo);
  Pantalla::Fijar_Puntero(Qt::WaitCursor);
  // The flags and the rows come before MostrarDetalles, which works out the figures of the animals
  // already in the grid.
  detalle.MuestraLoteoActual = MuestraLoteoActual;
  detalle.SinTodosLosDetalles = SinTodosLosDetalles;
  detalle.AnimalesNoCambiaronDeLote = NoCambiaron();
  detalle.MostrarDetalles();
  detalle.exec();
}

// Bar `k` stands for lot k + 1, so bar 2 opens lot 3. A bar without animals gives a message
// instead of an empty list.
void frmDistribucion_Loteo::VerDetalles_Barra(int k) {
  if (gbaBarras->ValorCantidad(k) <= 0) {
    vb::MsgBox(QStringLiteral("No hay animales para mostrar"), vb::vbOKOnly | vb::vbInformation);
    return;
  }
  const int tipo = loteo::Tipo_Muestra_Barra(k, Cantidad_Lotes(), HayLotePreparto);
  const QString nombre = Id_Lote(k + 1);
  // Kinds 4 and up are groups and not lots, so their title leaves out the word "lote"; for lots it
  // also tells a real composition from a tentative one.
  const QString titulo = tipo >= 4 ? QStringLiteral("Detalle de ") + nombre
                                   : (MuestraLoteoActual ? QStringLiteral("Composición del lote ")
                                                         : QStringLiteral("Composición tentativa del lote ")) +
                                         nombre;
  Abrir_Detalle(tipo, datos_.En_Lote(k + 1), titulo);
}

void frmDistribucion_Loteo::VerDetalles_Cambios(int k) {
  // A line at zero has no link look, so a click on it is ignored without a message.
  if (vb::Val(lblNro[static_cast<std::size_t>(k)]->text()) <= 0) return;
  const QString nombre = Id_Lote(k + 1);
  Abrir_Detalle(7, datos_.Cambios_Hacia(k + 1, NoCambiaron()),
                (MuestraLoteoActual ? QStringLiteral("Animales que pasaron al lote ")
                                    : QStringLiteral("Animales que pasarían al lote ")) +
                    nombre);
}
