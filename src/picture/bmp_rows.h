// The BMP row layouts beyond plain indexes and triples: masked 16- and
// 32-bit pixels, and run-length coded indexes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/bmp_layout.h"
#include "picture/picture.h"

namespace picture {

// Each channel of a masked pixel widened to 8 bits.
struct MaskedPixels {
  explicit MaskedPixels(const BmpLayout& layout);
  // One stored row (layout.bit_count 16 or 32) into width pixels of 3
  // bytes (blue, green, red) or, with alpha, 4 (alpha last).
  void Row(const uint8_t* src, size_t width, bool with_alpha, uint8_t* dst) const;

 private:
  struct Channel {
    BmpChannel c;
    uint8_t levels[256];  // for masks of up to 8 bits: value -> level
  };
  static void Make(const BmpChannel& c, Channel* out);
  static uint8_t Level(const Channel& ch, uint32_t pixel);
  Channel red_, green_, blue_, alpha_;
  bool wide_;  // 32-bit pixels
};

// Decodes the run-length coded indexes (kRle8, kRle4) into out, a kIndexed8
// picture of the layout's size already made black (index 0, which pixels
// the codes skip keep). False when the codes run past the data before the
// last row or the end-of-picture code; codes past the picture's edges are
// clipped.
bool DecodeBmpRle(const uint8_t* data, size_t size, const BmpLayout& layout, Picture* out);

}  // namespace picture
