#pragma once
// The points of one curve of the animal card's chart: an x (a day of the
// chart's time axis), a y (the value) and a tag (the control's date for a
// measured point, 0 for a point that is not a measurement). The points keep
// the order in which they were added until they are sorted by x; a cursor
// walks them; PuntoY answers the curve's y at any x between the first and
// the last point, by blended parabolas (mode 0) or straight segments
// (mode 1); ValormasAltoY samples the curve for its highest y.
//
// All values and intermediate results are single precision. A set to which
// nothing was added holds, for sorting, PuntoY, ValormasAltoY and a walk,
// the single point (0, 0) with an Empty tag, while Cantidad answers 0 until
// the cursor moves.

#include <QVariant>
#include <cstdint>

#include "common/util/vectors.h"

class CInterpolacion {
 public:
  // The error PuntoY raises for an x outside the points.
  static constexpr int kError_Fuera_De_Rango = 1245;

  void AgregarPunto(float x, float y, const QVariant& tag);
  // Sorts the points from `primero` (default 1) to `ultimo` (default the
  // last) by x, with a random-pivot quicksort that moves x, y and tag
  // together; points of equal x may change their order.
  void Ordenar(int32_t primero = 0, int32_t ultimo = 0);
  int32_t Cantidad() const;
  void MoveFirst();
  void MoveLast();
  void MoveNext();
  bool EOF_() const { return finDatos_; }
  int32_t Posicion() const { return posicion_; }
  float X() const { return x_.item(posicion_); }
  float Y() const { return y_.item(posicion_); }
  QVariant Tag() const { return tags_.item(posicion_); }

  // The y of the curve at x; error 1245 below the first x or above the last.
  // Any mode other than 0 and 1 answers 0.
  float PuntoY(float x);
  int32_t ModoInterpolacion() const { return modo_; }
  void setModoInterpolacion(int32_t modo) { modo_ = modo; }

  // The highest positive y sampled over the points' range (0 when none),
  // kept until a point is added; and the x where it was found.
  float ValormasAltoY();
  float PuntoX_ValormasAltoY();

 private:
  int32_t N() const { return x_.Last(); }
  float Xk(int32_t k) const { return x_.item(k); }
  float Yk(int32_t k) const { return y_.item(k); }
  void ActualizarEOF() { finDatos_ = posicion_ > N(); }
  float InterpolarParabolas(float x) const;
  float InterpolarLineal(float x) const;
  // a x x + b x + c through points k, k + 1 and k + 2 (a straight line
  // through k and k + 1 when `recta`).
  float Parabola(int32_t k, float x, bool recta) const;

  CVectorSng x_;
  CVectorSng y_;
  CVector tags_;
  int32_t posicion_ = 0;
  bool finDatos_ = false;
  bool ordenado_ = false;
  int32_t modo_ = 0;
  float valorMasAlto_ = 0;
  float puntoXValorMasAlto_ = 0;
};
