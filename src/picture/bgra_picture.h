// Pictures as 32-bit pixels with alpha, the form an icon is made from.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/picture.h"

namespace picture {

constexpr size_t kBgraBytes = 4;

// width * height pixels of 4 bytes, blue, green, red, alpha (not
// premultiplied); rows top-down, tightly packed.
struct BgraPicture {
  int width = 0;
  int height = 0;
  bool opaque = true;  // every alpha is 255
  PixelBytes pixels;
};

// Makes picture an all-transparent width x height picture. False, with the
// picture empty, when a side is not above 0, the size passes
// kMaxPicturePixels or the memory cannot be had.
bool AllocateBgraPicture(BgraPicture* picture, int64_t width, int64_t height);

// Row y (0 <= y < picture.height) of a decoded picture as BGRA pixels,
// written to bgra (picture.width * 4 bytes): opaque but for kBgra32, whose
// alpha is kept. This is the one place that knows each pixel format.
void PictureRowToBgra(const Picture& picture, int y, uint8_t* bgra);

}  // namespace picture
