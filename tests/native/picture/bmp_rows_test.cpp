// 8- and 32-bit BMP rows of many widths, made up here, against the plain
// reading of the same bytes (8 bits: the stored indexes, the colour table as
// the palette; 32 bits: each pixel's first three bytes). The decoder writes
// 32-bit rows four or sixteen pixels a step, and a picture of more than
// 24 MB with stores past the cache, the 16-byte ones from a 16-byte boundary
// on: the widths below put the row ends on every side of those steps and, in
// the big pictures, the row starts on every boundary, including rows too
// short for one step after it. 8-bit rows are copied as stored, their
// padding dropped.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "picture/bmp.h"

namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes* bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// A bottom-up BMP of 8 or 32 bits per pixel whose row bytes count up
// from seed (mod 251, so neighbouring pixels differ and no pattern repeats
// with the steps); 8-bit ones have 256 colours, each unlike the others.
Bytes MakeBmp(unsigned bits, uint32_t width, uint32_t height, uint32_t seed) {
  const size_t table = bits == 8 ? 256 * 4 : 0;
  const size_t stride = (size_t{width} * bits + 31) / 32 * 4;
  Bytes bmp(54 + table + stride * height, 0);
  bmp[0] = 'B', bmp[1] = 'M';
  Put32(&bmp, 10, static_cast<uint32_t>(54 + table));  // bfOffBits
  Put32(&bmp, 14, 40);                                  // biSize
  Put32(&bmp, 18, width);
  Put32(&bmp, 22, height);  // positive: bottom-up
  bmp[26] = 1;              // planes
  bmp[28] = static_cast<uint8_t>(bits);
  for (size_t i = 0; i < table / 4; ++i) {
    bmp[54 + 4 * i] = static_cast<uint8_t>(i);           // blue
    bmp[54 + 4 * i + 1] = static_cast<uint8_t>(i * 7);   // green
    bmp[54 + 4 * i + 2] = static_cast<uint8_t>(255 - i); // red
  }
  for (size_t i = 0; i < stride * height; ++i) bmp[54 + table + i] = static_cast<uint8_t>((seed + i) % 251);
  return bmp;
}

// Rows top-down: an index a pixel (8 bits), three bytes a pixel (32).
Bytes Expected(const Bytes& bmp, unsigned bits, size_t width, size_t height) {
  const size_t table = bits == 8 ? 256 * 4 : 0;
  const size_t stride = (width * bits + 31) / 32 * 4;
  Bytes pixels;
  pixels.reserve(width * height * 3);
  for (size_t y = 0; y < height; ++y) {
    const uint8_t* row = bmp.data() + 54 + table + (height - 1 - y) * stride;
    for (size_t x = 0; x < width; ++x) {
      if (bits == 8) {
        pixels.push_back(row[x]);
      } else {
        pixels.insert(pixels.end(), row + 4 * x, row + 4 * x + 3);
      }
    }
  }
  return pixels;
}

TEST(BmpRows, MatchPlainReading) {
  struct Size {
    unsigned bits;
    uint32_t width;
    uint32_t height;
  };
  const Size sizes[] = {
      {32, 1, 3},  {32, 2, 3},  {32, 3, 3},  {32, 4, 3},  {32, 5, 3},  {32, 6, 3},  {32, 7, 3},
      {32, 8, 3},  {32, 9, 3},  {32, 15, 2}, {32, 16, 2}, {32, 17, 2}, {32, 31, 2}, {32, 32, 2},
      {32, 33, 2}, {32, 47, 2}, {8, 1, 3},   {8, 3, 3},   {8, 4, 3},   {8, 5, 3},   {8, 7, 3},
      {8, 8, 3},   {8, 9, 3},
      // More than 24 MB decoded: rows written past the cache. 4099 * 3 is 9
      // mod 16, so the rows start on all 16 boundaries; 21-pixel 32-bit rows
      // hold a 16-pixel step after the boundary only when it is near.
      {32, 4099, 2100}, {32, 21, 420000}, {8, 4099, 2100}, {8, 5, 1700000},
  };
  uint32_t seed = 0;
  for (const Size& size : sizes) {
    SCOPED_TRACE(::testing::Message() << size.bits << " bits, " << size.width << " x " << size.height);
    const Bytes bmp = MakeBmp(size.bits, size.width, size.height, seed++);
    picture::Picture decoded;
    ASSERT_TRUE(picture::DecodeBmp(bmp.data(), bmp.size(), &decoded));
    ASSERT_EQ(decoded.width, static_cast<int>(size.width));
    ASSERT_EQ(decoded.height, static_cast<int>(size.height));
    ASSERT_EQ(decoded.format, size.bits == 8 ? picture::PixelFormat::kIndexed8 : picture::PixelFormat::kBgr24);
    if (size.bits == 8) {
      ASSERT_EQ(decoded.palette.size(), picture::kPaletteBytes);
      for (size_t i = 0; i < 256; ++i) {
        const uint8_t* entry = bmp.data() + 54 + 4 * i;
        ASSERT_EQ(decoded.palette[i * 3], entry[2]) << "red of colour " << i;
        ASSERT_EQ(decoded.palette[i * 3 + 1], entry[1]) << "green of colour " << i;
        ASSERT_EQ(decoded.palette[i * 3 + 2], entry[0]) << "blue of colour " << i;
      }
    }
    const Bytes expected = Expected(bmp, size.bits, size.width, size.height);
    ASSERT_EQ(decoded.pixels.size(), expected.size());
    size_t same = 0;
    while (same < expected.size() && decoded.pixels[same] == expected[same]) ++same;
    EXPECT_EQ(same, expected.size()) << "first difference at byte " << same << ", row "
                                     << same / (size_t{size.width} * 3);
  }
}

}  // namespace
