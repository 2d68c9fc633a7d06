#include "picture/bmp_rows.h"

#include "picture/byte_order.h"

namespace picture {

namespace {

// A channel of bits bits as an 8-bit level: more bits keep the highest 8,
// fewer are repeated downwards (5 bits abcde become abcdeabc), so the
// largest value is 255.
uint8_t Widen(uint32_t value, unsigned bits) {
  if (bits == 0) return 0;
  if (bits >= 8) return static_cast<uint8_t>(value >> (bits - 8));
  uint32_t level = 0;
  for (int at = 8 - static_cast<int>(bits); at > -static_cast<int>(bits); at -= static_cast<int>(bits)) {
    level |= at >= 0 ? value << at : value >> -at;
  }
  return static_cast<uint8_t>(level);
}

}  // namespace

void MaskedPixels::Make(const BmpChannel& c, Channel* out) {
  out->c = c;
  if (c.bits <= 8) {
    for (uint32_t v = 0; v < (1u << c.bits); ++v) out->levels[v] = Widen(v, c.bits);
  }
}

uint8_t MaskedPixels::Level(const Channel& ch, uint32_t pixel) {
  const uint32_t value = (pixel & ch.c.mask) >> ch.c.shift;
  return ch.c.bits <= 8 ? ch.levels[value] : Widen(value, ch.c.bits);
}

MaskedPixels::MaskedPixels(const BmpLayout& layout) : wide_(layout.bit_count == 32) {
  Make(layout.red, &red_);
  Make(layout.green, &green_);
  Make(layout.blue, &blue_);
  Make(layout.alpha, &alpha_);
}

void MaskedPixels::Row(const uint8_t* src, size_t width, bool with_alpha, uint8_t* dst) const {
  const size_t step = with_alpha ? 4 : 3;
  for (size_t x = 0; x < width; ++x, dst += step) {
    const uint32_t pixel = wide_ ? ReadU32Le(src + 4 * x) : ReadU16Le(src + 2 * x);
    dst[0] = Level(blue_, pixel);
    dst[1] = Level(green_, pixel);
    dst[2] = Level(red_, pixel);
    if (with_alpha) dst[3] = Level(alpha_, pixel);
  }
}

}  // namespace picture
