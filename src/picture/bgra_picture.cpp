#include "picture/bgra_picture.h"

#include <cstring>
#include <new>

namespace picture {

bool AllocateBgraPicture(BgraPicture* picture, int64_t width, int64_t height) {
  picture->width = picture->height = 0;
  picture->opaque = true;
  picture->pixels.clear();
  if (width <= 0 || height <= 0) return false;
  if (static_cast<uint64_t>(width) > kMaxPicturePixels / static_cast<uint64_t>(height)) return false;
  try {
    picture->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * kBgraBytes, 0);
  } catch (const std::bad_alloc&) {
    picture->pixels.clear();
    picture->pixels.shrink_to_fit();
    return false;
  }
  picture->width = static_cast<int>(width);
  picture->height = static_cast<int>(height);
  picture->opaque = false;
  return true;
}

namespace {

// The index of pixel x in a row of an indexed format: 8, 4 or 1 bits a
// pixel, the leftmost pixel in the highest bits of its byte.
uint8_t IndexAt(const uint8_t* row, PixelFormat format, size_t x) {
  switch (format) {
    case PixelFormat::kIndexed4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
    case PixelFormat::kIndexed1: return (row[x / 8] >> (7 - x % 8)) & 0x01;
    default: return row[x];
  }
}

}  // namespace

void PictureRowToBgra(const Picture& picture, int y, uint8_t* bgra) {
  const size_t width = static_cast<size_t>(picture.width);
  const uint8_t* row = picture.pixels.data() + static_cast<size_t>(y) * RowBytes(picture.format, width);
  switch (picture.format) {
    case PixelFormat::kBgra32:
      std::memcpy(bgra, row, width * kBgraBytes);
      return;
    case PixelFormat::kBgr24:
      for (size_t x = 0; x < width; ++x, row += 3, bgra += 4) {
        bgra[0] = row[0];
        bgra[1] = row[1];
        bgra[2] = row[2];
        bgra[3] = 255;
      }
      return;
    case PixelFormat::kIndexed8:
    case PixelFormat::kIndexed4:
    case PixelFormat::kIndexed1: {
      // The palette is red, green, blue; a picture without one shows black.
      uint8_t lookup[256][4] = {};
      const size_t entries = picture.palette.size() / 3;
      for (size_t i = 0; i < 256; ++i) {
        if (i < entries) {
          lookup[i][0] = picture.palette[i * 3 + 2];
          lookup[i][1] = picture.palette[i * 3 + 1];
          lookup[i][2] = picture.palette[i * 3];
        }
        lookup[i][3] = 255;
      }
      for (size_t x = 0; x < width; ++x, bgra += 4) {
        const uint8_t* c = lookup[IndexAt(row, picture.format, x)];
        bgra[0] = c[0];
        bgra[1] = c[1];
        bgra[2] = c[2];
        bgra[3] = 255;
      }
      return;
    }
    case PixelFormat::kMono:
      for (size_t x = 0; x < width; ++x, bgra += 4) {
        const uint8_t v = row[x] ? 255 : 0;
        bgra[0] = bgra[1] = bgra[2] = v;
        bgra[3] = 255;
      }
      return;
  }
  // A format this switch does not know yet shows black rather than garbage.
  for (size_t x = 0; x < width; ++x, bgra += 4) {
    bgra[0] = bgra[1] = bgra[2] = 0;
    bgra[3] = 255;
  }
}

}  // namespace picture
