/*
 * Paints a farm landscape from a scene description and can reduce a finished picture to the colour
 * levels of a 16-bit display. MakePalette turns season and light into colours and a sun position;
 * LandscapePainter then paints from far to near and ends with grain written straight into the
 * pixels. Hill edges come from noise fixed by seed and position, so a step can ask for an edge
 * again and get the same one. Placement comes from one running generator instead, so an added,
 * removed or moved draw changes what is painted after it.
 */
#include "landscape.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace pictolan_gen {
namespace {

// Deterministic random numbers (splitmix64): a picture never changes between
// builds or machines.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 0x632BE59BD9B4E019ULL) {}
  // The state advances by a fixed odd step, so it passes through all 2^64 values before it
  // repeats.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2 to the 53rd: the
  // result can be 0 but stays below 1.
  double Uniform() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  double Range(double a, double b) { return a + (b - a) * Uniform(); }
  // n must be positive, as 0 would divide by zero. Below(6) gives 0 to 5.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  bool Chance(double p) { return Uniform() < p; }

 private:
  std::uint64_t state_;
};

// A number in [0, 1) fixed by lattice point and seed, without state. Neighbouring noise cells
// therefore get the same value for a shared corner, and asking for it uses up nothing from Random.
double Hash(std::int64_t x, std::int64_t y, std::uint32_t seed) {
  std::uint64_t h = static_cast<std::uint64_t>(x) * 0x8DA6B343ULL ^ static_cast<std::uint64_t>(y) * 0xD8163841ULL ^
                    static_cast<std::uint64_t>(seed) * 0xCB1AB31FULL;
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDULL;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ULL;
  h ^= h >> 33;
  return static_cast<double>(h >> 11) * (1.0 / 9007199254740992.0);
}

