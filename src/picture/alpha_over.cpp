#include "picture/alpha_over.h"

namespace picture {

void PutOverColour(Picture* picture, uint8_t red, uint8_t green, uint8_t blue) {
  if (picture->format != PixelFormat::kBgra32) return;
  const uint8_t under[3] = {blue, green, red};
  const size_t count = static_cast<size_t>(picture->width) * static_cast<size_t>(picture->height);
  uint8_t* p = picture->pixels.data();
  // Each 3-byte pixel lands at or before the 4-byte one it is made from,
  // which has been read by then.
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* from = p + 4 * i;
    uint8_t* to = p + 3 * i;
    const unsigned a = from[3];
    for (int c = 0; c < 3; ++c) {
      to[c] = static_cast<uint8_t>((from[c] * a + under[c] * (255 - a) + 127) / 255);
    }
  }
  picture->pixels.resize(count * 3);
  picture->format = PixelFormat::kBgr24;
}

}  // namespace picture
