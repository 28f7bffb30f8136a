#pragma once
// The library's loader of pictures: reads a picture compiled into the library
// and decodes it straight from its bytes. Every failure is raised with the
// source "Pictolan.cLoadResPicture". Internal to the library; exported only so
// that the library's tests reach the decoder.

#include <QByteArray>
#include <QImage>
#include <QString>

#include "pictolan/pictolan_global.h"

class PICTOLAN_EXPORT cLoadResPicture {
 public:
  // Types of picture the library carries.
  static inline const QString kJpg = QStringLiteral("JPG");
  static inline const QString kBitmap = QStringLiteral("BITMAP");
  static inline const QString kSource = QStringLiteral("Pictolan.cLoadResPicture");

  // The picture of resource `id` of type `type`. A resource that does not exist
  // raises vb::err::ResourceNotFound; data that is no picture, vb::err::InvalidPicture.
  QImage LoadResPicture(long id, const QString& type) const;

  // A picture decoded from the bytes of a picture file, whatever its format.
  static QImage PictureFromBytes(const QByteArray& bytes);
};
