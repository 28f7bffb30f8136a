#include "pictolan/CImagenesCorvanelo.h"

#include <limits>

#include "pictolan/cLoadResPicture.h"

namespace {
constexpr long kPrimerFondo = 100;  // background n is resource 100 + n
constexpr long kInicio = 201;
constexpr long kInicio16Bits = 202;
}  // namespace

QImage CImagenesCorvanelo::ImagenFondo(long nImagen) const {
  // Numbers so large that the sum would overflow have no picture either.
  const long id = nImagen > std::numeric_limits<long>::max() - kPrimerFondo ? std::numeric_limits<long>::max()
                                                                             : nImagen + kPrimerFondo;
  return cLoadResPicture().LoadResPicture(id, cLoadResPicture::kJpg);
}

QImage CImagenesCorvanelo::ImagenInicio(bool n16bits) const {
  return cLoadResPicture().LoadResPicture(n16bits ? kInicio16Bits : kInicio, cLoadResPicture::kBitmap);
}
