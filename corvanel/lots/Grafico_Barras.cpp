/*
 * Paints the bars itself and works in twips on a strip that may be wider than the widget. The
 * heights and values live in escala_, the captions, tooltips and pointers in rotulos_, and
 * setCantidadValores keeps both at the same length. Barra, Valor and Rotulo give the places that
 * painting and hit testing share, so what is drawn is what answers the mouse. Desplazamiento links
 * strip and widget: painting subtracts it, Barra_En adds it.
 */
#include "corvanel/lots/Grafico_Barras.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include "common/controls/control_support.h"
#include "common/controls/medidas_twips.h"
#include "common/platform/units.h"
#include "common/platform/vb_error.h"
#include "common/platform/vb_values.h"
#include "corvanel/base/pantalla.h"

using namespace Medidas_Twips;

namespace {

// OLE colours hold blue in the high byte, so this is red 0, green 0, blue 192.
constexpr controls::OleColor kAzul = 0x00C00000;
// Marks a caption as a link: blue and underlined, with the hand pointer over the bar's parts.
constexpr int kPunteroMano = 99;

QRect Pixeles(const QRectF& t) {
  return QRect(platform::TwipsToPixelsX(t.left()), platform::TwipsToPixelsY(t.top()),
               platform::TwipsToPixelsX(t.width()), platform::TwipsToPixelsY(t.height()));
}

}  // namespace

Grafico_Barras::Grafico_Barras(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Grafico_Barras"));
  // Without tracking, move events come only while a button is held, and the hand pointer would not
  // show.
  setMouseTracking(true);
  hs = new QScrollBar(Qt::Horizontal, this);
  hs->setObjectName(QStringLiteral("hs"));
  hs->hide();
  connect(hs, &QScrollBar::valueChanged, this, [this] { update(); });
  // Comes after hs exists, because it runs Ajustar, which uses the scroll bar.
  setCantidadValores(1);
}

const Grafico_Barras::Rotulos& Grafico_Barras::Datos(int i) const {
  if (i < 0 || i >= CantidadValores()) vb::Raise(vb::err::SubscriptOutOfRange);
  return rotulos_[static_cast<std::size_t>(i)];
}

Grafico_Barras::Rotulos& Grafico_Barras::Datos(int i) {
  return const_cast<Rotulos&>(static_cast<const Grafico_Barras&>(*this).Datos(i));
}

void Grafico_Barras::setCantidadValores(int n) {
  n = std::max(1, n);
  // Captions already set survive for the bars that remain; added bars start with the default
  // "Etiqueta".
  rotulos_.resize(static_cast<std::size_t>(n));
  escala_.setCantidad(n);
  Ajustar();
  update();
}

QString Grafico_Barras::Etiqueta(int i) const { return Datos(i).etiqueta; }
void Grafico_Barras::setEtiqueta(int i, const QString& texto) {
  Datos(i).etiqueta = texto;
  update();
}
QString Grafico_Barras::ToolTipTextBarra(int i) const { return Datos(i).tooltip; }
// Needs no repaint, since event() reads the tooltip when it is asked for.
void Grafico_Barras::setToolTipTextBarra(int i, const QString& texto) { Datos(i).tooltip = texto; }
int Grafico_Barras::MousePointerBarra(int i) const { return Datos(i).puntero; }
void Grafico_Barras::setMousePointerBarra(int i, int puntero) {
  Datos(i).puntero = puntero;
  update();
}

void Grafico_Barras::setValorCantidad(int i, float v) {
  escala_.setValor(i, v);
  update();
}

void Grafico_Barras::MostrarIzquierda() { hs->setValue(0); }

QRectF Grafico_Barras::Barra(int i) const {
  return QRectF(i * loteo::kPasoBarra + 480, escala_.Arriba(i), 615, escala_.Alto(i));
}
QRectF Grafico_Barras::Valor(int i) const { return QRectF(i * loteo::kPasoBarra + 480, escala_.Arriba_Valor(i), 615, 180); }
QRectF Grafico_Barras::Rotulo(int i) const { return QRectF(i * loteo::kPasoBarra + 150, 1860, 1305, 465); }

// isHidden tells the scroll bar's own state even while the whole control is not on screen, which
// isVisible would not.
int Grafico_Barras::Desplazamiento() const { return hs->isHidden() ? 0 : hs->value(); }

int Grafico_Barras::Barra_En(const QPoint& punto) const {
  // From widget pixels to strip twips: at scroll value 600, a point at 300 twips lies at 900 on
  // the strip.
  const QPointF t(platform::PixelsToTwipsX(punto.x()) + Desplazamiento(), platform::PixelsToTwipsY(punto.y()));
  // A point over the visible scroll bar belongs to no bar of the chart.
  if (!hs->isHidden() && hs->geometry().contains(punto)) return -1;
  for (int i = 0; i < CantidadValores(); ++i) {
    // The value and the bar are told apart by a few twips of slack, so that a
    // bar of height 0 can still be clicked at its base.
    if (Barra(i).adjusted(0, -15, 0, 15).contains(t) || Valor(i).contains(t) || Rotulo(i).contains(t)) return i;
  }
  return -1;
}

