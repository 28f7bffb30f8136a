#pragma once
// The pictures of the main program: the backgrounds of the main window and the
// start-up picture. The class has no state; every call stands alone, and the
// picture returned belongs to the caller. QImage needs no running GUI, so a
// caller may take pictures before its application object exists.

#include <QImage>

#include "pictolan/pictolan_global.h"

class PICTOLAN_EXPORT CImagenesCorvanelo {
 public:
  // Background number nImagen, 1 to 24. Any other number raises
  // vb::err::ResourceNotFound with the source "Pictolan.cLoadResPicture".
  QImage ImagenFondo(long nImagen) const;

  // The start-up picture, 380 × 220; with n16bits, the one prepared for
  // displays of 16 bits per pixel.
  QImage ImagenInicio(bool n16bits = false) const;
};
