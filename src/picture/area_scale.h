// Scaling by area: every pixel of the result is the average of the part of
// the source that it covers, weighted by how much of each source pixel lies
// inside it. Shrinking therefore averages all source pixels (nothing is
// skipped, so small sizes stay faithful); enlarging repeats each source pixel
// over its area and blends only where two of them meet a result pixel.
#pragma once

#include <cstddef>
#include <cstdint>

namespace picture {

// A picture read one row at a time, top to bottom, as BGRA pixels with
// straight alpha. row(context, y, scratch) returns row y: either a pointer
// into the picture itself or scratch (width * 4 bytes), which it fills.
struct BgraRows {
  int width = 0;
  int height = 0;
  bool opaque = true;  // every alpha is 255: colours need no weighting by alpha
  const uint8_t* (*row)(const void* context, int y, uint8_t* scratch) = nullptr;
  const void* context = nullptr;
};

// Writes source scaled to width x height into out, whose rows are stride
// bytes apart (BGRA, straight alpha). Colours are averaged weighted by alpha,
// so transparent pixels lend no colour to their neighbours.
// False, with out untouched, when a size is not above 0, the source has more
// than 2^32 pixels, or the result has a side above 65535; or when the
// working rows cannot be had.
bool ScaleArea(const BgraRows& source, int width, int height, uint8_t* out, size_t stride);

}  // namespace picture
