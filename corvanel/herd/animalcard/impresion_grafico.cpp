/*
 * Prints an image wider than the paper by cutting it into side-by-side strips. Tiras works out the
 * columns, height and page of each strip without touching the printer. Imprimir prints the title
 * first, then follows that plan in order, since it can only move forward through the pages.
 */
#include "corvanel/herd/animalcard/impresion_grafico.h"

#include <QRectF>
#include <cmath>

#include "common/platform/vb_error.h"
#include "corvanel/herd/animalcard/lista_dibujo.h"
#include "corvanel/shared/impresora.h"

namespace Impresion_Grafico {

// Strips 6000 high on a 15000 page get tops 1500 and 7800; the third would end at 14100 + 6000, so
// it opens page 2 at 1500. The test top > kMargen keeps a strip taller than the page from skipping
// to a new one.
std::vector<Tira> Tiras(double ancho, double alto, double ancho_tira, double alto_pagina) {
  std::vector<Tira> tiras;
  if (ancho <= ancho_tira) {
    tiras.push_back({0, ancho, kMargen, 1});
    return tiras;
  }
  double top = kMargen;
  int pagina = 1;
  for (double x0 = 0, x1 = ancho_tira; x0 < ancho; x0 = x1, x1 += ancho_tira) {
    if (x1 > ancho) x1 = std::round(ancho);
    // A strip that would fall off the page goes on to the next one.
    if (top > kMargen && top + alto > alto_pagina) {
      ++pagina;
      top = kMargen;
    }
    tiras.push_back({x0, x1, top, pagina});
    top = std::round(top + alto + kSeparacion_Tiras);
  }
  return tiras;
}

bool Imprimir(Impresion::Impresora& impresora, const QImage& imagen, const QString& titulo, double ancho_tira,
              const std::vector<Escala>& escalas) {
  const double px = Lista_Dibujo::kTwips_Por_Pixel;
  const double ancho = imagen.width() * px;
  const double alto = imagen.height() * px;
  try {
    impresora.setTitulo_Documento(titulo);
    impresora.setFontName(QStringLiteral("Arial"));
    impresora.setFontSize(14);
    impresora.setFontUnderline(true);
    impresora.setCurrentX((impresora.ScaleWidth() - impresora.TextWidth(titulo)) / 2);
    impresora.setCurrentY(500);
    impresora.Print(titulo);
  } catch (const vb::RuntimeError&) {
    return false;
  }
  impresora.setFontUnderline(false);
  impresora.setFontSize(7);
  int pagina = 1;
  for (const Tira& t : Tiras(ancho, alto, ancho_tira, impresora.ScaleHeight())) {
    while (pagina < t.Pagina) {
      impresora.NewPage();
      ++pagina;
    }
    // The target rectangle is in twips, but the source rectangle is in image pixels, hence the
    // divisions by px.
    impresora.PaintPicture(imagen, kMargen, t.Top, kMargen + t.x1 - t.x0, t.Top + alto,
                           QRectF(t.x0 / px, 0, (t.x1 - t.x0) / px, imagen.height()));
    for (const Escala& e : escalas) {
      impresora.setCurrentX(e.Derecha ? t.x1 - t.x0 + kMargen + 60 : kMargen + e.Left);
      impresora.setCurrentY(t.Top + e.Top);
      impresora.Print(e.Caption);
    }
  }
  impresora.EndDoc();
  return true;
}

}  // namespace Impresion_Grafico
