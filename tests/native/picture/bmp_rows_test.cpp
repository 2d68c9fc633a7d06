// 32-bit BMP rows of many widths, made up here, against the plain reading
// of the same bytes (each pixel's first three bytes). The decoder writes
// these rows four or sixteen pixels a step, and a picture of more than
// 24 MB with stores past the cache, which start on a 16-byte boundary:
// the widths below put the row ends on every side of those steps and, in
// the big pictures, the row starts on every boundary, including rows too
// short for one step after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "picture/bmp.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes* bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A bottom-up 32-bit BMP whose bytes count up from seed (mod 251, so
// neighbouring pixels differ and no byte pattern repeats with the steps).
Bytes Bmp32(uint32_t width, uint32_t height, uint32_t seed) {
  const size_t rows = size_t{width} * height * 4;
  Bytes bmp(54 + rows, 0);
  bmp[0] = 'B', bmp[1] = 'M';
  Put32(&bmp, 10, 54);      // bfOffBits
  Put32(&bmp, 14, 40);      // biSize
  Put32(&bmp, 18, width);
  Put32(&bmp, 22, height);  // positive: bottom-up
  bmp[26] = 1;              // planes
  bmp[28] = 32;             // bits per pixel; compression 0
  for (size_t i = 0; i < rows; ++i) bmp[54 + i] = static_cast<uint8_t>((seed + i) % 251);
  return bmp;
}

// Rows top-down, three bytes a pixel.
Bytes Expected(const Bytes& bmp, size_t width, size_t height) {
  Bytes pixels;
  pixels.reserve(width * height * 3);
  for (size_t y = 0; y < height; ++y) {
    const uint8_t* row = bmp.data() + 54 + (height - 1 - y) * width * 4;
    for (size_t x = 0; x < width; ++x) pixels.insert(pixels.end(), row + 4 * x, row + 4 * x + 3);
  }
  return pixels;
}

TEST(Bmp32Rows, MatchPlainReading) {
  struct Size {
    uint32_t width;
    uint32_t height;
  };
  const Size sizes[] = {
      {1, 3},  {2, 3},  {3, 3},  {4, 3},  {5, 3},  {6, 3},   {7, 3},  {8, 3},
      {9, 3},  {15, 2}, {16, 2}, {17, 2}, {31, 2}, {32, 2},  {33, 2}, {47, 2},
      // More than 24 MB decoded: rows written past the cache. 4099 * 3 is 9
      // mod 16, so the rows start on all 16 boundaries; 21-pixel rows hold a
      // 16-pixel step after the boundary only when it is near.
      {4099, 2100}, {21, 420000},
  };
  uint32_t seed = 0;
  for (const Size& size : sizes) {
    SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height);
    const Bytes bmp = Bmp32(size.width, size.height, seed++);
    picture::Picture decoded;
    ASSERT_TRUE(picture::DecodeBmp(bmp.data(), bmp.size(), &decoded));
    ASSERT_EQ(decoded.width, static_cast<int>(size.width));
    ASSERT_EQ(decoded.height, static_cast<int>(size.height));
    const Bytes expected = Expected(bmp, size.width, size.height);
    ASSERT_EQ(decoded.pixels.size(), expected.size());
    size_t same = 0;
    while (same < expected.size() && decoded.pixels[same] == expected[same]) ++same;
    EXPECT_EQ(same, expected.size()) << "first difference at byte " << same << ", row "
                                     << same / (size_t{size.width} * 3);
  }
}

}  // namespace
