/*
 * Draws a line chart in two paint passes that share one layout. The window paints the axis titles,
 * ticks and labels around the area, and an event filter paints the polyline and the values inside
 * the child widget. Both passes ask Trazado for a new layout, so the points, titles and font of
 * that moment decide what appears and no drawing is cached. Places are kept in twips and become
 * pixels only in the painter. Adding a point does not ask for a repaint, so points are to be added
 * before the window is shown.
 */
#include "corvanel/reports/frmGrafico_Fijo.h"

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QToolBar>

#include "common/controls/medidas_twips.h"
#include "common/platform/units.h"

namespace {

// A painter whose units are twips.
void En_Twips(QPainter& p) {
  // At 96 dpi a pixel is 15 twips, so a coordinate of 1500 lands on pixel 100.
  p.scale(1.0 / platform::TwipsPerPixelX(), 1.0 / platform::TwipsPerPixelY());
}

// A text with its top-left corner at a place in twips, in the painter's
// font at its own size.
void Escribir(QPainter& p, const Texto_Grafico& t) {
  // The twips scale would shrink the glyphs too, so it is dropped for the text and the place is
  // converted by hand. The ascent is added because drawText takes the baseline, while the place is
  // the top of the text. The restore gives the scale back to the lines drawn next.
  p.save();
  p.resetTransform();
  p.drawText(QPointF(t.lugar.x() / platform::TwipsPerPixelX(),
                     t.lugar.y() / platform::TwipsPerPixelY() + QFontMetricsF(p.font()).ascent()),
             t.texto);
  p.restore();
}

}  // namespace

frmGrafico_Fijo::frmGrafico_Fijo(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmGrafico_Fijo"));
  Medidas_Twips::Tamano(this, 9900, 6600);
  // With the size limits lifted the window can be maximised below and resized by the user.
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

  Barra_Herramientas = new QToolBar(this);
  Barra_Herramientas->setObjectName(QStringLiteral("Barra_Herramientas"));
  Barra_Herramientas->setMovable(false);
  QAction* imprimir = Barra_Herramientas->addAction(
      QIcon::fromTheme(QStringLiteral("document-print"), style()->standardIcon(QStyle::SP_FileIcon)), QString());
  imprimir->setToolTip(QStringLiteral("Imprimir"));
  Medidas_Twips::Ubicar(Barra_Herramientas, 0, 0, 7200, 420);

  // A child of the first toolbar is placed relative to it and clipped by it: at 8880 this one lies
  // outside the 7200 given above until resizeEvent widens its parent.
  Toolbar2 = new QToolBar(Barra_Herramientas);
  Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
  Toolbar2->setMovable(false);
  QAction* cerrar = Toolbar2->addAction(
      QIcon::fromTheme(QStringLiteral("window-close"), style()->standardIcon(QStyle::SP_DialogCloseButton)), QString());
  connect(cerrar, &QAction::triggered, this, [this] { done(QDialog::Accepted); });
  Medidas_Twips::Ubicar(Toolbar2, 8880, 0, 840, 390);

  picPizarron = new QWidget(this);
  picPizarron->setObjectName(QStringLiteral("picPizarron"));
  picPizarron->setAutoFillBackground(true);
  QPalette paleta = picPizarron->palette();
  paleta.setColor(QPalette::Window, paleta.color(QPalette::Base));
  picPizarron->setPalette(paleta);
  Medidas_Twips::Ubicar(picPizarron, 540, 660, 8715, 5205);
  // The area is a plain QWidget, so its paint event is caught in eventFilter instead of in a
  // subclass.
  picPizarron->installEventFilter(this);

  setWindowState(Qt::WindowMaximized);
}

void frmGrafico_Fijo::AgregarPunto(const CPuntoGrafico& punto) { puntos_.push_back(punto); }

Trazado_Grafico frmGrafico_Fijo::Trazado() const {
  const QFontMetricsF medidas(font());
  const Area_Grafico area{Medidas_Twips::Left(picPizarron), Medidas_Twips::Top(picPizarron),
                          Medidas_Twips::Width(picPizarron), Medidas_Twips::Height(picPizarron)};
  // The layout gets text widths through this function, already in twips, and so needs no font of
  // its own.
  return Trazar_Grafico(puntos_, area, EtiquetaX, EtiquetaY, [&](const QString& texto) {
    return medidas.horizontalAdvance(texto) * platform::TwipsPerPixelX();
  });
}

// The toolbar aligned to the top spans the window, so the closing toolbar
// placed on it far to the right is within reach.
void frmGrafico_Fijo::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The larger of the two widths is taken, so the bar grows with the window but does not shrink
  // below a width it has had.
  Barra_Herramientas->resize(std::max(width(), Barra_Herramientas->width()), Barra_Herramientas->height());
}

// Around the area: the axis titles, the ticks and the labels.
void frmGrafico_Fijo::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  const Trazado_Grafico t = Trazado();
  QPainter p(this);
  En_Twips(p);
  p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap));
  p.setFont(font());
  Escribir(p, t.tituloY);
  Escribir(p, t.tituloX);
  for (const QLineF& marca : t.marcas) p.drawLine(marca);
  for (const Texto_Grafico& etiqueta : t.etiquetas) Escribir(p, etiqueta);
}

// In the area: the polyline in blue, 2 pixels wide, and the values.
void frmGrafico_Fijo::Dibujar_Area() {
  const Trazado_Grafico t = Trazado();
  // Qt lets a painter work on a widget only during that widget's own paint event, so this method
  // may be called only from the filter.
  QPainter p(picPizarron);
  p.setRenderHint(QPainter::Antialiasing);
  En_Twips(p);
  QPen azul(QColor(0, 0, 255), 2);
  // A cosmetic pen ignores the painter's scale; otherwise the 2 would be twips, a fraction of a
  // pixel.
  azul.setCosmetic(true);
  p.setPen(azul);
  for (const QLineF& segmento : t.segmentos) p.drawLine(segmento);
  p.setPen(Qt::black);
  p.setFont(font());
  for (const Texto_Grafico& valor : t.valores) Escribir(p, valor);
}

bool frmGrafico_Fijo::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == picPizarron && evento->type() == QEvent::Paint) {
    Dibujar_Area();
    // True ends the delivery, so the area's own paint handler does not run; its background is
    // already filled by then.
    return true;
  }
  return QDialog::eventFilter(objeto, evento);
}
