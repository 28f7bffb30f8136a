/*
 * Checks the pictures that CImagenesCorvanelo and cLoadResPicture hand out against the Qt
 * resources they come from. Several tests build the resource path themselves and read the picture
 * or its file size directly, so that the loader is compared with a second reading of the same
 * data. Bad numbers, types and bytes must end in a vb::RuntimeError, which RaisedBy catches and
 * returns so that a test can look at its number, source and text.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSet>
#include <climits>

#include "common/platform/vb_error.h"
#include "pictolan/CImagenesCorvanelo.h"
#include "pictolan/cLoadResPicture.h"
#include "test_support.h"

namespace {

QString ResourcePath(const QString& type, long id) { return QStringLiteral(":/pictolan/%1/%2").arg(type).arg(id); }

// Runs `call`, which must raise, and returns the error it raised.
template <typename Call>
vb::RuntimeError RaisedBy(Call call) {
  try {
    call();
  } catch (const vb::RuntimeError& e) {
    return e;
  }
  // ADD_FAILURE marks the test as failed but does not leave the function, which still has to
  // return a value; the caller's checks then run on an error with number 0. An exception of
  // another type passes through to GoogleTest.
  ADD_FAILURE() << "no error was raised";
  return vb::RuntimeError(0, {});
}

int RedLevels(const QImage& picture) {
  QSet<int> levels;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) levels.insert(qRed(picture.pixel(x, y)));
  return static_cast<int>(levels.size());
}

TEST(ImagenesCorvanelo, EveryBackgroundHasItsSizeAndIsAJpegPicture) {
  const QSize sizes[24] = {{1024, 768},  {1024, 768},  {1024, 768},  {1024, 768},  {1024, 768}, {640, 480},
                           {1024, 768},  {1024, 768},  {1024, 768},  {1024, 768},  {1024, 768}, {1024, 768},
                           {1024, 768},  {1024, 768},  {1280, 1024}, {1280, 1024}, {1280, 1024}, {1280, 1024},
                           {1280, 1024}, {1280, 1024}, {1280, 1024}, {874, 618},   {1280, 960}, {1391, 945}};
  const CImagenesCorvanelo imagenes;
  qint64 bytes = 0;
  for (long n = 1; n <= 24; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(imagenes.ImagenFondo(n).size(), sizes[n - 1]);
    // Background n is resource n + 100: 1 is 101 and 24 is 124.
    const QString path = ResourcePath(cLoadResPicture::kJpg, n + 100);
    EXPECT_EQ(QImageReader(path).format(), QByteArray("jpeg"));
    bytes += QFileInfo(path).size();
  }
  EXPECT_EQ(imagenes.ImagenFondo(1).size(), QSize(1024, 768));
  EXPECT_EQ(imagenes.ImagenFondo(6).size(), QSize(640, 480));
  EXPECT_EQ(imagenes.ImagenFondo(24).size(), QSize(1391, 945));
  EXPECT_LT(bytes, 4 * 1024 * 1024) << "the backgrounds make the library too large";
}

TEST(ImagenesCorvanelo, ANumberWithoutBackgroundRaisesResourceNotFound) {
  const CImagenesCorvanelo imagenes;
  // 0 and 25 are the neighbours of the valid range. 101 is the resource id of the first
  // background, not its number. Adding 100 to LONG_MAX would overflow a long, so such a number
  // cannot simply be turned into an id.
  for (long n : {0L, 25L, -1L, 101L, LONG_MAX, LONG_MIN}) {
    SCOPED_TRACE(n);
    const vb::RuntimeError e = RaisedBy([&] { imagenes.ImagenFondo(n); });
    EXPECT_EQ(e.Number(), vb::err::ResourceNotFound);
    EXPECT_EQ(e.Source(), QStringLiteral("Pictolan.cLoadResPicture"));
    EXPECT_TRUE(e.Description().startsWith(QStringLiteral("No se encontró el recurso"))) << e.Description().toStdString();
  }
  // The message names the resource id, not the number asked for: 25 + 100 = 125.
  EXPECT_EQ(RaisedBy([&] { imagenes.ImagenFondo(25); }).Description(),
            QStringLiteral("No se encontró el recurso con el identificador '125'"));
}

TEST(ImagenesCorvanelo, StartPictureIs201AndThe16BitOne202) {
  const CImagenesCorvanelo imagenes;
  const QImage picture201(ResourcePath(cLoadResPicture::kBitmap, 201));
  const QImage picture202(ResourcePath(cLoadResPicture::kBitmap, 202));
  ASSERT_FALSE(picture201.isNull());
  ASSERT_FALSE(picture202.isNull());
  EXPECT_EQ(imagenes.ImagenInicio(), picture201);
  EXPECT_EQ(imagenes.ImagenInicio(false), picture201);
  EXPECT_EQ(imagenes.ImagenInicio(true), picture202);
  EXPECT_EQ(picture201.size(), QSize(380, 220));
  EXPECT_EQ(picture202.size(), QSize(380, 220));
  // The 16-bit picture holds only the 32 levels of red a 5-6-5 display shows.
  EXPECT_LE(RedLevels(picture202), 32);
  // More than 32 levels show that picture 201 is not reduced itself, so the two cannot have been
  // swapped.
  EXPECT_GT(RedLevels(picture201), 32);
}

TEST(ImagenesCorvanelo, NoCallWritesATemporaryFile) {
  testing_support::TempFolder temp;
  const QByteArray previous = qgetenv("TMPDIR");
  qputenv("TMPDIR", temp.path().toLocal8Bit());
  // Proves that Qt now takes its temporary folder from TMPDIR; otherwise finding the folder empty
  // below would mean nothing. canonicalPath() resolves symbolic links, which could make one folder
  // look like two.
  ASSERT_EQ(QDir(QDir::tempPath()).canonicalPath(), QDir(temp.path()).canonicalPath());
  const CImagenesCorvanelo imagenes;
  EXPECT_FALSE(imagenes.ImagenFondo(3).isNull());
  RaisedBy([&] { imagenes.ImagenFondo(0); });
  EXPECT_FALSE(imagenes.ImagenInicio().isNull());
  EXPECT_FALSE(imagenes.ImagenInicio(true).isNull());
  const QStringList left = QDir(temp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  qputenv("TMPDIR", previous);
  EXPECT_TRUE(left.isEmpty()) << left.join(QStringLiteral(", ")).toStdString();
}

TEST(cLoadResPicture, DataThatIsNoPictureRaisesInvalidPicture) {
  for (const QByteArray& bytes : {QByteArray(), QByteArray("\xFF\xD8\xFF\xE0 no es una imagen"), QByteArray(1000, 'x')}) {
    const vb::RuntimeError e = RaisedBy([&] { cLoadResPicture::PictureFromBytes(bytes); });
    EXPECT_EQ(e.Number(), vb::err::InvalidPicture);
    EXPECT_EQ(e.Source(), QStringLiteral("Pictolan.cLoadResPicture"));
    EXPECT_EQ(e.Description(), QStringLiteral("Imagen no válida"));
  }
}

TEST(cLoadResPicture, AnUnknownTypeOfResourceIsNotFound) {
  // Id 101 exists as a JPEG, so it is the type that makes this call fail.
  const vb::RuntimeError e = RaisedBy([] { cLoadResPicture().LoadResPicture(101, QStringLiteral("GIF")); });
  EXPECT_EQ(e.Number(), vb::err::ResourceNotFound);
  EXPECT_EQ(e.Source(), QStringLiteral("Pictolan.cLoadResPicture"));
}

}  // namespace
