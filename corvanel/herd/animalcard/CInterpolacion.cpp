/*
 * Collects points, sorts them by x when first needed and answers the y between them, on two
 * neighbouring parabolas blended by distance or on straight segments. Points are numbered from 1,
 * and one position counter serves both adding and walking, so points are to be added before the
 * cursor is moved. The interpolators rely on the sorted order without checking it, which is why
 * PuntoY and ValormasAltoY sort first.
 */
#include "corvanel/herd/animalcard/CInterpolacion.h"

#include <cmath>

#include "common/platform/vb_error.h"
#include "common/util/vector_sort.h"

void CInterpolacion::AgregarPunto(float x, float y, const QVariant& tag) {
  ++posicion_;
  x_.setItem(posicion_, x);
  y_.setItem(posicion_, y);
  tags_.setItem(posicion_, tag);
  valorMasAlto_ = 0;
  ordenado_ = false;
}

int32_t CInterpolacion::Cantidad() const { return posicion_ == 0 ? 0 : N(); }

void CInterpolacion::MoveFirst() {
  posicion_ = 1;
  ActualizarEOF();
}

void CInterpolacion::MoveLast() { posicion_ = N(); }

void CInterpolacion::MoveNext() {
  ++posicion_;
  ActualizarEOF();
}

void CInterpolacion::Ordenar(int32_t primero, int32_t ultimo) {
  MOrdenarVector::OrdenarVector(&x_, {&y_, &tags_}, primero < 1 ? 1 : primero, ultimo < 1 ? N() : ultimo);
  ordenado_ = true;
}

float CInterpolacion::PuntoY(float x) {
  if (!ordenado_) Ordenar();
  // Only after the sort are the first and last points the lowest and highest x. An x equal to
  // either end passes.
  if (x < Xk(1))
    vb::Raise(kError_Fuera_De_Rango, {}, QStringLiteral("La x introducida es mas baja que la menor ingresada"));
  if (x > Xk(N()))
    vb::Raise(kError_Fuera_De_Rango, {}, QStringLiteral("La x introducida es mas alta que la mayor ingresada"));
  switch (modo_) {
    case 0: return InterpolarParabolas(x);
    case 1: return InterpolarLineal(x);
    default: return 0;
  }
}

namespace {

// The straight line through (x1, y1) and (x2, y2) at x; two points of equal
// x give the later one's y.
float Recta(float x1, float y1, float x2, float y2, float x) {
  const float dx = x2 - x1;
  if (dx == 0) return y2;
  const float pendiente = (y2 - y1) / dx;
  // Measured back from the second point: through (0, 10) and (10, 20) at x = 4 this gives 20 - 6 *
  // 1 = 14.
  return y2 - (x2 - x) * pendiente;
}

}  // namespace

// Works by divided differences: s1 and s2 are the slopes from point k to the next two points. For
// (0, 0), (1, 1), (2, 4) they are 1 and 2, so a = (1 - 2) / (1 - 2) = 1, b = 0 and c = 0. With
// `recta`, point k + 2 is not read and a stays 0.
float CInterpolacion::Parabola(int32_t k, float x, bool recta) const {
  const float xi = Xk(k), yi = Yk(k), x1 = Xk(k + 1), y1 = Yk(k + 1);
  const float dx1 = xi - x1;
  const float s1 = dx1 == 0 ? 0.0f : (yi - y1) / dx1;
  float a = 0;
  if (!recta) {
    const float x2 = Xk(k + 2), y2 = Yk(k + 2);
    const float dx2 = xi - x2;
    const float s2 = dx2 == 0 ? 0.0f : (yi - y2) / dx2;
    const float d12 = x1 - x2;
    a = d12 == 0 ? -1.0f : (s1 - s2) / d12;
  }
  const float b = s1 - a * (xi + x1);
  const float c = yi - a * xi * xi - b * xi;
  const float ax2 = a * x * x;
  const float bx = b * x;
  return ax2 + bx + c;
}

float CInterpolacion::InterpolarParabolas(float x) const {
  const int32_t n = N();
  if (n == 1) return Yk(1);
  if (n == 2) return Recta(Xk(1), Yk(1), Xk(2), Yk(2), x);
  // Past this test x lies before the last point, so i stops below n and point i + 1 exists.
  if (x == Xk(n)) return Yk(n);
  int32_t i = n;
  while (i > 1 && Xk(i) > x) --i;
  const int32_t j = i > 1 ? i - 1 : 1;
  const float p1 = Parabola(i, x, i + 2 > n);
  const float p2 = Parabola(j, x, false);
  const float h = Xk(i + 1) - Xk(i);
  const float d = x - Xk(i);
  if (d == 0 || h == 0) return p2;
  // The weights add up to 1: with h = 10 and d = 4 the answer is 0.6 * p2 + 0.4 * p1. The curve
  // thus joins the next segment without a jump.
  const float pesoIzquierda = (h - d) / h;
  const float pesoDerecha = d / h;
  const float izquierda = pesoIzquierda * p2;
  const float derecha = pesoDerecha * p1;
  return izquierda + derecha;
}

float CInterpolacion::InterpolarLineal(float x) const {
  const int32_t n = N();
  if (n == 1) return Yk(1);
  if (n == 2) return Recta(Xk(1), Yk(1), Xk(2), Yk(2), x);
  int32_t k = 1;
  while (k + 1 < n && Xk(k + 1) < x) ++k;
  // A segment with no width (two points of equal x) or a value beyond a
  // Single answers 1.
  const float ancho = Xk(k + 1) - Xk(k);
  if (ancho == 0 || !std::isfinite(ancho)) return 1;
  const float y = Recta(Xk(k), Yk(k), Xk(k + 1), Yk(k + 1), x);
  return std::isfinite(y) ? y : 1.0f;
}

float CInterpolacion::ValormasAltoY() {
  // 0 also means not yet sampled, so a curve without a positive y is sampled again at each call.
  if (valorMasAlto_ != 0) return valorMasAlto_;
  if (!ordenado_) Ordenar();
  const float inicio = Xk(1) == 0 ? 1.0f : Xk(1);
  const float fin = Xk(N());
  // For x from 0 to 300 the samples start at 1 with a step of 3 and end at 298, so a peak between
  // two samples is not seen.
  const float paso = fin / inicio / 100.0f;
  // The counter must advance: a step of 0 (or one too small to change the
  // counter at its magnitude) ends the sampling.
  for (float x = inicio; paso > 0 ? x <= fin : (paso < 0 && x >= fin);) {
    const float y = PuntoY(x);
    if (y > valorMasAlto_) {
      valorMasAlto_ = y;
      puntoXValorMasAlto_ = x;
    }
    const float siguiente = x + paso;
    if (siguiente == x) break;
    x = siguiente;
  }
  return valorMasAlto_;
}

float CInterpolacion::PuntoX_ValormasAltoY() {
  if (valorMasAlto_ == 0) ValormasAltoY();
  return puntoXValorMasAlto_;
}
