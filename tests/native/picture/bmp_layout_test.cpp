// The BMP layouts beyond plain rows with a 40-byte header: bit masks (16 and
// 32 bits, with and without alpha), V2 to V5 and core headers, top-down
// masked rows, run-length coded rows. Each file is written by ImageMagick,
// in some cases then changed in its header by the test; ImageMagick's own
// reading of the file as the decoder gets it is the reference, alpha
// included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture/byte_order.h"
#include "picture/recognize.h"
#include "picture/still_picture.h"
#include "picture_test_support.h"

namespace {

using picture::PixelFormat;
using picture_test::Bytes;

constexpr size_t kInfoAt = 14;
constexpr size_t kV5Size = 124;

void Put32(Bytes* bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Turns ImageMagick's V5 header into a shorter one: keeps `size` bytes of
// it and the `kept` bytes after those (the masks that a 40-byte header
// carries behind it), drops the rest of the V5 header and moves bfOffBits.
// compression 0xFFFFFFFF: left as it is.
struct Shorten {
  uint32_t size = 0;  // 0: the header stays a V5 one
  uint32_t kept = 0;
  uint32_t compression = 0xFFFFFFFF;
};

void ShortenHeader(const Shorten& s, Bytes* bmp) {
  if (s.compression != 0xFFFFFFFF) Put32(bmp, 30, s.compression);
  if (s.size == 0) return;
  ASSERT_EQ(picture::ReadU32Le(&(*bmp)[kInfoAt]), kV5Size);
  const size_t from = kInfoAt + s.size + s.kept, to = kInfoAt + kV5Size;
  bmp->erase(bmp->begin() + static_cast<std::ptrdiff_t>(from), bmp->begin() + static_cast<std::ptrdiff_t>(to));
  Put32(bmp, kInfoAt, s.size);
  Put32(bmp, 10, static_cast<uint32_t>(picture::ReadU32Le(&(*bmp)[10]) - (to - from)));
  Put32(bmp, 2, static_cast<uint32_t>(bmp->size()));  // bfSize, which ImageMagick checks
}

// Rewrites uncompressed bottom-up rows as top-down ones (negative height).
void StoreTopDown(Bytes* bmp) {
  const uint32_t offset = picture::ReadU32Le(&(*bmp)[10]);
  const int32_t width = picture::ReadI32Le(&(*bmp)[18]);
  const int32_t height = picture::ReadI32Le(&(*bmp)[22]);
  const unsigned bits = picture::ReadU16Le(&(*bmp)[28]);
  const size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  Bytes rows(bmp->begin() + offset, bmp->begin() + offset + stride * height);
  for (int32_t y = 0; y < height; ++y) {
    std::copy(rows.begin() + stride * (height - 1 - y), rows.begin() + stride * (height - y),
              bmp->begin() + offset + stride * y);
  }
  Put32(bmp, 22, static_cast<uint32_t>(-height));
}

struct LayoutCase {
  const char* name;
  const char* convert;  // writes `name`
  Shorten shorten;
  bool top_down;
  uint32_t info_size;  // as the decoder gets the file
  unsigned bits;
  uint32_t compression;
  PixelFormat format;
  // ImageMagick widens channels of 4 bits by shifting (15 becomes 240)
  // where the decoder repeats their bits (15 becomes 255, so opaque stays
  // opaque), and reads a 1-bit alpha of 1 as 128: the reference is taken
  // with that slack, and its alpha 128 as 255.
  int tolerance = 0;
  bool one_bit_alpha = false;
};

// A picture with a gradient of alpha across it.
#define ALPHA_ROSE "rose: -resize 9x5! -alpha set -channel A -fx 'i/(w-1)' +channel "

const LayoutCase kCases[] = {
    {"rgb565.bmp", "rose: -resize 9x5! -define bmp:subtype=RGB565 rgb565.bmp", {}, false, 124, 16, 3,
     PixelFormat::kBgr24},
    {"rgb555.bmp", "rose: -resize 9x5! -define bmp:subtype=RGB555 rgb555.bmp", {}, false, 124, 16, 3,
     PixelFormat::kBgr24},
    // BI_RGB 16 bits: 5-5-5 whatever masks the header holds.
    {"plain16.bmp", "rose: -resize 9x5! -define bmp:subtype=RGB555 plain16.bmp", {0, 0, 0}, false, 124, 16, 0,
     PixelFormat::kBgr24},
    {"argb4444.bmp", ALPHA_ROSE "-define bmp:subtype=ARGB4444 argb4444.bmp", {}, false, 124, 16, 3,
     PixelFormat::kBgra32, 15},
    {"argb1555.bmp", ALPHA_ROSE "-define bmp:subtype=ARGB1555 argb1555.bmp", {}, false, 124, 16, 3,
     PixelFormat::kBgra32, 0, true},
    {"argb8888.bmp", ALPHA_ROSE "argb8888.bmp", {}, false, 124, 32, 3, PixelFormat::kBgra32},
    {"argb8888_top_down.bmp", ALPHA_ROSE "argb8888_top_down.bmp", {}, true, 124, 32, 3, PixelFormat::kBgra32},
    {"rgb565_top_down.bmp", "rose: -resize 9x5! -define bmp:subtype=RGB565 rgb565_top_down.bmp", {}, true, 124,
     16, 3, PixelFormat::kBgr24},
    // Shorter headers: V4, V3 (alpha mask inside), and the 40-byte header
    // with the masks behind it. (ImageMagick reads an alpha mask from a
    // 52-byte V2 header too, which has none, so V2 has no case here.)
    {"v4_argb8888.bmp", ALPHA_ROSE "v4_argb8888.bmp", {108, 0}, false, 108, 32, 3, PixelFormat::kBgra32},
    {"v3_argb8888.bmp", ALPHA_ROSE "v3_argb8888.bmp", {56, 0}, false, 56, 32, 3, PixelFormat::kBgra32},
    {"info_masks_rgb565.bmp", "rose: -resize 9x5! -define bmp:subtype=RGB565 info_masks_rgb565.bmp", {40, 12},
     false, 40, 16, 3, PixelFormat::kBgr24},
    // A palette behind a longer header.
    {"v4_p8.bmp", "rose: -resize 9x5! -colors 40 -type Palette -compress None v4_p8.bmp", {108, 0}, false, 108, 8,
     0, PixelFormat::kIndexed8},
    {"v3_p4.bmp", "rose: -resize 9x5! -colors 16 -compress None v3_p4.bmp", {56, 0}, false, 56, 4, 0,
     PixelFormat::kIndexed4},
    // Core (12-byte) headers with 3-byte colours.
    {"core24.bmp", "rose: -resize 9x5! -type TrueColor BMP2:core24.bmp", {}, false, 12, 24, 0,
     PixelFormat::kBgr24},
    {"core8.bmp", "rose: -resize 9x5! -colors 200 -type Palette BMP2:core8.bmp", {}, false, 12, 8, 0,
     PixelFormat::kIndexed8},
    {"core4.bmp", "rose: -resize 9x5! -colors 16 BMP2:core4.bmp", {}, false, 12, 4, 0, PixelFormat::kIndexed4},
    {"core1.bmp", "rose: -resize 9x5! -monochrome BMP2:core1.bmp", {}, false, 12, 1, 0, PixelFormat::kIndexed1},
    // Run-length coded rows, runs and literal stretches of odd and even
    // length.
    {"rle8.bmp", "rose: -resize 33x17! -colors 60 -compress RLE BMP3:rle8.bmp", {}, false, 40, 8, 1,
     PixelFormat::kIndexed8},
    {"rle8_flat.bmp", "-size 40x6 xc:red -fill blue -draw 'rectangle 3,1 30,3' -type Palette -compress RLE "
     "BMP3:rle8_flat.bmp", {}, false, 40, 8, 1, PixelFormat::kIndexed8},
};

void CheckCase(const LayoutCase& c) {
  SCOPED_TRACE(c.name);
  std::string error;
  ASSERT_TRUE(picture_test::RunConvert(c.convert, &error)) << error;
  const std::string path = picture_test::WorkDir() + "/" + c.name;
  Bytes file;
  ASSERT_TRUE(picture_test::ReadFileBytes(path, &file));
  ShortenHeader(c.shorten, &file);
  if (c.top_down) StoreTopDown(&file);
  ASSERT_TRUE(picture_test::WriteFileBytes(path, file));
  // The file is the layout the case names.
  const uint32_t info_size = picture::ReadU32Le(&file[14]);
  ASSERT_EQ(info_size, c.info_size);
  ASSERT_EQ(picture::ReadU16Le(&file[info_size == 12 ? 24 : 28]), c.bits);
  if (info_size != 12) {
    ASSERT_EQ(picture::ReadU32Le(&file[30]), c.compression);
  }

  int width = 0, height = 0;
  Bytes expected;
  ASSERT_TRUE(picture_test::DecodeRgbaWithImageMagick(c.name, &width, &height, &expected, &error)) << error;

  if (c.one_bit_alpha) {
    for (size_t i = 3; i < expected.size(); i += 4) {
      if (expected[i] == 128) expected[i] = 255;
    }
  }

  picture::Picture decoded;
  ASSERT_TRUE(picture::DecodeStillPicture(picture::PictureKind::kBmp, file.data(), file.size(), &decoded));
  EXPECT_EQ(decoded.format, c.format);
  ASSERT_EQ(decoded.width, width);
  ASSERT_EQ(decoded.height, height);
  EXPECT_EQ(picture_test::ComparePixels(expected, picture_test::ToRgba(decoded), width, 4, c.tolerance), "");
}

TEST(BmpLayouts, MatchImageMagick) {
  if (!picture_test::HaveConvert()) GTEST_SKIP() << "ImageMagick's /usr/bin/convert is missing";
  for (const LayoutCase& c : kCases) CheckCase(c);
}

// Run-length codes ImageMagick does not write: deltas, pixels skipped by an
// early end of a row or of the picture, 4-bit runs and literals of odd
// length. Decoded by hand and by ImageMagick.
TEST(BmpLayouts, RunLengthCodesByHand) {
  const Bytes header4 = {
      'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0,
      70, 0, 0, 0,           // bfOffBits: 14 + 40 + 4 colours * 4
      40, 0, 0, 0,           // biSize
      6, 0, 0, 0,            // biWidth
      4, 0, 0, 0,            // biHeight: bottom-up, as run-length rows must be
      1, 0, 4, 0,            // planes, 4 bits per pixel
      2, 0, 0, 0,            // BI_RLE4
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      4, 0, 0, 0,            // biClrUsed
      0, 0, 0, 0,
      0x00, 0x00, 0x00, 0,   // 0: black
      0x00, 0x00, 0xFF, 0,   // 1: red
      0x00, 0xFF, 0x00, 0,   // 2: green
      0xFF, 0x00, 0x00, 0,   // 3: blue
  };
  const Bytes codes4 = {
      5, 0x12,         // bottom row: 1 2 1 2 1
      0, 0,            // end of row (its last pixel skipped)
      0, 3, 0x32, 0x10,  // literal of 3: 3 2 1, padded to a 16-bit boundary
      0, 2, 2, 1,      // delta: 2 right, 1 up (to x 5, row 2)
      1, 0x33,         // one pixel, 3
      0, 0,            // end of row
      2, 0x22,         // top row: 2 2, the rest skipped
      0, 1,            // end of picture
      0, 0,            // ImageMagick reads a code past the end: a harmless end of row
  };
  Bytes file = header4;
  file.insert(file.end(), codes4.begin(), codes4.end());
  Put32(&file, 2, static_cast<uint32_t>(file.size()));   // bfSize
  Put32(&file, 34, static_cast<uint32_t>(codes4.size()));  // biSizeImage: where the codes end

  picture::Picture decoded;
  ASSERT_TRUE(picture::DecodeStillPicture(picture::PictureKind::kBmp, file.data(), file.size(), &decoded));
  ASSERT_EQ(decoded.width, 6);
  ASSERT_EQ(decoded.height, 4);
  std::string got;
  for (int y = 0; y < 4; ++y) {
    if (y) got += ' ';
    for (int x = 0; x < 6; ++x) {
      const uint8_t i = decoded.pixels[static_cast<size_t>(y) * 6 + x];
      got += i == 0 ? '.' : static_cast<char>('0' + i);
    }
  }
  // Top-down, as the decoder gives them (. is index 0, black).
  EXPECT_EQ(got, "22.... .....3 321... 12121.");

  // Cut anywhere before the end-of-picture code, the codes are damaged.
  for (size_t cut = header4.size(); cut + 4 <= file.size(); ++cut) {
    const Bytes part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(picture::DecodeStillPicture(picture::PictureKind::kBmp, part.data(), part.size(), &decoded))
        << "cut at " << cut;
  }

  if (!picture_test::HaveConvert()) GTEST_SKIP() << "ImageMagick's /usr/bin/convert is missing";
  ASSERT_TRUE(picture_test::WriteFileBytes(picture_test::WorkDir() + "/rle4_by_hand.bmp", file));
  int width = 0, height = 0;
  Bytes expected;
  std::string error;
  ASSERT_TRUE(picture_test::DecodeWithImageMagick("rle4_by_hand.bmp", &width, &height, &expected, &error)) << error;
  ASSERT_TRUE(picture::DecodeStillPicture(picture::PictureKind::kBmp, file.data(), file.size(), &decoded));
  EXPECT_EQ(picture_test::CompareRgb(expected, picture_test::ToRgb(decoded), width, 0), "");
}

}  // namespace