// Eases from 0 to 1 with zero slope at both ends, so noise cells join without creases. 0.25 gives
// 0.0625 × 2.5 = 0.156; input outside 0 to 1 is clamped first.
double Smoothstep(double t) {
  t = std::clamp(t, 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// Smooth value noise in [0, 1].
double Noise(double x, double y, std::uint32_t seed) {
  // floor, not a cast, which would round toward zero: x = -0.3 belongs to cell -1 with fraction
  // 0.7, and the fraction must stay between 0 and 1.
  const double fx = std::floor(x), fy = std::floor(y);
  const auto ix = static_cast<std::int64_t>(fx), iy = static_cast<std::int64_t>(fy);
  const double tx = Smoothstep(x - fx), ty = Smoothstep(y - fy);
  const double top = std::lerp(Hash(ix, iy, seed), Hash(ix + 1, iy, seed), tx);
  const double bottom = std::lerp(Hash(ix, iy + 1, seed), Hash(ix + 1, iy + 1, seed), tx);
  return std::lerp(top, bottom, ty);
}

// Several octaves of noise, still in [0, 1].
double Fractal(double x, double y, std::uint32_t seed, int octaves) {
  double sum = 0, amplitude = 1, total = 0;
  for (int i = 0; i < octaves; ++i) {
    // Each octave has its own seed and half the weight of the one before: three octaves weigh 1,
    // 0.5 and 0.25, and dividing by 1.75 keeps the result in range. With octaves at 0 the division
    // would be 0 / 0.
    sum += amplitude * Noise(x, y, seed + 977u * static_cast<std::uint32_t>(i));
    total += amplitude;
    amplitude *= 0.5;
    // Slightly more than double, so the lattice lines of the octaves do not fall on top of each
    // other.
    x *= 2.03;
    y *= 2.03;
  }
  return sum / total;
}

QColor Mix(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(static_cast<float>(std::lerp(a.redF(), b.redF(), t)),
                          static_cast<float>(std::lerp(a.greenF(), b.greenF(), t)),
                          static_cast<float>(std::lerp(a.blueF(), b.blueF(), t)),
                          static_cast<float>(std::lerp(a.alphaF(), b.alphaF(), t)));
}

// Factors above 1 brighten and the clamp stops overflow: a channel of 0.9 scaled by 1.2 would be
// 1.08 and becomes 1. Alpha is left as it is.
QColor Scaled(const QColor& c, double f) {
  auto channel = [f](float v) { return static_cast<float>(std::clamp(v * f, 0.0, 1.0)); };
  return QColor::fromRgbF(channel(c.redF()), channel(c.greenF()), channel(c.blueF()), c.alphaF());
}

QColor Alpha(QColor c, int alpha) {
  c.setAlpha(alpha);
  return c;
}

// The colours and sun for one scene, fixed before painting starts. Sky colours are ready to use,
// while land colours are raw and go through Lit when painted.
struct Palette {
  QColor skyTop, skyMiddle, skyHorizon, glow, sun, cloud, cloudShade;
  QColor tint;
  double tintAmount = 0, brightness = 1;
  QPointF sunAt;  // pixels
  double sunRadius = 0;
  bool night = false;
  QColor grassLight, grassDark, foliageDark;
  std::array<QColor, 3> foliage;
  bool snow = false;

  // A colour of the land or of something on it, in the light of the hour.
  QColor Lit(const QColor& c) const { return Scaled(Mix(c, tint, tintAmount), brightness); }
};

// Rows are picked by the numeric value of s.light and s.season, so both tables must keep the order
// of the enumerators. Sun positions and radius are fractions of the picture.
Palette MakePalette(const Scene& s, double width, double height) {
  struct Hour {
    const char *top, *middle, *horizon, *glow, *sun, *cloud, *cloudShade, *tint;
    double tintAmount, brightness, sunX, sunY, sunRadius;  // sunY < 0: below the horizon by that much
  };
  static const Hour hours[] = {
      {"#8fa4cc", "#dcb4c3", "#f7d9b8", "#ffd9aa", "#fff2d2", "#f9e1dc", "#b9a2b8", "#d39c9c", 0.16, 0.88, 0.24, -0.035, 0.05},
      {"#7db0de", "#b2d4ec", "#e6f1f2", "#fff7d8", "#fffcee", "#ffffff", "#b8c7d8", "#fff4d8", 0.05, 1.0, 0.24, 0.17, 0.04},
      {"#5f9bd6", "#9ac5ea", "#d9ebf3", "#fffbe8", "#ffffff", "#ffffff", "#bccbdc", "#ffffff", 0.0, 1.03, 0.62, 0.07, 0.035},
      {"#6fa2d3", "#a9cbe4", "#efe6cd", "#ffe7b4", "#fff5da", "#fff9ee", "#c7bcc0", "#ffd590", 0.10, 0.98, 0.80, 0.19, 0.04},
      {"#6474a9", "#d8948a", "#f7c987", "#ffb976", "#fff1b8", "#f8cdae", "#a9819a", "#e08a5a", 0.24, 0.80, 0.68, -0.05, 0.06},
      {"#3a4b7c", "#6a70a0", "#cf9ea2", "#e9b9a8", "#f6f2de", "#9a94b6", "#5a5d86", "#4c5c92", 0.36, 0.7, 0.80, 0.14, 0.03},
  };
  struct Ground {
    const char *light, *dark, *foliageDark;
    std::array<const char*, 3> foliage;
  };
  static const Ground grounds[] = {
      {"#a9d170", "#6ca24a", "#5a8f3c", {"#9ccc60", "#b5d882", "#f1d3dc"}},
      {"#9dc25c", "#5e8c38", "#3d6628", {"#6f9e40", "#86ad4c", "#5b8a36"}},
      {"#c3b46c", "#8a8646", "#7e5530", {"#e2a244", "#c9643a", "#d9c257"}},
      {"#f3f6fa", "#c2d0e2", "#2f4838", {"#54705c", "#4a6654", "#5d7a66"}},
  };
  const Hour& h = hours[static_cast<int>(s.light)];
  const Ground& g = grounds[static_cast<int>(s.season)];
  Palette p;
  p.skyTop = QColor(h.top);
  p.skyMiddle = QColor(h.middle);
  p.skyHorizon = QColor(h.horizon);
  p.glow = QColor(h.glow);
  p.sun = QColor(h.sun);
  p.cloud = QColor(h.cloud);
  p.cloudShade = QColor(h.cloudShade);
  p.tint = QColor(h.tint);
  p.tintAmount = h.tintAmount;
  p.brightness = h.brightness;
  const double sunX = s.sunOnLeft ? 1 - h.sunX : h.sunX;
  // A negative sunY is measured from the scene's horizon: with a horizon of 0.5, -0.035 gives
  // 0.465 of the height. y grows downwards, so the centre lies just above the horizon line.
  const double sunY = h.sunY < 0 ? s.horizon + h.sunY : h.sunY;
  p.sunAt = QPointF(sunX * width, sunY * height);
  p.sunRadius = h.sunRadius * height;
  p.night = s.light == Light::Dusk;
  p.grassLight = QColor(g.light);
  p.grassDark = QColor(g.dark);
  p.foliageDark = QColor(g.foliageDark);
  for (int i = 0; i < 3; ++i) p.foliage[i] = QColor(g.foliage[i]);
  p.snow = s.season == Season::Winter;
  return p;
}

// Each table below has one entry per layer. Base is the layer's place between horizon (0) and
// bottom edge (1), height its relief as a share of the picture, waves its noise cells across the
// width, haze how much horizon colour is mixed in; the nearest layer gets none.
constexpr int kLayers = 4;  // hills from far to near
constexpr std::array<double, kLayers> kLayerBase{0.0, 0.2, 0.42, 0.66};
constexpr std::array<double, kLayers> kLayerHeight{0.075, 0.06, 0.05, 0.045};
constexpr std::array<double, kLayers> kLayerWaves{3.2, 2.4, 1.8, 1.3};
constexpr std::array<double, kLayers> kLayerHaze{0.5, 0.3, 0.12, 0.0};

// Made for a single Paint call, since the random sequence runs on. It keeps a reference to the
// scene, which must outlive it.
class LandscapePainter {
 public:
  LandscapePainter(const Scene& scene, QSize size)
      : s_(scene),
        w_(size.width()),
        h_(size.height()),
        horizon_(scene.horizon * size.height()),
        p_(MakePalette(scene, size.width(), size.height())),
        random_(scene.seed),
        image_(size, QImage::Format_RGB32) {}

  // The order is the depth order: a hill layer covers the feet of things standing on the layer
  // behind it, and the cows and fence come after the last hill so that none covers them.
  QImage Paint() {
    g_.begin(&image_);
    g_.setRenderHint(QPainter::Antialiasing);
    // Shapes are filled without outline. Steps that set a pen must put NoPen back, or later
    // ellipses and polygons would get stray edges.
    g_.setPen(Qt::NoPen);
    Sky();
    Clouds();
    if (s_.mountains) Mountains();
    for (int k = 0; k < kLayers; ++k) {
      Layer(k);
      // The chance is drawn on layer 1 without snow and skipped otherwise, by short-circuit, so
      // the order of these conditions is part of the random sequence.
      if (k == 1 && !p_.snow && random_.Chance(0.6)) Fields();
      TreesOf(k);
      // Comes after the trees of its hill and before the next layer, which can hide the farm's
      // foot. The 0.10 must agree with FarmCentreOffset.
      if (k == 1 && s_.farmAt >= 0) Farm(s_.farmAt * w_, Profile(1, s_.farmAt * w_), h_ * 0.10);
      // The band is centred near the edge of the next hill, which is painted afterwards and hides
      // the lower part.
      if (k <= 1 && (s_.light == Light::Dawn || (s_.season == Season::Autumn && s_.light == Light::Morning)))
        Mist(Profile(k + 1, w_ / 2) - h_ * 0.01);
    }
    Grass();
    CowsAndFence();
    // Texture writes to the image's memory directly, so the painter has to let go of it first.
    g_.end();
    Texture();
    return image_;
  }

 private:
  // Top edge of hill layer k at x, in pixels.
  double RawProfile(int k, double x) const {
    const auto layer = static_cast<std::size_t>(k);
    const double n = Fractal(x / w_ * kLayerWaves[layer], 0.37 * k, s_.seed + 31u * static_cast<std::uint32_t>(k), 3);
    // n from 0 to 1 lifts the edge by 0.2 to 1.8 times the layer height. With a picture height of
    // 768, a horizon at 384 and n = 0.5, layer 3 has its edge at 384 + 253.4 - 34.6 = 603.
    return horizon_ + kLayerBase[layer] * (h_ - horizon_) - kLayerHeight[layer] * h_ * (0.2 + 1.6 * n);
  }

  // The same, with the farm's layer flattened where the farm stands.
  double Profile(int k, double x) const {
    const double raw = RawProfile(k, x);
    if (k != 1 || s_.farmAt < 0) return raw;
    const double farmX = s_.farmAt * w_ + FarmCentreOffset();
    const double d = (x - farmX) / (0.14 * w_);
    // The bell curve is 1 at the farm's centre, 0.37 at 14% of the width away and 0.02 at 28%, so
    // the hill passes smoothly into level ground at the height it has under the farm.
    return std::lerp(raw, RawProfile(1, farmX), std::exp(-d * d));
  }
  // 0.8 of Farm's drawing units, from the gable's foot towards the middle of the buildings. 0.10
  // repeats the height given in Paint and 1.1 the divisor in Farm; change them together.
  double FarmCentreOffset() const { return h_ * 0.10 / 1.1 * 0.8; }

  // The fence line lies below the nearest hill edge by 6% of the height at the left and 10% at the
  // right. Posts and cows both use it, so they agree on what is behind the fence.
  double FenceY(double x) const { return Profile(3, x) + h_ * (0.06 + 0.04 * x / w_); }

  QPainterPath LayerPath(int k) const {
    QPainterPath path;
    path.moveTo(0, h_ + 1);
    // Samples the edge at steps of 4 pixels. The outline runs past the right and bottom borders so
    // that its antialiased sides there fall outside the picture.
    for (double x = 0; x <= w_ + 4; x += 4) path.lineTo(x, Profile(k, x));
    path.lineTo(w_ + 4, h_ + 1);
    path.closeSubpath();
    return path;
  }

  void Sky() {
    QLinearGradient sky(0, 0, 0, horizon_);
    sky.setColorAt(0, p_.skyTop);
    sky.setColorAt(0.62, p_.skyMiddle);
    sky.setColorAt(1, p_.skyHorizon);
    // Covers the whole picture, not just the sky, because the image starts with undefined pixels.
    // Below the horizon the gradient repeats its last colour.
    g_.fillRect(QRectF(0, 0, w_, h_), sky);
    QRadialGradient glow(p_.sunAt, w_ * 0.6);
    glow.setColorAt(0, Alpha(p_.glow, p_.night ? 60 : 170));
    glow.setColorAt(1, Alpha(p_.glow, 0));
    g_.fillRect(QRectF(0, 0, w_, h_), glow);
    if (p_.night) {
      for (int i = 0; i < 90; ++i) {
        const QPointF at(random_.Range(0, w_), random_.Range(0, horizon_ * 0.55));
        const double r = random_.Range(0.5, 1.3) * h_ / 768.0 + 0.3;
        g_.setBrush(QColor(255, 250, 235, static_cast<int>(random_.Range(70, 210))));
        g_.drawEllipse(at, r, r);
      }
    }
    QRadialGradient halo(p_.sunAt, p_.sunRadius * 3);
    halo.setColorAt(0, Alpha(p_.sun, 150));
    halo.setColorAt(1, Alpha(p_.sun, 0));
    g_.setBrush(halo);
    g_.drawEllipse(p_.sunAt, p_.sunRadius * 3, p_.sunRadius * 3);
    QPainterPath disc;
    disc.addEllipse(p_.sunAt, p_.sunRadius, p_.sunRadius);
    if (p_.night) {  // the moon, a crescent
      QPainterPath shadow;
      shadow.addEllipse(p_.sunAt + QPointF(p_.sunRadius * 0.5, -p_.sunRadius * 0.2), p_.sunRadius * 0.92,
                        p_.sunRadius * 0.92);
      disc = disc.subtracted(shadow);
    }
    QRadialGradient face(p_.sunAt, p_.sunRadius);
    face.setColorAt(0, p_.sun);
    face.setColorAt(0.85, p_.sun);
    face.setColorAt(1, Alpha(p_.sun, p_.night ? 255 : 200));
    g_.setBrush(face);
    g_.drawPath(disc);
  }

  void Clouds() {
    for (int i = 0; i < s_.clouds; ++i) {
      const QPointF centre(random_.Range(-0.05, 1.05) * w_, random_.Range(0.07, 0.42) * horizon_);
      // Clouds lower in the sky are narrower, as if farther away: the factor is 1.13 at the top of
      // their range and 0.78 at its lower end.
      const double width = w_ * random_.Range(0.12, 0.26) * (1.2 - centre.y() / horizon_);
      const int puffs = 7 + random_.Below(6);
      for (int j = 0; j < puffs; ++j) {
        const double along = random_.Range(-0.5, 0.5);
        const double r = width * random_.Range(0.10, 0.2) * (1.2 - std::abs(along));
        const QPointF at = centre + QPointF(along * width, random_.Range(-0.18, 0.05) * width * 0.35);
        // The light centre sits above the puff's own. The puff's lowest point is then 1.15 r away
        // from it, past the gradient's 1.1 r, so the underside fades out completely.
        QRadialGradient puff(at + QPointF(0, -r * 0.35), r * 1.1);
        puff.setColorAt(0, Alpha(p_.cloud, 230));
        puff.setColorAt(0.55, Alpha(Mix(p_.cloud, p_.cloudShade, 0.45), 170));
        puff.setColorAt(1, Alpha(p_.cloudShade, 0));
        g_.setBrush(puff);
        g_.drawEllipse(at, r * 1.1, r * 0.8);
      }
    }
  }

  void Mountains() {
    QPainterPath path;
    path.moveTo(0, horizon_ + 2);
    for (double x = 0; x <= w_ + 4; x += 4) {
      const double n = Fractal(x / w_ * 4.5, 9.1, s_.seed + 7u, 4);
      // Squaring n flattens the low parts and keeps the peaks: n = 0.5 rises 9.4% of the height
      // above the horizon, n = 1 28.6%. Hill layer 0 hides the foot of the path, as its edge lies
      // at least 1.5% above the horizon.
      path.lineTo(x, horizon_ - h_ * (0.03 + 0.16 * n * n * 1.6));
    }
    path.lineTo(w_ + 4, horizon_ + 2);
    path.closeSubpath();
    const QColor rock = Mix(p_.Lit(QColor("#7f90b5")), p_.skyHorizon, 0.5);
    QLinearGradient fill(0, horizon_ - h_ * 0.2, 0, horizon_);
    fill.setColorAt(0, p_.snow ? Mix(rock, QColor("#ffffff"), 0.6) : Scaled(rock, 1.08));
    fill.setColorAt(1, Mix(rock, p_.skyHorizon, 0.3));
    g_.setBrush(fill);
    g_.drawPath(path);
  }

  void Layer(int k) {
    const QPainterPath path = LayerPath(k);
    const double top = path.boundingRect().top();
    const QColor light = p_.Lit(Mix(p_.grassLight, p_.skyHorizon, kLayerHaze[k]));
    const QColor dark = p_.Lit(Mix(Mix(p_.grassLight, p_.grassDark, 0.75), p_.skyHorizon, kLayerHaze[k]));
    QLinearGradient fill(0, top, 0, std::min(h_, top + (h_ - horizon_) * 0.55));
    fill.setColorAt(0, Scaled(light, 1.04));
    fill.setColorAt(1, dark);
    g_.setBrush(fill);
    g_.drawPath(path);
  }

  // A patchwork of fields with hedgerows between them on the middle hills.
  void Fields() {
    const QPainterPath layer = LayerPath(1);
    // The clip would cut off what is painted later, so it lives between save and restore.
    g_.save();
    g_.setClipPath(layer);
    const double top = layer.boundingRect().top();
    // The fields end a little below the middle of the next hill's edge; that hill is painted later
    // and covers their lower ends there.
    const double depth = Profile(2, w_ / 2) - top + h_ * 0.05;
    double x = random_.Range(-0.1, 0.1) * w_;
    int n = 0;
    while (x < w_) {
      const double next = x + random_.Range(0.12, 0.3) * w_;
      // Pushes the lower corners away from the middle by half their distance to it, which gives
      // perspective: in a picture 1000 wide, x = 800 moves 150 further right.
      const auto spread = [&](double at) { return (at - w_ / 2) * 0.5; };
      QPolygonF field;
      field << QPointF(x, top - 2) << QPointF(next, top - 2) << QPointF(next + spread(next), top + depth)
            << QPointF(x + spread(x), top + depth);
      static const std::array<QColor, 3> kCrops{QColor("#d9cf86"), QColor("#5e8c38"), QColor("#b9cf72")};
      const QColor crop = Mix(p_.grassLight, kCrops[static_cast<std::size_t>(n % 3)], 0.45);
      g_.setBrush(Alpha(p_.Lit(Mix(crop, p_.skyHorizon, kLayerHaze[1])), 150));
      g_.drawPolygon(field);
      Hedge(QPointF(next, Profile(1, next)), QPointF(next + spread(next), top + depth));
      x = next;
      ++n;
    }
    g_.restore();
  }

  // A row of small bushes from `from` to `to`, larger as it comes nearer.
  void Hedge(QPointF from, QPointF to) {
    const double length = std::hypot(to.x() - from.x(), to.y() - from.y());
    const double step = h_ * 0.006;
    // When both ends coincide the length is 0 and the loop does not run, so the division below is
    // not reached.
    for (double d = 0; d < length; d += step) {
      const QPointF at = from + (to - from) * (d / length);
      // Depth, 0 at the horizon and 1 at the bottom edge. Bushes grow with it from 0.4% to 1.6% of
      // the height, before the random factor.
      const double t = std::clamp((at.y() - horizon_) / (h_ - horizon_), 0.0, 1.0);
      const double r = h_ * (0.004 + 0.012 * t) * random_.Range(0.8, 1.2);
      g_.setBrush(Hazed(Mix(p_.foliageDark, p_.grassDark, random_.Range(0.0, 0.5)), kLayerHaze[1] * 0.7));
      g_.drawEllipse(at, r * 1.2, r);
    }
  }

  void Mist(double y) {
    QLinearGradient band(0, y - h_ * 0.05, 0, y + h_ * 0.05);
    band.setColorAt(0, QColor(255, 255, 255, 0));
    band.setColorAt(0.5, QColor(255, 252, 246, 95));
    band.setColorAt(1, QColor(255, 255, 255, 0));
    g_.fillRect(QRectF(0, y - h_ * 0.05, w_, h_ * 0.1), band);
  }

  void TreesOf(int k) {
    // The nearest hill has no trees, and the tables below have no entry for it.
    if (k > 2) return;
    static constexpr std::array<double, 3> kShare{0.35, 0.4, 0.25};
    static constexpr std::array<double, 3> kHeight{0.05, 0.085, 0.13};
    // Each share is rounded by itself, so the total may differ from the scene's number: 2 trees
    // become 1 + 1 + 1.
    const int count = static_cast<int>(std::lround(s_.trees * kShare[k]));
    for (int i = 0; i < count; ++i) {
      double x = random_.Range(-0.02, 1.02) * w_;
      // A tree that would stand at the farm moves 40% of the width to the right and wraps round at
      // the border: at width 1000, 900 becomes 300. Either way it lands outside the 17% zone, so
      // no second test is needed.
      if (s_.farmAt >= 0 && k <= 1 && std::abs(x - s_.farmAt * w_ - FarmCentreOffset()) < 0.17 * w_)
        x = std::fmod(x + 0.4 * w_, w_);
      const double y = Profile(k, x) + random_.Range(0.005, 0.02) * h_;
      const double height = h_ * kHeight[static_cast<std::size_t>(k)] * random_.Range(0.75, 1.3);
      const double haze = kLayerHaze[static_cast<std::size_t>(k)] * 0.8;
      const double conifer = p_.snow ? 0.6 : 0.2;
      if (random_.Chance(conifer)) {
        Conifer(x, y, height, haze);
      } else if (p_.snow) {
        BareTree(x, y, height, haze);
      } else {
        RoundTree(x, y, height, haze);
      }
    }
  }

  QColor Hazed(const QColor& c, double haze) const { return p_.Lit(Mix(c, p_.skyHorizon, haze)); }

  void Shadow(double x, double y, double rx, double ry) {
    // Shadows lean away from the sun's half of the picture. The comparison is in pixels, so
    // callers use Shadow before they change the painter's frame.
    const double away = p_.sunAt.x() < w_ / 2 ? 1 : -1;
    g_.setBrush(QColor(20, 35, 20, p_.night ? 35 : 55));
    g_.drawEllipse(QPointF(x + away * rx * 0.3, y), rx, ry);
  }

  void RoundTree(double x, double y, double height, double haze) {
    Shadow(x, y, height * 0.35, height * 0.05);
    g_.setBrush(Hazed(QColor("#6b4f3a"), haze));
    g_.drawRect(QRectF(x - height * 0.04, y - height * 0.5, height * 0.08, height * 0.5));
    const QColor leaves = p_.foliage[static_cast<std::size_t>(random_.Below(3))];
    const QPointF towardSun = p_.sunAt - QPointF(x, y);
    // Scaled to unit length first, so the highlight moves 15% of the tree height towards the sun
    // however far off the sun is.
    const QPointF lightOffset = towardSun / std::hypot(towardSun.x(), towardSun.y()) * height * 0.15;
    for (int j = 0; j < 6; ++j) {
      const QPointF at(x + random_.Range(-0.22, 0.22) * height, y - height * random_.Range(0.55, 0.8));
      const double r = height * random_.Range(0.2, 0.28);
      QRadialGradient ball(at + lightOffset, r * 1.6);
      ball.setColorAt(0, Hazed(Scaled(leaves, 1.12), haze));
      ball.setColorAt(1, Hazed(Mix(leaves, p_.foliageDark, 0.7), haze));
      g_.setBrush(ball);
      g_.drawEllipse(at, r, r * 0.92);
    }
  }

  void Conifer(double x, double y, double height, double haze) {
    Shadow(x, y, height * 0.25, height * 0.04);
    g_.setBrush(Hazed(QColor("#5a4332"), haze));
    g_.drawRect(QRectF(x - height * 0.035, y - height * 0.18, height * 0.07, height * 0.18));
    const QColor needles = p_.snow ? p_.foliage[static_cast<std::size_t>(random_.Below(3))] : p_.foliageDark;
    for (int tier = 0; tier < 4; ++tier) {
      // Tiers rise by 0.2 of the height but are 0.34 tall, so each overlaps the one below. The
      // last tip reaches 0.12 + 0.6 + 0.34 = 1.06 of the height.
      const double base = y - height * (0.12 + tier * 0.2);
      const double half = height * (0.3 - tier * 0.06);
      const double tip = base - height * 0.34;
      QPolygonF shape;
      shape << QPointF(x - half, base) << QPointF(x, tip) << QPointF(x + half, base);
      QLinearGradient fill(x - half, 0, x + half, 0);
      fill.setColorAt(0, Hazed(Scaled(needles, 1.15), haze));
      fill.setColorAt(1, Hazed(Scaled(needles, 0.8), haze));
      g_.setBrush(fill);
      g_.drawPolygon(shape);
      if (p_.snow) {
        QPolygonF snow;
        snow << QPointF(x - half * 0.8, base - height * 0.03) << QPointF(x, tip)
             << QPointF(x + half * 0.5, base - height * 0.06) << QPointF(x, base - height * 0.1);
        g_.setBrush(Hazed(QColor("#f5f8fc"), haze * 0.5));
        g_.drawPolygon(snow);
      }
    }
  }

  void BareTree(double x, double y, double height, double haze) {
    g_.setPen(QPen(Hazed(QColor("#5e4a3e"), haze), height * 0.05, Qt::SolidLine, Qt::RoundCap));
    // -M_PI / 2 points up because y grows downwards. Depth 5 draws six generations, 1 + 2 + 4 + 8
    // + 16 + 32 = 63 strokes, as Branch draws before it tests for depth 0.
    Branch(QPointF(x, y), -M_PI / 2, height * 0.38, height * 0.05, 5);
    g_.setPen(Qt::NoPen);
  }

  void Branch(QPointF from, double angle, double length, double width, int depth) {
    const QPointF to = from + QPointF(std::cos(angle), std::sin(angle)) * length;
    QPen pen = g_.pen();
    pen.setWidthF(std::max(0.6, width));
    g_.setPen(pen);
    g_.drawLine(from, to);
    if (depth == 0) return;
    const double spread = random_.Range(0.35, 0.6);
    Branch(to, angle - spread, length * random_.Range(0.62, 0.78), width * 0.65, depth - 1);
    Branch(to, angle + spread, length * random_.Range(0.62, 0.78), width * 0.65, depth - 1);
  }

  // A red gambrel barn seen from three-quarters, a silo and sometimes a farmhouse;
  // (x, y) is the foot of the barn's gable end, `height` its ridge.
  void Farm(double x, double y, double height) {
    // The ridge is drawn at -1.1, so this unit makes it `height` pixels high. From translate and
    // scale on, lengths and pen widths are in this unit, with up negative.
    const double u = height / 1.1;
    Shadow(x + u * 0.6, y, u * 1.9, u * 0.08);
    g_.save();
    g_.translate(x, y);
    g_.scale(u, u);
    const double haze = 0.2;
    const QColor red = Hazed(QColor("#b24b3d"), haze);
    const QColor trim = Hazed(QColor("#f4efe4"), haze);
    const QColor roof = Hazed(p_.snow ? QColor("#eef3f8") : QColor("#5d5553"), haze);
    const QColor glass = p_.night ? QColor("#ffd77a") : Hazed(QColor("#3f4446"), haze);
    // Both draws are made before painting; from here the order is back to front: silos, house,
    // long side, gable end.
    const bool house = random_.Chance(0.6);
    const bool secondSilo = random_.Chance(0.4);
    if (secondSilo) Silo(-1.72, 0.34, 1.15, haze);
    Silo(-1.22, 0.46, 1.5, haze);
    if (house) House(2.1, haze);

    // The long side, going back to the right.
    g_.setBrush(Scaled(red, 0.78));
    g_.drawRect(QRectF(0.7, -0.6, 1.2, 0.6));
    g_.setPen(QPen(trim, 0.035));
    g_.setBrush(glass);
    for (int i = 0; i < 3; ++i) g_.drawRect(QRectF(0.92 + i * 0.34, -0.44, 0.14, 0.14));
    g_.setPen(Qt::NoPen);
    QPolygonF upper, lower;
    upper << QPointF(0, -1.1) << QPointF(0.55, -0.92) << QPointF(1.75, -0.92) << QPointF(1.2, -1.1);
    lower << QPointF(0.55, -0.92) << QPointF(0.78, -0.56) << QPointF(1.98, -0.56) << QPointF(1.75, -0.92);
    g_.setBrush(Scaled(roof, 1.08));
    g_.drawPolygon(upper);
    g_.setBrush(Scaled(roof, 0.9));
    g_.drawPolygon(lower);

    // The gable end.
    QPolygonF gable;
    gable << QPointF(-0.7, 0) << QPointF(0.7, 0) << QPointF(0.7, -0.6) << QPointF(0.55, -0.92) << QPointF(0, -1.1)
          << QPointF(-0.55, -0.92) << QPointF(-0.7, -0.6);
    QLinearGradient wall(0, -1.1, 0, 0);
    wall.setColorAt(0, Scaled(red, 1.08));
    wall.setColorAt(1, Scaled(red, 0.9));
    g_.setBrush(wall);
    g_.drawPolygon(gable);
    QPolygonF eaves;
    eaves << QPointF(-0.8, -0.55) << QPointF(-0.57, -0.93) << QPointF(0, -1.13) << QPointF(0.57, -0.93)
          << QPointF(0.8, -0.55);
    g_.setBrush(Qt::NoBrush);
    g_.setPen(QPen(Scaled(roof, 0.8), 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g_.drawPolyline(eaves);
    g_.setPen(QPen(trim, 0.03, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g_.drawPolyline(eaves.translated(0, 0.05));
    g_.setPen(QPen(trim, 0.045));
    g_.setBrush(Scaled(red, 0.82));
    const QRectF door(-0.3, -0.5, 0.6, 0.5);
    g_.drawRect(door);
    g_.drawLine(door.topLeft(), door.bottomRight());
    g_.drawLine(door.topRight(), door.bottomLeft());
    g_.drawLine(QPointF(0, -0.5), QPointF(0, 0));
    g_.setBrush(glass);
    g_.drawRect(QRectF(-0.14, -0.86, 0.28, 0.22));
    g_.setPen(Qt::NoPen);
    g_.restore();
  }

  // Uses Farm's units, with `left` relative to the gable's foot. The dome is a full ellipse whose
  // lower half the body covers.
  void Silo(double left, double width, double height, double haze) {
    const QColor metal = Hazed(QColor("#c9d0d4"), haze);
    const QColor cap = Hazed(p_.snow ? QColor("#eef3f8") : QColor("#6f8fa3"), haze);
    const double right = left + width;
    QRadialGradient dome(QPointF(left + width * 0.35, -height - width * 0.2), width * 0.6);
    dome.setColorAt(0, Scaled(cap, 1.2));
    dome.setColorAt(1, Scaled(cap, 0.85));
    g_.setBrush(dome);
    g_.drawEllipse(QPointF(left + width / 2, -height), width / 2, width * 0.38);
    QLinearGradient body(left, 0, right, 0);
    body.setColorAt(0, Scaled(metal, 0.82));
    body.setColorAt(0.35, Scaled(metal, 1.12));
    body.setColorAt(1, Scaled(metal, 0.7));
    g_.setBrush(body);
    g_.drawRect(QRectF(left, -height, width, height));
    g_.setPen(QPen(Alpha(Scaled(metal, 0.6), 120), 0.015));
    for (double ring = -height + 0.16; ring < 0; ring += 0.16) g_.drawLine(QPointF(left, ring), QPointF(right, ring));
    g_.setPen(Qt::NoPen);
  }

  void House(double left, double haze) {
    const QColor wall = Hazed(QColor("#efe8da"), haze);
    const QColor roof = Hazed(p_.snow ? QColor("#f2f5f9") : QColor("#8b5142"), haze);
    const QColor glass = p_.night ? QColor("#ffd77a") : Hazed(QColor("#59646a"), haze);
    // Painted before the roof, which covers the chimney's foot.
    g_.setBrush(Scaled(roof, 0.7));
    g_.drawRect(QRectF(left + 0.6, -1.0, 0.1, 0.3));  // chimney
    g_.setBrush(Scaled(wall, 0.9));
    g_.drawRect(QRectF(left, -0.5, 0.9, 0.5));
    QPolygonF top;
    top << QPointF(left - 0.08, -0.48) << QPointF(left + 0.2, -0.85) << QPointF(left + 0.7, -0.85)
        << QPointF(left + 0.98, -0.48);
    g_.setBrush(roof);
    g_.drawPolygon(top);
    g_.setBrush(glass);
    for (double wx : {0.14, 0.42, 0.66}) g_.drawRect(QRectF(left + wx, -0.38, 0.12, 0.14));
  }

  void Grass() {
    if (p_.snow) return;
    const int blades = static_cast<int>(w_ * h_ / 700);
    for (int i = 0; i < blades; ++i) {
      const double x = random_.Range(0, w_);
      const double top = Profile(3, x) + h_ * 0.01;
      if (top >= h_) continue;
      const double y = random_.Range(top, h_);
      const double t = (y - horizon_) / (h_ - horizon_);
      // Length grows with the square of the depth: 0.4% of the height at the horizon, 0.95%
      // halfway and 2.6% at the bottom, before the random factor.
      const double length = h_ * (0.004 + 0.022 * t * t) * random_.Range(0.6, 1.2);
      const double lean = random_.Range(-0.35, 0.35);
      const QColor c = p_.Lit(random_.Chance(0.5) ? Scaled(p_.grassDark, 0.9) : Scaled(p_.grassLight, 1.1));
      g_.setPen(QPen(Alpha(c, 110), std::max(0.8, h_ * 0.0022 * t), Qt::SolidLine, Qt::RoundCap));
      g_.drawLine(QPointF(x, y), QPointF(x + std::sin(lean) * length, y - std::cos(lean) * length));
    }
    g_.setPen(Qt::NoPen);
    if (s_.season != Season::Spring && s_.season != Season::Summer) return;
    static const std::array<QColor, 4> kFlowers{QColor("#fffaf0"), QColor("#f6e27a"), QColor("#f3c2d2"),
                                                QColor("#c9b8ee")};
    const int flowers = static_cast<int>(w_ / (s_.season == Season::Spring ? 3 : 8));
    for (int i = 0; i < flowers; ++i) {
      const double x = random_.Range(0, w_);
      const double top = Profile(2, x) + h_ * 0.01;
      if (top >= h_) continue;
      const double y = random_.Range(top, h_);
      const double r = std::max(0.7, h_ * 0.004 * (y - horizon_) / (h_ - horizon_));
      g_.setBrush(Alpha(p_.Lit(kFlowers[static_cast<std::size_t>(random_.Below(4))]), 200));
      g_.drawEllipse(QPointF(x, y), r, r * 0.8);
    }
  }

  // x and y are the feet in pixels and size the height of the drawing frame; facing is 1 for right
  // and -1 for left, and coat indexes kCoats.
  struct Cow {
    double x, y, size;
    int facing;
    bool grazing;
    int coat;
  };

  void CowsAndFence() {
    std::vector<Cow> cows;
    const QRectF farm = s_.farmAt >= 0 ? QRectF(s_.farmAt * w_ - 0.15 * w_, 0, 0.4 * w_, h_) : QRectF();
    // Rejected places use up a try but not a cow. After 400 tries the meadow stays with fewer
    // cows, so a crowded scene cannot loop forever.
    for (int i = 0, tries = 0; i < s_.cows && tries < 400; ++tries) {
      const double x = random_.Range(0.06, 0.94) * w_;
      const double top = Profile(2, x) + h_ * 0.025;
      if (top >= h_ * 0.95) continue;
      const double y = random_.Range(top, h_ * 0.97);
      const double t = (y - horizon_) / (h_ - horizon_);
      // Perspective size: 14.5% of the height at the bottom edge, about 7.4% halfway to the
      // horizon.
      const double size = h_ * (0.025 + 0.12 * std::pow(t, 1.3));
      // Crowded means near in both directions: two cows of 100 pixels clash when closer than 190
      // across and 90 down.
      const bool crowded = std::any_of(cows.begin(), cows.end(), [&](const Cow& c) {
        return std::abs(c.x - x) < (c.size + size) * 0.95 && std::abs(c.y - y) < (c.size + size) * 0.45;
      });
      if (crowded || (y < Profile(1, x) + h_ * 0.12 && farm.contains(x, farm.center().y()))) continue;
      // Feet too near the fence line are refused, so a cow is clearly in front of it or behind.
      if (s_.fence && std::abs(y - FenceY(x)) < size * 0.25) continue;
      // Coat 1 in winter; otherwise coat 0 has a 70% chance and coats 1 and 2 have 15% each.
      cows.push_back({x, y, size, random_.Chance(0.5) ? 1 : -1, random_.Chance(0.6),
                      p_.snow ? 1 : (random_.Chance(0.7) ? 0 : 1 + random_.Below(2))});
      ++i;
    }
    // Feet higher in the picture are farther away, so sorting by y lets near cows cover far ones.
    // The split below puts the fence between two groups; without a fence the second loop draws
    // them all.
    std::sort(cows.begin(), cows.end(), [](const Cow& a, const Cow& b) { return a.y < b.y; });
    auto behindFence = [&](const Cow& c) { return s_.fence && c.y < FenceY(c.x); };
    for (const Cow& c : cows)
      if (behindFence(c)) DrawCow(c);
    if (s_.fence) Fence();
    for (const Cow& c : cows)
      if (!behindFence(c)) DrawCow(c);
  }

  // A stylised cow facing right in a frame one unit high, feet on y = 0.
  void DrawCow(const Cow& c) {
    struct Coat {
      const char *base, *patch, *head, *muzzle;
      bool patches;
    };
    static const Coat kCoats[] = {{"#f3f0ea", "#2f2b2c", "#2f2b2c", "#dca9a0", true},
                                  {"#b8875a", "#8f6440", "#9a6e48", "#4a3d38", false},
                                  {"#f3f0ea", "#9b5134", "#9b5134", "#e2b2a6", true}};
    const Coat& coat = kCoats[c.coat];
    const QColor base = p_.Lit(QColor(coat.base));
    const QColor patch = p_.Lit(QColor(coat.patch));
    const QColor head = p_.Lit(QColor(coat.head));
    const QPen pen(Alpha(p_.Lit(QColor("#3b3330")), 170), 0.018, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Drawn before the frame changes: inside it, a cow facing left would have a mirrored shadow.
    Shadow(c.x, c.y, c.size * 0.75, c.size * 0.07);
    g_.save();
    g_.translate(c.x, c.y);
    g_.scale(c.facing * c.size, c.size);

    auto leg = [&](double x, const QColor& colour) {
      QPolygonF shape;
      shape << QPointF(x - 0.075, -0.62) << QPointF(x + 0.075, -0.62) << QPointF(x + 0.045, -0.04)
            << QPointF(x - 0.045, -0.04);
      g_.setPen(pen);
      g_.setBrush(colour);
      g_.drawPolygon(shape);
      g_.setPen(Qt::NoPen);
      g_.setBrush(p_.Lit(QColor("#3a3230")));
      g_.drawRoundedRect(QRectF(x - 0.05, -0.06, 0.1, 0.06), 0.015, 0.015);
    };
    // The far legs are darker and come first; the body, painted later, hides the tops of all four.
    const QColor farSide = Scaled(base, 0.8);
    leg(0.34, farSide);
    leg(-0.44, farSide);
    leg(0.44, base);
    leg(-0.58, base);

    // Tail, behind the body.
    g_.setBrush(Qt::NoBrush);
    g_.setPen(QPen(Scaled(base, 0.85), 0.035, Qt::SolidLine, Qt::RoundCap));
    QPainterPath tail(QPointF(-0.74, -0.9));
    tail.quadTo(QPointF(-0.86, -0.72), QPointF(-0.8, -0.36));
    g_.drawPath(tail);
    g_.setPen(Qt::NoPen);
    g_.setBrush(patch);
    g_.drawEllipse(QPointF(-0.8, -0.34), 0.035, 0.06);
    g_.setBrush(p_.Lit(QColor("#e4b3aa")));
    g_.drawEllipse(QPointF(-0.3, -0.42), 0.1, 0.07);  // udder

    QPainterPath body(QPointF(-0.74, -0.92));
    body.cubicTo(QPointF(-0.62, -1.0), QPointF(-0.45, -0.96), QPointF(-0.2, -0.94));
    body.cubicTo(QPointF(0.1, -0.93), QPointF(0.3, -0.99), QPointF(0.46, -0.96));
    body.cubicTo(QPointF(0.6, -0.9), QPointF(0.62, -0.62), QPointF(0.5, -0.5));
    body.cubicTo(QPointF(0.2, -0.4), QPointF(-0.3, -0.44), QPointF(-0.62, -0.5));
    body.cubicTo(QPointF(-0.82, -0.56), QPointF(-0.82, -0.84), QPointF(-0.74, -0.92));
    QLinearGradient shade(0, -1.0, 0, -0.42);
    shade.setColorAt(0, Scaled(base, 1.06));
    shade.setColorAt(1, Scaled(base, 0.84));
    g_.setBrush(shade);
    g_.drawPath(body);
    if (coat.patches) {
      g_.save();
      g_.setClipPath(body);
      g_.setBrush(patch);
      const int spots = 3 + random_.Below(3);
      for (int i = 0; i < spots; ++i)
        g_.drawPath(Blob(QPointF(random_.Range(-0.7, 0.45), random_.Range(-0.98, -0.5)), random_.Range(0.1, 0.2)));
      g_.restore();
    }
    g_.setPen(pen);
    g_.setBrush(Qt::NoBrush);
    g_.drawPath(body);

    // Neck and head, lowered to the grass when grazing.
    QTransform headFrame;
    // Turning clockwise lowers the muzzle. Its centre, 0.37 along the head, ends at -0.4 + 0.37 ×
    // sin 72° = -0.05 when grazing, just above the ground, and at about -0.79 otherwise.
    headFrame.translate(0.66, c.grazing ? -0.4 : -0.96);
    headFrame.rotate(c.grazing ? 72 : 28);
    QPolygonF neck;
    neck << QPointF(0.28, -0.98) << headFrame.map(QPointF(0, -0.13)) << headFrame.map(QPointF(0, 0.13))
         << QPointF(0.5, -0.58);
    g_.setBrush(coat.patches ? head : Scaled(base, 0.95));
    g_.drawPolygon(neck);
    g_.save();
    // true combines headFrame with the cow's frame; replacing that frame would lose the cow's
    // place, size and direction.
    g_.setTransform(headFrame, true);
    g_.setBrush(Scaled(head, 0.9));
    g_.save();
    g_.rotate(-25);
    g_.drawEllipse(QPointF(0.0, -0.19), 0.045, 0.09);  // ear
    g_.restore();
    QPainterPath face(QPointF(-0.02, -0.14));
    face.cubicTo(QPointF(0.15, -0.15), QPointF(0.3, -0.1), QPointF(0.36, -0.08));
    face.lineTo(QPointF(0.36, 0.08));
    face.cubicTo(QPointF(0.3, 0.1), QPointF(0.15, 0.15), QPointF(-0.02, 0.14));
    face.cubicTo(QPointF(-0.08, 0.08), QPointF(-0.08, -0.08), QPointF(-0.02, -0.14));
    g_.setBrush(head);
    g_.drawPath(face);
    if (coat.patches) {
      g_.setPen(Qt::NoPen);
      g_.setBrush(base);
      g_.drawEllipse(QPointF(0.14, 0.0), 0.14, 0.045);  // blaze
      g_.setPen(pen);
    }
    g_.setBrush(p_.Lit(QColor(coat.muzzle)));
    g_.drawEllipse(QPointF(0.37, 0.0), 0.07, 0.1);
    g_.setPen(Qt::NoPen);
    g_.setBrush(p_.Lit(QColor("#efe3c6")));
    g_.drawEllipse(QPointF(-0.02, -0.15), 0.05, 0.022);  // horn
    g_.setBrush(QColor("#1e1a1a"));
    g_.drawEllipse(QPointF(0.08, -0.075), 0.022, 0.022);
    g_.restore();
    g_.restore();
  }

  QPainterPath Blob(QPointF centre, double radius) {
    QPainterPath path;
    constexpr int kPoints = 8;
    std::array<QPointF, kPoints> points;
    for (int i = 0; i < kPoints; ++i) {
      const double a = 2 * M_PI * i / kPoints;
      const double r = radius * random_.Range(0.6, 1.1);
      points[static_cast<std::size_t>(i)] = centre + QPointF(std::cos(a) * r * 1.3, std::sin(a) * r * 0.8);
    }
    // Curves run from midpoint to midpoint with the jittered points as control points, so there
    // are no corners. The last one ends between points 7 and 0, where the path began.
    path.moveTo((points[kPoints - 1] + points[0]) / 2);
    for (int i = 0; i < kPoints; ++i) {
      const QPointF& p = points[static_cast<std::size_t>(i)];
      const QPointF& q = points[static_cast<std::size_t>((i + 1) % kPoints)];
      path.quadTo(p, (p + q) / 2);
    }
    return path;
  }

  void Fence() {
    const QColor wood = p_.Lit(QColor("#8d6c4f"));
    const double spacing = w_ / 11;
    std::vector<QRectF> posts;
    // The first post stands up to one spacing left of the picture, so the rails enter from the
    // border instead of starting inside it.
    for (double x = -random_.Range(0, spacing); x < w_ + spacing; x += spacing * random_.Range(0.92, 1.08)) {
      const double y = FenceY(x);
      const double t = (y - horizon_) / (h_ - horizon_);
      const double height = h_ * 0.085 * (0.5 + 0.6 * t);
      posts.emplace_back(x - height * 0.06, y - height, height * 0.12, height);
    }
    for (const QRectF& post : posts) {
      Shadow(post.center().x(), post.bottom(), post.width() * 1.6, post.width() * 0.3);
      QLinearGradient grain(post.left(), 0, post.right(), 0);
      grain.setColorAt(0, Scaled(wood, 1.15));
      grain.setColorAt(1, Scaled(wood, 0.8));
      g_.setBrush(grain);
      g_.drawRect(post);
      if (p_.snow) {
        g_.setBrush(QColor("#f7f9fc"));
        g_.drawEllipse(QPointF(post.center().x(), post.top()), post.width() * 0.7, post.width() * 0.35);
      }
    }
    for (double level : {0.3, 0.68}) {
      for (std::size_t i = 0; i + 1 < posts.size(); ++i) {
        const QRectF& a = posts[i];
        const QRectF& b = posts[i + 1];
        const QPointF from(a.center().x(), a.top() + a.height() * level);
        const QPointF to(b.center().x(), b.top() + b.height() * level);
        const double thick = a.width() * 0.55;
        g_.setPen(QPen(Scaled(wood, 1.05), thick, Qt::SolidLine, Qt::FlatCap));
        g_.drawLine(from, to);
        if (p_.snow) {
          g_.setPen(QPen(QColor("#f7f9fc"), thick * 0.45, Qt::SolidLine, Qt::RoundCap));
          g_.drawLine(from - QPointF(0, thick * 0.45), to - QPointF(0, thick * 0.45));
        }
        g_.setPen(Qt::NoPen);
      }
    }
  }

  // Grain over the whole picture, stronger on the land: the grass gets a
  // mottled texture and the sky's gradients no bands.
  void Texture() {
    for (int y = 0; y < image_.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
      const double land = Smoothstep((y - horizon_ + 0.03 * h_) / (h_ - horizon_));
      for (int x = 0; x < image_.width(); ++x) {
        const double mottle = Fractal(x / 14.0, y / 7.0, s_.seed + 101u, 2) - 0.5;
        const double grain = Hash(x, y, s_.seed) - 0.5;
        // In the sky just the last term counts, at most one step of 255 either way; at the bottom
        // the change reaches about 18. One value for all three channels keeps the hue nearly
        // unchanged.
        const int d = static_cast<int>(std::lround(land * (26 * mottle + 7 * grain) + 2.5 * grain));
        const QRgb c = line[x];
        line[x] = qRgb(std::clamp(qRed(c) + d, 0, 255), std::clamp(qGreen(c) + d, 0, 255),
                       std::clamp(qBlue(c) + d, 0, 255));
      }
    }
  }

  const Scene& s_;
  const double w_, h_, horizon_;
  const Palette p_;
  Random random_;
  QImage image_;
  // Declared after image_, so it is destroyed first: a painter must not outlive the image it
  // paints on.
  QPainter g_;
};

}  // namespace

QImage PaintLandscape(const Scene& scene, QSize size) { return LandscapePainter(scene, size).Paint(); }

// Ordered dithering to 5, 6 and 5 bits for red, green and blue. The result is still a 32-bit
// image, and the input stays unchanged because scanLine works on a separate copy.
QImage ReduceTo16Bits(const QImage& picture) {
  static constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  QImage out = picture.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const double threshold = (kBayer[y % 4][x % 4] + 0.5) / 16.0;
      auto reduce = [threshold](int v, int bits) {
        const int levels = (1 << bits) - 1;
        // A red of 100 is 12.16 of 31 levels: 13 of the 16 thresholds leave it at 12 and 3 lift it
        // to 13, which come back as 98 and 106. 0 and 255 stay as they are.
        const int q = std::min(levels, static_cast<int>(v * levels / 255.0 + threshold));
        return q * 255 / levels;
      };
      const QRgb c = line[x];
      line[x] = qRgb(reduce(qRed(c), 5), reduce(qGreen(c), 6), reduce(qBlue(c), 5));
    }
  }
  return out;
}

}  // namespace pictolan_gen
