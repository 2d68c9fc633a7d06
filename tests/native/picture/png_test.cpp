// PNG files of each colour type, depth and interlacing, written by
// ImageMagick and compared with its reading of them, alpha included.
#include <gtest/gtest.h>

#include <string>

#include "picture/alpha_over.h"
#include "picture/byte_order.h"
#include "picture/recognize.h"
#include "picture/still_picture.h"
#include "picture_test_support.h"

namespace {

using picture::PixelFormat;
using picture_test::Bytes;

struct PngCase {
  const char* name;
  const char* convert;  // writes `name`
  char colour_type;     // IHDR byte 25: 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA
  int bit_depth;        // IHDR byte 24
  bool interlaced;      // IHDR byte 28
  PixelFormat format;
  // 16-bit samples become 8-bit ones by rounding on both sides, but not by
  // the same formula.
  int tolerance;
};

#define ALPHA_ROSE "rose: -resize 13x9! -alpha set -channel A -fx 'i/(w-1)' +channel "

const PngCase kCases[] = {
    {"rgb8.png", "rose: -resize 13x9! PNG24:rgb8.png", 2, 8, false, PixelFormat::kBgr24, 0},
    {"rgba8.png", ALPHA_ROSE "PNG32:rgba8.png", 6, 8, false, PixelFormat::kBgra32, 0},
    {"grey8.png", "rose: -resize 13x9! -colorspace Gray -define png:color-type=0 grey8.png", 0, 8, false,
     PixelFormat::kBgr24, 0},
    {"grey1.png", "rose: -resize 13x9! -monochrome -define png:bit-depth=1 -define png:color-type=0 grey1.png", 0,
     1, false, PixelFormat::kBgr24, 0},
    {"grey_alpha8.png", ALPHA_ROSE "-colorspace Gray -define png:color-type=4 grey_alpha8.png", 4, 8, false,
     PixelFormat::kBgra32, 0},
    {"palette8.png", "rose: -resize 13x9! -colors 40 PNG8:palette8.png", 3, 8, false, PixelFormat::kBgr24, 0},
    {"palette4.png", "rose: -resize 13x9! -colors 9 -define png:bit-depth=4 PNG8:palette4.png", 3, 4, false,
     PixelFormat::kBgr24, 0},
    // A palette with a transparent entry (tRNS).
    {"palette_trns.png", "rose: -resize 13x9! -alpha set -channel A -fx 'i<4?0:1' +channel -colors 20 "
     "PNG8:palette_trns.png", 3, 8, false, PixelFormat::kBgra32, 0},
    {"rgb16.png", "rose: -resize 13x9! -depth 16 PNG48:rgb16.png", 2, 16, false, PixelFormat::kBgr24, 1},
    {"rgba16.png", "rose: -resize 13x9! -alpha set -channel A -evaluate set 60% +channel -depth 16 PNG64:rgba16.png",
     6, 16, false, PixelFormat::kBgra32, 1},
    {"interlaced.png", ALPHA_ROSE "-interlace PNG PNG32:interlaced.png", 6, 8, true, PixelFormat::kBgra32, 0},
    {"interlaced_1x1.png", "rose: -resize 1x1! -interlace PNG PNG24:interlaced_1x1.png", 2, 8, true,
     PixelFormat::kBgr24, 0},
};

void CheckCase(const PngCase& c) {
  SCOPED_TRACE(c.name);
  std::string error;
  ASSERT_TRUE(picture_test::RunConvert(c.convert, &error)) << error;
  Bytes file;
  ASSERT_TRUE(picture_test::ReadFileBytes(picture_test::WorkDir() + "/" + c.name, &file));
  ASSERT_GT(file.size(), 29u);
  ASSERT_EQ(file[25], c.colour_type);
  ASSERT_EQ(file[24], c.bit_depth);
  ASSERT_EQ(file[28] != 0, c.interlaced);

  int width = 0, height = 0;
  Bytes expected;
  ASSERT_TRUE(picture_test::DecodeRgbaWithImageMagick(c.name, &width, &height, &expected, &error)) << error;

  ASSERT_EQ(picture::RecognizePicture(file.data(), file.size()), picture::PictureKind::kPng);
  picture::Picture decoded;
  ASSERT_TRUE(picture::DecodeStillPicture(picture::PictureKind::kPng, file.data(), file.size(), &decoded));
  EXPECT_EQ(decoded.format, c.format);
  ASSERT_EQ(decoded.width, width);
  ASSERT_EQ(decoded.height, height);
  Bytes got = picture_test::ToRgba(decoded);
  // A fully transparent pixel has no colour to compare.
  for (size_t i = 0; i < got.size(); i += 4) {
    if (expected[i + 3] == 0 && got[i + 3] == 0) {
      for (int k = 0; k < 3; ++k) got[i + k] = expected[i + k];
    }
  }
  EXPECT_EQ(picture_test::ComparePixels(expected, got, width, 4, c.tolerance), "");

  // Cut anywhere before the end of its last image data chunk, the file is
  // damaged: no picture, nothing read outside. (What follows, text chunks
  // and the end chunk, the picture does not need.)
  const std::string text(file.begin(), file.end());
  const size_t idat = text.rfind("IDAT");
  ASSERT_NE(idat, std::string::npos);
  const size_t data_end = idat + 4 + picture::ReadU32Be(&file[idat - 4]) + 4;
  for (size_t cut = 0; cut < data_end; cut += 7) {
    const Bytes part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(picture::DecodeStillPicture(picture::PictureKind::kPng, part.data(), part.size(), &decoded))
        << "cut at " << cut;
    EXPECT_TRUE(decoded.pixels.empty());
  }
}

TEST(Png, MatchesImageMagick) {
  if (!picture_test::HaveConvert()) GTEST_SKIP() << "ImageMagick's /usr/bin/convert is missing";
  for (const PngCase& c : kCases) CheckCase(c);
}

// The preview lays alpha over its background: half-transparent red over
// grey (straight alpha, rounded).
TEST(Png, PutOverColour) {
  picture::Picture p;
  ASSERT_TRUE(picture::AllocatePicture(&p, 2, 1, PixelFormat::kBgra32));
  const uint8_t pixels[] = {0, 0, 255, 128, 10, 20, 30, 255};
  std::copy(pixels, pixels + 8, p.pixels.begin());
  picture::PutOverColour(&p, 100, 100, 100);
  ASSERT_EQ(p.format, PixelFormat::kBgr24);
  ASSERT_EQ(p.pixels.size(), 6u);
  // red: (255 * 128 + 100 * 127 + 127) / 255 = 178; the others 100 * 127 / 255 = 50
  EXPECT_EQ(Bytes(p.pixels.begin(), p.pixels.end()), (Bytes{50, 50, 178, 10, 20, 30}));
}

}  // namespace
