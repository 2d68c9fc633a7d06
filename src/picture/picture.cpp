/*
 * Creates and empties the Picture buffers the decoders fill. Both allocation entry points share
 * one path that checks the size against kMaxPicturePixels. It sizes rows with RowBytes and turns
 * an out-of-memory failure into a false result with the picture cleared.
 */
#include "picture/picture.h"

#include <new>

namespace picture {

void ClearPicture(Picture* picture) {
  picture->width = 0;
  picture->height = 0;
  picture->format = PixelFormat::kBgr24;
  picture->pixels.clear();
  picture->palette.clear();
}

namespace {

bool MakePicture(Picture* picture, int64_t width, int64_t height, PixelFormat format, bool black) {
  ClearPicture(picture);
  if (width <= 0 || height <= 0) return false;
  if (static_cast<uint64_t>(width) > kMaxPicturePixels / static_cast<uint64_t>(height)) return false;
  // The pixel cap checked above keeps this product from overflowing.
  const size_t count = RowBytes(format, static_cast<uint64_t>(width)) * static_cast<size_t>(height);
  // A picture that does not fit in memory is simply not shown.
  try {
    if (black) {
      picture->pixels.assign(count, 0);
    } else {
      picture->pixels.resize(count);
    }
    if (IsIndexed(format)) picture->palette.assign(kPaletteBytes, 0);
  } catch (const std::bad_alloc&) {
    ClearPicture(picture);
    // Unlike a plain clear, this gives back the memory kept from an earlier picture once an
    // allocation has failed.
    picture->pixels.shrink_to_fit();
    return false;
  }
  picture->width = static_cast<int>(width);
  picture->height = static_cast<int>(height);
  picture->format = format;
  return true;
}

}  // namespace

bool AllocatePicture(Picture* picture, int64_t width, int64_t height, PixelFormat format) {
  return MakePicture(picture, width, height, format, true);
}

bool ResizePicture(Picture* picture, int64_t width, int64_t height, PixelFormat format) {
  return MakePicture(picture, width, height, format, false);
}

}  // namespace picture
