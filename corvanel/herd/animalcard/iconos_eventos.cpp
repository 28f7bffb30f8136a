/*
 * Paints a fixed set of 36 small event pictures with QPainter and hands them out by index. The
 * first call of Icono paints the whole set and keeps it; later calls only look one up. For each
 * index Dibujar combines a few shape helpers (cow, bull, notepad, syringe, flask, prohibition
 * sign) with shapes drawn directly. They all work on one painter, whose pen, brush and font carry
 * over from one helper to the next, and later shapes cover earlier ones, so the order of calls
 * within a picture matters.
 */
#include "corvanel/herd/animalcard/iconos_eventos.h"

#include <QPainter>
#include <QPainterPath>
#include <array>

namespace Iconos_Eventos {

namespace {

const QColor kNegro(0, 0, 0);
const QColor kRojo(220, 0, 0);
const QColor kBlanco(255, 255, 255);

// Despite its name, puntos is a height in pixels, so the text keeps its size whatever the screen
// resolution. The painter's font and pen stay changed afterwards.
void Texto(QPainter& p, const QRectF& caja, const QString& texto, int puntos, const QColor& color = kNegro) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(puntos);
  f.setBold(true);
  p.setFont(f);
  p.setPen(color);
  p.drawText(caja, Qt::AlignCenter, texto);
}

// A red circle with a bar.
void Prohibido(QPainter& p, const QRectF& caja) {
  // Without this the circle would be filled with the brush left by the previous shape and hide the
  // picture under it.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kRojo, 3));
  p.drawEllipse(caja);
  // A circle crosses its box's diagonal about 14.6 % in from the corner, so an inset of 15 % ends
  // the bar on the ring. For the box (3, 5, 32, 32) the inset is 4.8 and the bar runs from (7.8,
  // 9.8) to (30.2, 32.2).
  p.drawLine(caja.topLeft() + QPointF(caja.width() * 0.15, caja.height() * 0.15),
             caja.bottomRight() - QPointF(caja.width() * 0.15, caja.height() * 0.15));
}

// A standing cow, black and white, in the top part.
void Vaca(QPainter& p, double arriba = 4) {
  // All heights hang on arriba: the cow reaches from arriba + 2 to arriba + 26. With the default 4
  // it ends at 30, which leaves room for the letters that Dibujar writes from 32 down.
  p.setPen(QPen(kNegro, 1));
  p.setBrush(kBlanco);
  p.drawRoundedRect(QRectF(6, arriba + 6, 22, 12), 3, 3);  // body
  p.setBrush(kNegro);
  p.drawEllipse(QRectF(12, arriba + 8, 7, 6));  // patch
  p.drawRect(QRectF(8, arriba + 18, 2, 8));      // legs
  p.drawRect(QRectF(13, arriba + 18, 2, 8));
  p.drawRect(QRectF(21, arriba + 18, 2, 8));
  p.drawRect(QRectF(25, arriba + 18, 2, 8));
  p.setBrush(kBlanco);
  p.drawEllipse(QRectF(26, arriba + 2, 9, 8));  // head
  p.drawLine(QPointF(6, arriba + 8), QPointF(3, arriba + 16));  // tail
}

// A bull's head.
void Toro(QPainter& p) {
  p.setPen(QPen(kNegro, 1));
  p.setBrush(QColor(120, 70, 30));
  p.drawEllipse(QRectF(10, 10, 18, 22));
  p.setBrush(QColor(230, 190, 150));
  p.drawEllipse(QRectF(13, 24, 12, 8));
  p.setBrush(kBlanco);
  // Both horns are one path; the second moveTo starts a new piece, so no line joins them. They
  // mirror each other about x = 19.
  QPainterPath cuernos;
  cuernos.moveTo(11, 14);
  cuernos.quadTo(3, 12, 4, 4);
  cuernos.moveTo(27, 14);
  cuernos.quadTo(35, 12, 34, 4);
  // drawPath would otherwise fill the area between each open curve and its chord.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kNegro, 2));
  p.drawPath(cuernos);
}

// A spiral notepad with a text (no text: blank lines).
void Libreta(QPainter& p, const QString& texto) {
  p.setPen(QPen(kNegro, 1));
  p.setBrush(kBlanco);
  p.drawRect(QRectF(5, 6, 28, 36));
  for (int x = 8; x < 32; x += 4) p.drawEllipse(QRectF(x, 3, 3, 5));
  if (texto.isEmpty()) {
    p.setPen(QPen(QColor(100, 100, 200), 1));
    for (int y = 14; y < 40; y += 5) p.drawLine(8, y, 30, y);
  } else {
    // The longer the text, the smaller the letters, to suit the 28 wide page: "CELO" gets 8
    // pixels, "IUL" 10 and "PD" 14.
    Texto(p, QRectF(5, 10, 28, 30), texto, texto.size() > 3 ? 8 : (texto.size() > 2 ? 10 : 14));
  }
}

// (x, y) is the barrel's top left corner; the strokes reach 4 to its left and 6 past its right
// end, so x = 10 covers 6 to 32.
void Jeringa(QPainter& p, double x, double y) {
  p.setPen(QPen(kNegro, 1));
  p.setBrush(kBlanco);
  p.drawRect(QRectF(x, y, 16, 5));
  p.drawLine(QPointF(x + 16, y + 2.5), QPointF(x + 22, y + 2.5));
  p.drawLine(QPointF(x, y + 2.5), QPointF(x - 4, y + 2.5));
}

// The neck takes the top 30 % of the box and the body the rest: a box 30 high from y = 8 has its
// neck down to 17 and its body from there to 38.
void Frasco(QPainter& p, const QRectF& caja, const QColor& color) {
  p.setPen(QPen(kNegro, 1));
  p.setBrush(color);
  p.drawRect(caja.adjusted(0, caja.height() * 0.3, 0, 0));
  p.drawRect(QRectF(caja.center().x() - 2, caja.top(), 4, caja.height() * 0.3));
}

// Where a picture carries the prohibition sign, that sign is drawn last so that it lies on top.
void Dibujar(QPainter& p, int indice) {
  switch (indice) {
    case 1: Vaca(p, 8); Prohibido(p, QRectF(3, 5, 32, 32)); break;
    case 2:
      p.setPen(QPen(kNegro, 1));
      p.setBrush(QColor(200, 170, 90));
      p.drawRect(QRectF(8, 14, 22, 16));
      Prohibido(p, QRectF(3, 6, 32, 32));
      break;
    case 3: Frasco(p, QRectF(12, 8, 14, 30), QColor(0, 170, 0)); break;
    case 4: Frasco(p, QRectF(12, 8, 14, 30), QColor(130, 130, 130)); break;
    case 5:
      p.setPen(QPen(kNegro, 1));
      p.setBrush(QColor(200, 230, 255));
      p.drawRoundedRect(QRectF(15, 6, 8, 34), 4, 4);
      p.setBrush(kBlanco);
      for (int y : {12, 20, 28}) p.drawEllipse(QRectF(17, y, 4, 4));
      break;
    case 6: Libreta(p, QStringLiteral("CELO")); break;
    case 7:
      p.setPen(QPen(kNegro, 1));
      p.setBrush(kBlanco);
      p.drawRect(QRectF(5, 12, 28, 22));
      p.drawRect(QRectF(14, 8, 10, 4));
      // With no outline the two red bars merge into one cross centred on (19, 23).
      p.setPen(Qt::NoPen);
      p.setBrush(kRojo);
      p.drawRect(QRectF(17, 16, 4, 14));
      p.drawRect(QRectF(12, 21, 14, 4));
      break;
    case 8:
      p.setPen(QPen(kNegro, 1));
      p.setBrush(QColor(190, 140, 80));
      p.drawRect(QRectF(7, 6, 24, 36));
      p.setBrush(kBlanco);
      p.drawRect(QRectF(10, 10, 18, 29));
      p.setBrush(QColor(150, 150, 150));
      p.drawRect(QRectF(14, 4, 10, 5));
      break;
    case 9:
      p.setPen(QPen(kNegro, 1));
      p.setBrush(QColor(255, 220, 180));
      p.drawRect(QRectF(8, 18, 16, 14));
      p.drawRect(QRectF(24, 20, 10, 4));
      break;
    case 10:
      p.setPen(QPen(kNegro, 1));
      p.setBrush(kRojo);
      p.drawRoundedRect(QRectF(10, 18, 18, 20), 4, 4);
      for (int x : {10, 15, 20, 25}) p.drawRoundedRect(QRectF(x, 6, 4, 14), 2, 2);
      p.drawRoundedRect(QRectF(4, 20, 8, 4), 2, 2);
      break;
    case 11: Jeringa(p, 10, 20); break;
    case 12:
    case 13:
      Jeringa(p, 8, 8);
      Frasco(p, QRectF(6, 20, 12, 20), QColor(120, 160, 255));
      // Only the brush changes here; the thin black pen is still the one Frasco set.
      p.setBrush(kBlanco);
      p.drawEllipse(QRectF(22, 30, 6, 6));
      p.drawEllipse(QRectF(28, 34, 6, 6));
      break;
    case 14:
      p.setPen(QPen(QColor(200, 160, 0), 2));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(9, 3, 20, 6));
      p.setPen(QPen(kNegro, 1));
      p.setBrush(kBlanco);
      p.drawEllipse(QRectF(10, 12, 18, 24));
      p.setBrush(kNegro);
      p.drawEllipse(QRectF(14, 19, 3, 3));
      p.drawEllipse(QRectF(21, 19, 3, 3));
      break;
    case 15: Vaca(p); Texto(p, QRectF(0, 32, 38, 14), QStringLiteral("H"), 12); break;
    case 16: Vaca(p); Texto(p, QRectF(0, 32, 38, 14), QStringLiteral("M"), 12); break;
    case 17: Vaca(p, 10); break;
    case 18: Vaca(p); Texto(p, QRectF(0, 32, 38, 14), QStringLiteral("H-H"), 11); break;
    case 19: Vaca(p); Texto(p, QRectF(0, 32, 38, 14), QStringLiteral("H-M"), 11); break;
    case 20: Vaca(p); Texto(p, QRectF(0, 32, 38, 14), QStringLiteral("M-M"), 11); break;
    case 21:
    case 22:
      p.setPen(QPen(kNegro, 1));
      p.setBrush(QColor(210, 210, 220));
      p.drawRect(QRectF(11, 14, 16, 20));
      p.setBrush(kBlanco);
      // The ellipse is centred on the box's top edge, y = 14, and painted after it, so it hides
      // that edge and reads as a rim.
      p.drawEllipse(QRectF(11, 11, 16, 6));
      Prohibido(p, QRectF(3, 6, 32, 32));
      break;
    case 23:
      Toro(p);
      p.setPen(QPen(kNegro, 1));
      p.setBrush(QColor(0, 80, 220));
      p.drawEllipse(QRectF(22, 30, 12, 12));
      p.drawRect(QRectF(24, 40, 3, 6));
      p.drawRect(QRectF(29, 40, 3, 6));
      break;
    case 24: Toro(p); Prohibido(p, QRectF(22, 30, 14, 14)); break;
    case 25: Toro(p); break;
    case 26: Libreta(p, QStringLiteral("PD")); break;
    case 27: Libreta(p, QStringLiteral("P")); break;
    case 28: Libreta(p, QStringLiteral("V")); break;
    case 29:
      Vaca(p, 0);
      p.setPen(QPen(kNegro, 1));
      p.setBrush(kNegro);
      p.drawRect(QRectF(5, 28, 28, 16));
      p.setPen(QPen(QColor(0, 220, 0), 1));
      p.drawPolyline(QPolygonF({QPointF(7, 41), QPointF(13, 36), QPointF(19, 38), QPointF(25, 31), QPointF(31, 33)}));
      break;
    case 30: Libreta(p, QString()); break;
    case 31: Libreta(p, QStringLiteral("VA")); break;
    case 32: Libreta(p, QStringLiteral("Vr")); break;
    case 33: Libreta(p, QStringLiteral("IUL")); break;
    case 34: Libreta(p, QStringLiteral("IUN")); break;
    case 35: Libreta(p, QStringLiteral("LAS")); break;
    // Cases cover 1 to 35, so in Icono's loop only index 0 comes here, and that picture also
    // serves indexes out of range.
    default:
      // The neutral picture: a plain grey frame.
      p.setPen(QPen(QColor(128, 128, 128), 1, Qt::DashLine));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRectF(6, 8, 26, 30));
      break;
  }
}

}  // namespace

// The reference stays valid until the program ends, as the set is static. Painting text needs Qt's
// fonts, so the first call has to come after the QGuiApplication exists.
const QImage& Icono(int indice) {
  // The array size, the loop limit and the bound in the return go together: a picture for index 36
  // needs all three raised as well as its case.
  static const std::array<QImage, 36> iconos = [] {
    std::array<QImage, 36> lista;
    for (int i = 0; i < 36; ++i) {
      QImage imagen(kAncho, kAlto, QImage::Format_RGB32);
      // A new QImage holds undefined pixels, and the drawings leave much of the area untouched;
      // the smoothed edges also blend with this colour.
      imagen.fill(QColor::fromRgb(kPlateado));
      QPainter p(&imagen);
      p.setRenderHint(QPainter::Antialiasing);
      Dibujar(p, i);
      // Ends the painting before the image is assigned, so the list can share its pixels instead
      // of taking a full copy.
      p.end();
      lista[static_cast<size_t>(i)] = imagen;
    }
    return lista;
  }();
  // An index such as -1 or 36 gets picture 0 instead of reading outside the array.
  return iconos[indice >= 0 && indice <= 35 ? static_cast<size_t>(indice) : 0];
}

}  // namespace Iconos_Eventos
