/*
 * Finds a compiled-in picture by type and id in the Qt resource tree and decodes it, raising an
 * error for a missing resource or undecodable bytes.
 */
#include "pictolan/cLoadResPicture.h"

#include <QFile>

#include "common/platform/vb_error.h"

QImage cLoadResPicture::LoadResPicture(long id, const QString& type) const {
  // Type JPG with id 101 gives :/pictolan/JPG/101.
  QFile resource(QStringLiteral(":/pictolan/%1/%2").arg(type).arg(id));
  if (!resource.open(QIODevice::ReadOnly)) {
    vb::Raise(vb::err::ResourceNotFound,
              QStringLiteral("No se encontró el recurso con el identificador '%1'").arg(id), kSource);
  }
  return PictureFromBytes(resource.readAll());
}

QImage cLoadResPicture::PictureFromBytes(const QByteArray& bytes) {
  QImage picture;
  if (!picture.loadFromData(bytes)) {
    vb::Raise(vb::err::InvalidPicture, vb::ErrorDescription(vb::err::InvalidPicture), kSource);
  }
  return picture;
}
