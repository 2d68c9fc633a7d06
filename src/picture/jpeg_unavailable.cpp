// Builds without libjpeg show no JPEG pictures.
#include "picture/jpeg.h"

namespace picture {

bool DecodeJpeg(const uint8_t*, size_t, Picture* out) {
  ClearPicture(out);
  return false;
}

bool DecodeJpegFitted(const uint8_t*, size_t, const WantedSize&, FittedPicture* out) {
  ClearPicture(&out->picture);
  out->width = out->height = 0;
  return false;
}

}  // namespace picture
