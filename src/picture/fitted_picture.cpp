/*
 * Decodes a picture of any supported kind no larger than its use needs, recording its original
 * width and height. Decode sends JPEG, PCX and BMP to their own fitted decoders and decodes other
 * kinds whole before shrinking them. ShrunkSize picks the target size, and ShrinkWhole scales a
 * decoded picture through ScaleArea into a BGRA buffer. On any failure, including a failed
 * allocation, the picture is cleared and both sizes are zero.
 */
#include "picture/fitted_picture.h"

#include <algorithm>
#include <new>

#include "picture/area_scale.h"
#include "picture/bgra_picture.h"
#include "picture/bmp_fitted.h"
#include "picture/icon_writer.h"
#include "picture/jpeg.h"
#include "picture/pcx.h"
#include "picture/placement.h"
#include "picture/still_picture.h"

namespace picture {

PictureSize ShrunkSize(const WantedSize& wanted, int width, int height) {
  const PictureSize own{width, height};
  if (width <= 0 || height <= 0) return own;
  if (wanted.fit == WantedSize::Fit::kInBox) {
    const Placement at = FitPlacement(width, height, wanted.width, wanted.height);
    // A box of no room places nothing; the picture is then kept as it is.
    if (at.width <= 0 || at.height <= 0) return own;
    return PictureSize{at.width, at.height};
  }
  // Outside kInBox, wanted.width is the side of a square; a picture already within it on both
  // sides stays as it is.
  if (width <= wanted.width && height <= wanted.width) return own;
  const Size fit = FitInSquare(width, height, wanted.width);
  return PictureSize{fit.width, fit.height};
}

void BgraToBgr(const PixelBytes& bgra, Picture* out) {
  const uint8_t* from = bgra.data();
  uint8_t* to = out->pixels.data();
  // The count comes from out at three bytes a pixel: a 2 x 2 picture has 12 bytes, so 4 pixels and
  // 16 source bytes are read.
  for (size_t i = 0, n = out->pixels.size() / 3; i < n; ++i, from += 4, to += 3) {
    to[0] = from[0];
    to[1] = from[1];
    to[2] = from[2];
  }
}

namespace {

// Adapts a decoded picture to ScaleArea's row callback by converting row y into scratch and
// returning it.
const uint8_t* DecodedRow(const void* context, int y, uint8_t* scratch) {
  PictureRowToBgra(*static_cast<const Picture*>(context), y, scratch);
  return scratch;
}

}  // namespace

// For the kinds that do not shrink as they read, and the layouts of those
// that cannot.
bool ShrinkWhole(Picture* decoded, PictureSize to) {
  const bool alpha = decoded->format == PixelFormat::kBgra32;
  PixelBytes bgra;
  Picture shrunk;
  try {
    // A failed allocation becomes a plain refusal.
    bgra.resize(size_t(to.width) * size_t(to.height) * 4);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const BgraRows rows{decoded->width, decoded->height, !alpha, DecodedRow, decoded};
  if (!ScaleArea(rows, to.width, to.height, bgra.data(), size_t(to.width) * 4)) return false;
  if (!ResizePicture(&shrunk, to.width, to.height, alpha ? PixelFormat::kBgra32 : PixelFormat::kBgr24)) return false;
  if (alpha) {
    // Both buffers hold to.width * to.height * 4 bytes, so the scaled alpha is kept as it is.
    std::copy(bgra.begin(), bgra.end(), shrunk.pixels.begin());
  } else {
    BgraToBgr(bgra, &shrunk);
  }
  *decoded = std::move(shrunk);
  return true;
}

namespace {

bool Decode(PictureKind kind, const uint8_t* data, size_t size, const WantedSize& wanted, FittedPicture* out) {
  if (kind == PictureKind::kJpeg) return DecodeJpegFitted(data, size, wanted, out);
  if (kind == PictureKind::kPcx8 || kind == PictureKind::kPcxMono) {
    return DecodePcxFitted(kind, data, size, wanted, out);
  }
  if (kind == PictureKind::kBmp) return DecodeBmpFitted(data, size, wanted, out);
  if (!DecodeStillPicture(kind, data, size, &out->picture)) return false;
  out->width = out->picture.width;
  out->height = out->picture.height;
  const PictureSize to = ShrunkSize(wanted, out->width, out->height);
  if (to == PictureSize{out->width, out->height}) return true;
  const uint64_t pixels = uint64_t(out->width) * uint64_t(out->height);
  // Boxed pictures of up to kDrawnWhole pixels keep their full size, as in DecodeBmpFitted.
  if (wanted.fit == WantedSize::Fit::kInBox && pixels <= kDrawnWhole) return true;
  return ShrinkWhole(&out->picture, to);
}

}  // namespace

bool DecodeFittedPicture(PictureKind kind, const uint8_t* data, size_t size, const WantedSize& wanted,
                         FittedPicture* out) {
  bool ok = false;
  try {
    ok = Decode(kind, data, size, wanted, out);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  // A failed or thrown decode may have filled out partly, so it is cleared here.
  if (!ok) {
    ClearPicture(&out->picture);
    out->width = out->height = 0;
  }
  return ok;
}

}  // namespace picture
