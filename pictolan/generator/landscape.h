#pragma once
// Pastoral landscapes drawn with QPainter: sky, rolling hills, a farm with a
// barn and a silo, trees, a fence and grazing cows. Every scene is drawn from
// its description alone, so the same description always gives the same picture.

#include <QImage>
#include <QSize>
#include <cstdint>

namespace pictolan_gen {

enum class Season { Spring, Summer, Autumn, Winter };
enum class Light { Dawn, Morning, Noon, Afternoon, Sunset, Dusk };

struct Scene {
  std::uint32_t seed = 1;
  Season season = Season::Summer;
  Light light = Light::Morning;
  double horizon = 0.55;   // foot of the far hills, as a fraction of the height
  double farmAt = -1;      // horizontal place of the farm (0..1); negative: no farm
  int cows = 0;
  bool fence = false;
  int trees = 0;
  int clouds = 3;
  bool mountains = false;  // bluish mountains behind the hills
  bool sunOnLeft = false;
};

QImage PaintLandscape(const Scene& scene, QSize size);

// The picture reduced to 5-6-5 bits per colour with an ordered dither, as a
// 16-bit display shows it, stored back in 32 bits.
QImage ReduceTo16Bits(const QImage& picture);

}  // namespace pictolan_gen
