// Draws the pictures that the picture library carries: 24 backgrounds of the
// main window as JPEG files JPG/101 … JPG/124 and the two start-up pictures
// BITMAP/201 (full colour) and BITMAP/202 (reduced for 16-bit displays), all in
// the folder given on the command line.

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <cstdio>

#include "landscape.h"

namespace {

using pictolan_gen::Light;
using pictolan_gen::Scene;
using pictolan_gen::Season;

// Rows are filled by position, so the order of the fields here and in Scene matters: a field
// inserted in the middle would shift the values after it. In row 101, horizon 0.56 at a height of
// 768 puts the foot of the far hills near y = 430, and a farm place of -1, as in row 102, leaves
// the farm out.
struct Background {
  // Becomes the file name as it stands, so it must be unique or a later row replaces an earlier
  // picture.
  int id;
  QSize size;
  Scene scene;
};

// seed, season, light, horizon, farm at, cows, fence, trees, clouds, mountains, sun on the left
const Background kBackgrounds[] = {
    {101, {1024, 768}, {11, Season::Spring, Light::Morning, 0.56, 0.22, 5, true, 9, 4, false, false}},
    {102, {1024, 768}, {12, Season::Summer, Light::Noon, 0.60, -1, 7, false, 12, 5, false, false}},
    {103, {1024, 768}, {13, Season::Summer, Light::Sunset, 0.58, 0.62, 3, true, 7, 4, false, false}},
    {104, {1024, 768}, {14, Season::Autumn, Light::Afternoon, 0.55, 0.6, 4, false, 14, 3, false, false}},
    {105, {1024, 768}, {15, Season::Winter, Light::Morning, 0.57, 0.3, 2, true, 12, 2, true, true}},
    {106, {640, 480}, {16, Season::Spring, Light::Noon, 0.58, 0.55, 4, true, 8, 3, false, true}},
    {107, {1024, 768}, {17, Season::Summer, Light::Morning, 0.54, 0.12, 6, false, 10, 3, true, false}},
    {108, {1024, 768}, {18, Season::Autumn, Light::Sunset, 0.58, -1, 5, true, 12, 5, false, true}},
    {109, {1024, 768}, {19, Season::Spring, Light::Dawn, 0.6, 0.58, 3, true, 8, 3, false, true}},
    {110, {1024, 768}, {20, Season::Summer, Light::Afternoon, 0.56, -1, 9, true, 9, 4, false, false}},
    {111, {1024, 768}, {21, Season::Winter, Light::Dusk, 0.6, 0.45, 0, true, 10, 2, true, false}},
    {112, {1024, 768}, {22, Season::Spring, Light::Afternoon, 0.55, 0.7, 5, false, 11, 5, false, false}},
    {113, {1024, 768}, {23, Season::Summer, Light::Dusk, 0.6, 0.25, 3, true, 8, 3, false, true}},
    {114, {1024, 768}, {24, Season::Autumn, Light::Morning, 0.57, 0.35, 4, true, 13, 3, true, true}},
    {115, {1280, 1024}, {25, Season::Summer, Light::Noon, 0.55, 0.5, 6, true, 12, 6, false, true}},
    {116, {1280, 1024}, {26, Season::Spring, Light::Afternoon, 0.57, -1, 8, true, 10, 4, true, false}},
    {117, {1280, 1024}, {27, Season::Winter, Light::Noon, 0.56, 0.65, 3, false, 14, 3, false, false}},
    {118, {1280, 1024}, {28, Season::Autumn, Light::Noon, 0.58, 0.18, 5, true, 15, 4, false, true}},
    {119, {1280, 1024}, {29, Season::Summer, Light::Sunset, 0.6, 0.3, 4, false, 9, 5, true, true}},
    {120, {1280, 1024}, {30, Season::Spring, Light::Morning, 0.55, 0.4, 6, true, 12, 4, false, false}},
    {121, {1280, 1024}, {31, Season::Autumn, Light::Dusk, 0.6, 0.6, 2, true, 10, 2, false, false}},
    {122, {874, 618}, {32, Season::Winter, Light::Afternoon, 0.58, 0.2, 2, true, 10, 3, true, false}},
    {123, {1280, 960}, {33, Season::Autumn, Light::Afternoon, 0.56, 0.66, 5, true, 13, 4, false, true}},
    {124, {1391, 945}, {34, Season::Summer, Light::Morning, 0.55, 0.42, 8, true, 14, 5, true, false}},
};

// On Qt's scale of 0 to 100; used for the backgrounds alone, since the start-up pictures are PNG.
constexpr int kJpegQuality = 78;

// Writes through QSaveFile, which puts the data in a temporary file and gives it the final name
// only on commit. If encoding fails, commit is not reached and a picture already at that path
// stays as it was. The format must be passed in because the paths carry no extension to deduce it
// from.
bool Save(const QImage& picture, const QString& path, const char* format, int quality) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  QImageWriter writer(&file, format);
  writer.setQuality(quality);
  // The QByteArray makes this a comparison of text; two plain char pointers would be compared by
  // address.
  if (format == QByteArray("jpg")) writer.setOptimizedWrite(true);
  return writer.write(picture) && file.commit();
}