void Grafico_Barras::Ajustar() {
  if (width() <= 0) return;
  const int ancho = static_cast<int>(Width(this));
  const loteo::Barra_Horizontal b = loteo::Ajustar_Barra_Desplazamiento(Ancho_Interior(), ancho);
  Ubicar(hs, 0, 2310, ancho - 60, 255);
  if (b.Visible) {
    hs->setMaximum(b.Max);
    hs->setSingleStep(b.Paso_Chico);
    hs->setPageStep(b.Paso_Grande);
    hs->show();
  } else {
    // Scrolls back to the start, so a strip that later outgrows the control again opens at its
    // left end.
    hs->setValue(0);
    hs->hide();
  }
  const int alto = platform::TwipsToPixelsY(b.Alto_Control);
  // resize brings Ajustar back through resizeEvent; the test ends that second pass, as the height
  // then matches.
  if (height() != alto) resize(width(), alto);
}

void Grafico_Barras::resizeEvent(QResizeEvent* evento) {
  QWidget::resizeEvent(evento);
  Ajustar();
}

void Grafico_Barras::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Set before the translation, so the clip stays fixed on the widget while the strip moves, and
  // ends above the scroll bar at 2310.
  p.setClipRect(0, 0, width(), platform::TwipsToPixelsY(2305));
  p.translate(-platform::TwipsToPixelsX(Desplazamiento()), 0);
  p.setPen(QPen(QColor(0x80, 0x80, 0x80), 3));
  p.drawLine(platform::TwipsToPixelsX(150), platform::TwipsToPixelsY(1830),
             platform::TwipsToPixelsX(Ancho_Interior() - 150), platform::TwipsToPixelsY(1830));
  const QColor texto = controls::ToQColor(controls::SystemColor::ButtonText, palette());
  for (int i = 0; i < CantidadValores(); ++i) {
    const Rotulos& r = rotulos_[static_cast<std::size_t>(i)];
    // The bar, raised: light top and left edges, dark bottom and right.
    const QRect barra = Pixeles(Barra(i));
    // A bar without height is left out, but its value and caption are still drawn.
    if (barra.height() > 0) {
      const QColor color = controls::ToQColor(loteo::Color_Barra(i));
      p.fillRect(barra, color);
      p.setPen(color.lighter(170));
      p.drawLine(barra.topLeft(), barra.topRight());
      p.drawLine(barra.topLeft(), barra.bottomLeft());
      p.setPen(color.darker(200));
      p.drawLine(barra.bottomLeft(), barra.bottomRight());
      p.drawLine(barra.topRight(), barra.bottomRight());
    }
    p.setFont(font());
    p.setPen(texto);
    // The value stands on the bar's top: drawn upwards from its label's
    // bottom so that the letters are not cut by the label's 180 twips.
    QRect valor = Pixeles(Valor(i));
    valor.setTop(valor.bottom() - fontMetrics().height());
    p.drawText(valor, Qt::AlignHCenter | Qt::AlignBottom | Qt::TextDontClip, vb::CStr(escala_.Valor(i)));
    QFont letra = font();
    letra.setUnderline(r.puntero == kPunteroMano);
    p.setFont(letra);
    p.setPen(r.puntero == kPunteroMano ? controls::ToQColor(kAzul) : texto);
    p.drawText(Pixeles(Rotulo(i)), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, r.etiqueta);
  }
}

void Grafico_Barras::mouseMoveEvent(QMouseEvent* evento) {
  const int i = Barra_En(evento->position().toPoint());
  setCursor(i >= 0 && rotulos_[static_cast<std::size_t>(i)].puntero == kPunteroMano ? Qt::PointingHandCursor
                                                                                   : Qt::ArrowCursor);
  QWidget::mouseMoveEvent(evento);
}

void Grafico_Barras::mouseReleaseEvent(QMouseEvent* evento) {
  QWidget::mouseReleaseEvent(evento);
  if (evento->button() != Qt::LeftButton) return;
  const int i = Barra_En(evento->position().toPoint());
  if (i < 0) return;
  const QCursor antes = cursor();
  // The wait pointer appears for a click within the bar's own area, not on its caption. Directly
  // connected slots run inside the emit, so it lasts until they return.
  if (Barra(i).adjusted(0, -15, 0, 15).contains(platform::PixelsToTwipsX(evento->position().toPoint().x()) +
                                                    Desplazamiento(),
                                                platform::PixelsToTwipsY(evento->position().toPoint().y())))
    setCursor(Qt::WaitCursor);
  emit VerDetalles(i);
  setCursor(antes);
}

bool Grafico_Barras::event(QEvent* evento) {
  // The help event's pos() is relative to the widget, as Barra_En expects, while showText needs
  // screen coordinates.
  if (evento->type() == QEvent::ToolTip) {
    auto* ayuda = static_cast<QHelpEvent*>(evento);
    const int i = Barra_En(ayuda->pos());
    const QString texto = i >= 0 ? rotulos_[static_cast<std::size_t>(i)].tooltip : QString();
    if (texto.isEmpty()) {
      QToolTip::hideText();
      evento->ignore();
    } else {
      QToolTip::showText(ayuda->globalPos(), texto, this);
    }
    return true;
  }
  return QWidget::event(evento);
}
