/*
 * Records drawing calls as a list of strokes and replays them onto a fresh image on request.
 * Linea, Caja_Llena and the two text writers copy the current mode, style or position into each
 * stroke, so later changes to those fields do not affect strokes already recorded. Pintar replays
 * the list in order and leaves it intact, so it can be called again. The measuring functions use a
 * device of the same resolution as the painted image, which keeps measured and painted text in
 * agreement.
 */
#include "corvanel/herd/animalcard/lista_dibujo.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

#include "common/controls/control_support.h"
#include "common/controls/draw_surface.h"

namespace {

// 96 dots per inch: one pixel is 15 twips.
constexpr int kPuntos_Por_Metro = 3780;

// A size below 1 becomes 1, because QImage is null at zero size and could not be painted on. The
// fixed resolution makes 8.25 points come out as 11 pixels whatever the screen.
QImage Imagen_Vacia(int ancho, int alto) {
  QImage imagen(ancho < 1 ? 1 : ancho, alto < 1 ? 1 : alto, QImage::Format_RGB32);
  imagen.setDotsPerMeterX(kPuntos_Por_Metro);
  imagen.setDotsPerMeterY(kPuntos_Por_Metro);
  return imagen;
}

// One shared pixel, built on first use, that serves only to give font metrics their resolution.
const QImage& Dispositivo_Medida() {
  static const QImage imagen = Imagen_Vacia(1, 1);
  return imagen;
}

}  // namespace

QFont Lista_Dibujo::Fuente() {
  QFont fuente(QStringLiteral("Arial"));
  fuente.setPointSizeF(8.25);
  return fuente;
}

double Lista_Dibujo::Ancho_Texto(const QString& texto) {
  return QFontMetricsF(Fuente(), &Dispositivo_Medida()).horizontalAdvance(texto) * kTwips_Por_Pixel;
}

// The height is that of the font's line, so the text itself does not matter.
double Lista_Dibujo::Alto_Texto(const QString&) {
  return QFontMetricsF(Fuente(), &Dispositivo_Medida()).height() * kTwips_Por_Pixel;
}

QFont Lista_Dibujo::Fuente_Chica() {
  QFont fuente(QStringLiteral("Small Fonts"));
  fuente.setPointSizeF(7);
  return fuente;
}

double Lista_Dibujo::Ancho_Texto_Chico(const QString& texto) {
  return QFontMetricsF(Fuente_Chica(), &Dispositivo_Medida()).horizontalAdvance(texto) * kTwips_Por_Pixel;
}

QString Lista_Dibujo::Recortar_Texto_Chico(const QString& texto, double twips) {
  return QFontMetricsF(Fuente_Chica(), &Dispositivo_Medida()).elidedText(texto, Qt::ElideRight, twips / kTwips_Por_Pixel);
}

// Modo and Punteado keep their values; a caller that needs defaults must set them.
void Lista_Dibujo::Borrar() {
  trazos_.clear();
  CurrentX = CurrentY = 0;
}

// Leaves the text position at the line's end, so set CurrentX and CurrentY after drawing lines,
// not before.
void Lista_Dibujo::Linea(double x1, double y1, double x2, double y2, quint32 color) {
  trazos_.push_back({Trazo_Grafico::Tipo::Linea, x1, y1, x2, y2, color, Modo, Punteado, {}});
  CurrentX = x2;
  CurrentY = y2;
}

void Lista_Dibujo::Caja_Llena(double x1, double y1, double x2, double y2, quint32 color) {
  trazos_.push_back({Trazo_Grafico::Tipo::Caja_Llena, x1, y1, x2, y2, color, Modo, false, {}});
  CurrentX = x2;
  CurrentY = y2;
}

// Text is recorded with the copy pen whatever Modo says. CurrentX returns to 0, not to the column
// where the text began.
void Lista_Dibujo::Imprimir(const QString& texto, quint32 color) {
  trazos_.push_back({Trazo_Grafico::Tipo::Texto, CurrentX, CurrentY, 0, 0, color, kCopiar, false, texto});
  CurrentX = 0;
  CurrentY += Alto_Texto(texto);
}

void Lista_Dibujo::Imprimir_Chico(const QString& texto, quint32 color) {
  trazos_.push_back({Trazo_Grafico::Tipo::Texto, CurrentX, CurrentY, 0, 0, color, kCopiar, false, texto, true});
  CurrentX = 0;
  CurrentY += QFontMetricsF(Fuente_Chica(), &Dispositivo_Medida()).height() * kTwips_Por_Pixel;
}

// Rounds to the nearest pixel: 100 twips are 6.67 pixels, so 7.
int Lista_Dibujo::Pixeles(double twips) {
  return static_cast<int>(std::lround(twips / kTwips_Por_Pixel));
}

QImage Lista_Dibujo::Pintar(double ancho, double alto, quint32 fondo) const {
  QImage imagen = Imagen_Vacia(Pixeles(ancho), Pixeles(alto));
  imagen.fill(controls::ToQColor(fondo));
  QPainter pintor(&imagen);
  pintor.setFont(Fuente());
  controls::DrawSurface superficie(pintor, kTwips_Por_Pixel, kTwips_Por_Pixel);
  // Order matters: a later stroke covers an earlier one, and a mask-pen stroke combines with what
  // is already painted.
  for (const Trazo_Grafico& t : trazos_) {
    superficie.setDrawMode(t.modo);
    superficie.setDrawStyle(t.punteado ? controls::DrawSurface::vbDot : controls::DrawSurface::vbSolid);
    switch (t.tipo) {
      case Trazo_Grafico::Tipo::Linea: superficie.Line(t.x1, t.y1, t.x2, t.y2, t.color); break;
      case Trazo_Grafico::Tipo::Caja_Llena:
        superficie.Line(t.x1, t.y1, t.x2, t.y2, t.color, controls::DrawSurface::LineKind::FilledBox);
        break;
      case Trazo_Grafico::Tipo::Texto:
        // Both fonts can occur in one list, so the font is chosen anew for each text.
        pintor.setFont(t.chico ? Fuente_Chica() : Fuente());
        superficie.setForeColor(t.color);
        superficie.setCurrentX(t.x1);
        superficie.setCurrentY(t.y1);
        superficie.Print(t.texto);
        break;
    }
  }
  return imagen;
}
