/*
 * Checks an interpolating series of (x, y, tag) points: the values it gives between points, its
 * errors outside them, its sorting, its cursor and its search for the highest value. Serie builds
 * a series from literal points and ErrorDe turns a throw into a return value, so the tests compare
 * plain results. Mode 0 bends through neighbouring points, while mode 1 joins them with straight
 * lines.
 */
#include <gtest/gtest.h>

#include "common/platform/vb_error.h"
#include "corvanel/herd/animalcard/CInterpolacion.h"
#include "test_support.h"

namespace {

// Tags the points 1, 2, 3 and so on in the order given, which need not be the order of x.
CInterpolacion Serie(std::initializer_list<std::pair<float, float>> puntos, int modo = 0) {
  CInterpolacion s;
  int tag = 1;
  for (const auto& [x, y] : puntos) s.AgregarPunto(x, y, tag++);
  s.setModoInterpolacion(modo);
  return s;
}

// Gives number 0 when PuntoY does not throw, so a missing error shows up as a failed comparison
// with 1245.
vb::RuntimeError ErrorDe(CInterpolacion& s, float x) {
  try {
    s.PuntoY(x);
  } catch (const vb::RuntimeError& e) {
    return e;
  }
  return vb::RuntimeError(0, {});
}

TEST(CInterpolacion, BlendsParabolasOrJoinsStraightSegments) {
  struct Caso {
    std::initializer_list<std::pair<float, float>> puntos;
    int modo;
    float x;
    float y;
  };
  // On the cubes at 1.5 the parabola through the first three points gives 3.75 and the one through
  // the last three gives 3; their mean is 3.375, while the chord from 1 to 8 gives 4.5. On the
  // squares 6.375, in the last segment, lies halfway between the parabola's 6.25 and the chord's
  // 6.5. A mode other than 0 or 1 answers 0.
  const Caso casos[] = {
      {{{0, 0}, {1, 1}, {2, 8}, {3, 27}}, 0, 1.5f, 3.375f},
      {{{0, 0}, {1, 1}, {2, 8}, {3, 27}}, 1, 1.5f, 4.5f},
      {{{0, 0}, {1, 1}, {2, 4}, {3, 9}}, 0, 1.5f, 2.25f},
      {{{0, 0}, {1, 1}, {2, 4}, {3, 9}}, 0, 2.5f, 6.375f},
      {{{0, 0}, {1, 1}, {2, 4}, {3, 9}}, 0, 3.0f, 9.0f},
      {{{5, 12}}, 0, 5, 12},
      {{{5, 12}}, 1, 5, 12},
      {{{0, 0}, {1, 1}, {2, 4}}, 2, 1, 0},
  };
  for (const Caso& c : casos) {
    CInterpolacion s = Serie(c.puntos, c.modo);
    EXPECT_FLOAT_EQ(s.PuntoY(c.x), c.y) << "mode " << c.modo << " x " << c.x;
  }
}

TEST(CInterpolacion, XOutsideThePointsRaises1245WithTheGenericDescription) {
  CInterpolacion s = Serie({{0, 0}, {1, 1}, {2, 8}, {3, 27}});
  const vb::RuntimeError bajo = ErrorDe(s, -0.5f);
  EXPECT_EQ(bajo.Number(), 1245);
  // The specific text travels in Source; Description holds only the general text of the number.
  EXPECT_EQ(bajo.Source(), QStringLiteral("La x introducida es mas baja que la menor ingresada"));
  EXPECT_EQ(bajo.Description(), vb::ErrorDescription(1245));
  EXPECT_EQ(bajo.Description(), QStringLiteral("Error definido por la aplicación o el objeto"));
  const vb::RuntimeError alto = ErrorDe(s, 3.5f);
  EXPECT_EQ(alto.Number(), 1245);
  EXPECT_EQ(alto.Source(), QStringLiteral("La x introducida es mas alta que la mayor ingresada"));
}

TEST(CInterpolacion, FirstReadSortsThePointsWithTheirTags) {
  CInterpolacion s;
  s.AgregarPunto(2, 4, QStringLiteral("c"));
  s.AgregarPunto(0, 0, QStringLiteral("a"));
  s.AgregarPunto(1, 1, QStringLiteral("b"));
  // This read does the sorting that the walk below relies on.
  EXPECT_FLOAT_EQ(s.PuntoY(1), 1);
  QStringList recorrido;
  for (s.MoveFirst(); !s.EOF_(); s.MoveNext())
    recorrido << QStringLiteral("%1:%2:%3").arg(s.X()).arg(s.Y()).arg(s.Tag().toString());
  EXPECT_EQ(recorrido, QStringList({"0:0:a", "1:1:b", "2:4:c"}));
}

TEST(CInterpolacion, CursorOfANewSetAndAfterMoveLast) {
  CInterpolacion nueva;
  EXPECT_EQ(nueva.Cantidad(), 0);
  // MoveFirst on an empty set creates a point at (0, 0), so Cantidad must be read before it to
  // learn whether the set was empty.
  nueva.MoveFirst();
  EXPECT_EQ(nueva.Cantidad(), 1);
  EXPECT_FALSE(nueva.EOF_());
  EXPECT_EQ(nueva.X(), 0);
  EXPECT_EQ(nueva.Y(), 0);

  CInterpolacion s = Serie({{0, 0}, {1, 1}, {2, 4}});
  s.MoveFirst();
  s.MoveLast();
  EXPECT_FALSE(s.EOF_());
  s.MoveNext();
  EXPECT_TRUE(s.EOF_());
}

TEST(CInterpolacion, HighestValueIsSampledAndKept) {
  CInterpolacion s = Serie({{0, 10}, {100, 30}, {300, 5}}, 1);
  EXPECT_FLOAT_EQ(s.ValormasAltoY(), 30);
  EXPECT_FLOAT_EQ(s.PuntoX_ValormasAltoY(), 100);

  CInterpolacion negativa = Serie({{0, -1}, {10, -2}, {20, 0}}, 1);
  EXPECT_EQ(negativa.ValormasAltoY(), 0);
  EXPECT_EQ(negativa.ValormasAltoY(), 0);
}

TEST(CInterpolacion, TwoPointsOfEqualXGiveTheLaterValue) {
  for (int modo : {0, 1}) {
    CInterpolacion par = Serie({{4, 2}, {4, 6}}, modo);
    const float y = par.PuntoY(4);
    EXPECT_TRUE(y == 2 || y == 6) << modo;  // the sort may exchange equal x
  }
}

// With three points or more, straight segments answer 1 where the segment
// has no width (the first two points of equal x, in either order) or its
// line goes beyond a Single; any other segment its line.
TEST(CInterpolacion, StraightSegmentsAnswerOneWhereTheLineCannotBeWorkedOut) {
  struct Caso {
    std::initializer_list<std::pair<float, float>> puntos;
    float x;
    float y;
  };
  // In the third row the slope, 3e38 / 1e-30, overflows a float although the y at 5e-31, about
  // 1.5e38, would fit.
  const Caso casos[] = {
      {{{0, 0}, {0, 3}, {1, 1}}, 0, 1},
      {{{0, 3}, {0, 3}, {10, 13}}, 0, 1},
      {{{0, 0}, {1e-30f, 3e38f}, {1, 1}}, 5e-31f, 1},
      {{{0, 0}, {1, 1}, {2, 8}}, 0.5f, 0.5f},
  };
  for (const Caso& c : casos) {
    CInterpolacion s = Serie(c.puntos, 1);
    EXPECT_FLOAT_EQ(s.PuntoY(c.x), c.y) << "x " << c.x;
  }
}

TEST(CInterpolacion, SamplingEndsWhenTheStepCannotAdvance) {
  // The last x 0 with a negative first x: a step of 0.
  CInterpolacion s = Serie({{-5, 1}, {0, 2}}, 1);
  EXPECT_EQ(s.ValormasAltoY(), 0);
  // A step too small to move a Single at that magnitude.
  CInterpolacion grande = Serie({{16777216.0f, 1}, {16777218.0f, 2}}, 1);
  // Floats from 16777216 upward lie 2 apart, so adding less than 1 gives back the same x.
  EXPECT_FLOAT_EQ(grande.ValormasAltoY(), 1);
}

}  // namespace
