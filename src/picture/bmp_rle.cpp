#include "picture/bmp_rows.h"

namespace picture {

namespace {

// Where the codes are, and the pen: x and y count from the picture's
// bottom-left corner, as the rows are stored.
struct RleState {
  const uint8_t* p;
  const uint8_t* end;
  size_t x = 0;
  size_t y = 0;
};

bool Take(RleState* s, size_t n, const uint8_t** bytes) {
  if (n > static_cast<size_t>(s->end - s->p)) return false;
  *bytes = s->p;
  s->p += n;
  return true;
}

}  // namespace

bool DecodeBmpRle(const uint8_t* data, size_t size, const BmpLayout& layout, Picture* out) {
  const bool four = layout.rows == BmpRows::kRle4;
  const size_t width = static_cast<size_t>(layout.width);
  const size_t height = static_cast<size_t>(layout.height);
  RleState s{data + layout.rows_offset, data + size};
  auto put = [&](uint8_t index) {
    if (s.x < width && s.y < height) out->pixels[(height - 1 - s.y) * width + s.x] = index;
    ++s.x;
  };
  // Each code moves forward through the data, so this ends.
  while (s.y < height) {
    const uint8_t* code = nullptr;
    if (!Take(&s, 2, &code)) return false;
    if (code[0] != 0) {
      // A run: count pixels of one index, or of two alternating 4-bit ones.
      for (unsigned i = 0; i < code[0] && s.x < width; ++i) {
        put(four ? static_cast<uint8_t>(i % 2 ? code[1] & 0x0F : code[1] >> 4) : code[1]);
      }
      continue;
    }
    switch (code[1]) {
      case 0:  // end of the row
        s.x = 0;
        ++s.y;
        break;
      case 1:  // end of the picture: the rest keeps index 0
        return true;
      case 2: {  // move right and up; the pixels passed over keep index 0
        const uint8_t* delta = nullptr;
        if (!Take(&s, 2, &delta)) return false;
        s.x += delta[0];
        s.y += delta[1];
        break;
      }
      default: {  // code[1] pixels as they are, padded to a 16-bit boundary
        const size_t count = code[1];
        const size_t bytes = four ? (count + 1) / 2 : count;
        const uint8_t* literal = nullptr;
        if (!Take(&s, bytes + bytes % 2, &literal)) return false;
        for (size_t i = 0; i < count && s.x < width; ++i) {
          put(four ? static_cast<uint8_t>(i % 2 ? literal[i / 2] & 0x0F : literal[i / 2] >> 4) : literal[i]);
        }
        break;
      }
    }
  }
  return true;
}

}  // namespace picture