// The start-up picture: a summer morning over the farm with the program's title.
QImage StartPicture() {
  const Scene scene{40, Season::Summer, Light::Morning, 0.62, 0.7, 3, true, 6, 2, false, true};
  QImage picture = pictolan_gen::PaintLandscape(scene, QSize(380, 220));
  QPainter g(&picture);
  g.setRenderHint(QPainter::Antialiasing);
  QFont font(QStringLiteral("DejaVu Serif"));
  // A size in pixels keeps the title the same height whatever the screen resolution reported by
  // the platform.
  font.setPixelSize(54);
  font.setBold(true);
  font.setItalic(true);
  QPainterPath title;
  title.addText(0, 0, font, QStringLiteral("Corvanelo"));
  const QRectF box = title.boundingRect();
  // addText placed the baseline at the origin, so the outline is measured first and then moved
  // until its centre is at (190, 68), with 190 being half the width of 380. A substituted font is
  // therefore centred too.
  title.translate(190 - box.center().x(), 68 - box.center().y());
  // The pen widths run 8, 6, 4, 2 at an alpha of 22 out of 255. The strokes overlap, so the middle
  // builds up to about 30% cover while the outer rim gets a single pass of about 9%. No brush is
  // set yet, which keeps these passes to outlines.
  for (int spread = 4; spread >= 1; --spread) {  // a soft shadow
    g.setPen(QPen(QColor(40, 60, 90, 22), spread * 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.drawPath(title.translated(1.5, 2.5));
  }
  // Measured again because box still holds the position before the move.
  QLinearGradient fill(0, title.boundingRect().top(), 0, title.boundingRect().bottom());
  fill.setColorAt(0, QColor("#ffffff"));
  fill.setColorAt(1, QColor("#fbeed0"));
  g.setPen(QPen(QColor(110, 80, 60, 160), 1.2));
  g.setBrush(fill);
  g.drawPath(title);
  return picture;
}

}  // namespace

int main(int argc, char** argv) {
  // Must come before the application object, which loads the platform plugin in its constructor.
  // Offscreen lets the program run without a display; a value set by the user is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // Checked after QGuiApplication has removed the options it recognises from argc and argv.
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s CARPETA\n", argv[0]);
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  // mkpath also creates missing parents and succeeds when the folder already exists, so the
  // program can be run again on the same folder.
  if (!out.mkpath(QStringLiteral("JPG")) || !out.mkpath(QStringLiteral("BITMAP"))) {
    std::fprintf(stderr, "no se pudo crear %s\n", argv[1]);
    return 1;
  }
  bool ok = true;
  for (const Background& b : kBackgrounds) {
    const QString path = out.filePath(QStringLiteral("JPG/%1").arg(b.id));
    // Save stands to the left of && so that it runs even after an earlier failure; the other way
    // round, one failure would skip all the remaining pictures.
    ok = Save(pictolan_gen::PaintLandscape(b.scene, b.size), path, "jpg", kJpegQuality) && ok;
  }
  const QImage start = StartPicture();
  // PNG is lossless, so quality 0 only asks for the strongest compression.
  ok = Save(start, out.filePath(QStringLiteral("BITMAP/201")), "png", 0) && ok;
  ok = Save(pictolan_gen::ReduceTo16Bits(start), out.filePath(QStringLiteral("BITMAP/202")), "png", 0) && ok;
  if (!ok) std::fprintf(stderr, "no se pudieron escribir las imágenes en %s\n", argv[1]);
  return ok ? 0 : 1;
}
