/*
 * Sends each still-picture kind to its own decoder and returns that decoder's answer; every other
 * kind leaves the switch for one shared end that clears out and returns false.
 */
#include "picture/still_picture.h"

#include "picture/bmp.h"
#include "picture/jpeg.h"
#include "picture/pcx.h"
#include "picture/png.h"

namespace picture {

bool DecodeStillPicture(PictureKind kind, const uint8_t* data, size_t size, Picture* out) {
  switch (kind) {
    case PictureKind::kBmp:
      return DecodeBmp(data, size, out);
    case PictureKind::kJpeg:
      return DecodeJpeg(data, size, out);
    case PictureKind::kPcx8:
      return DecodePcx8(data, size, out);
    case PictureKind::kPcxMono:
      return DecodePcxMono(data, size, out);
    case PictureKind::kPng:
      return DecodePng(data, size, out);
    case PictureKind::kNone:
    case PictureKind::kIcon:
    case PictureKind::kCursor:
    case PictureKind::kGif:
    case PictureKind::kProgram:
      break;
  }
  // Reached only by kinds with no decoder here, so out never keeps an earlier picture.
  ClearPicture(out);
  return false;
}

}  // namespace picture
