// Pictures made no larger than their use needs (the preview box, an icon
// file) against the whole picture decoded and scaled by the same area
// filter: JPEG, decoded at a reduced scale, may differ by a few levels;
// the kinds that shrink their full decode must not differ at all. The
// files are written by ImageMagick at run time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "picture/area_scale.h"
#include "picture/bgra_picture.h"
#include "picture/byte_order.h"
#include "picture/fitted_picture.h"
#include "picture/icon_from_picture.h"
#include "picture/icon_writer.h"
#include "picture/png.h"
#include "picture/recognize.h"
#include "picture/still_picture.h"
#include "picture_test_support.h"

namespace {

using picture::FittedPicture;
using picture::PictureKind;
using picture::PictureSize;
using picture::WantedSize;
using picture_test::Bytes;

// The preview box's client area and the icon file's largest entry.
const WantedSize kBox{WantedSize::Fit::kInBox, 54, 46};
const WantedSize kIcon{WantedSize::Fit::kInSquare, 256, 256};

// JPEG decoded at a reduced scale, then scaled by area, against the whole
// decode scaled: on these photo-like pictures the largest difference
// measured is 5 levels, where the decode has just twice the result's
// pixels; most stay within 3.
constexpr int kJpegLevels = 5;

struct FitCase {
  const char* name;        // the file in the work folder
  std::string command;     // convert arguments that write it
  WantedSize wanted;
  PictureSize expected;    // the size of the picture made
  int tolerance;           // per channel, against the whole decode scaled
};

std::string Plasma(int width, int height, const std::string& then) {
  return "-seed 7 -size " + std::to_string(width) + "x" + std::to_string(height) + " plasma:fractal " + then;
}

// Sizes each side of a scale step. The decode at M/8 must have twice the
// result's pixels on each side: the box wants 54 wide for its landscapes,
// which 1/8 gives from 857 pixels on and 2/8 from 429; the icon wants 256,
// which 1/8 gives from 4089 on, 2/8 from 2045, 4/8 from 1023 (thin
// pictures keep the test quick).
const FitCase kJpegCases[] = {
    {"box_857x643.jpg", Plasma(857, 643, "-quality 90 box_857x643.jpg"), kBox, {54, 40}, kJpegLevels},
    {"box_856x642.jpg", Plasma(856, 642, "-quality 90 box_856x642.jpg"), kBox, {53, 40}, kJpegLevels},
    {"box_429x322.jpg", Plasma(429, 322, "-quality 90 box_429x322.jpg"), kBox, {54, 40}, kJpegLevels},
    {"box_428x321.jpg", Plasma(428, 321, "-quality 90 box_428x321.jpg"), kBox, {53, 40}, kJpegLevels},
    {"box_55x47.jpg", Plasma(55, 47, "-quality 90 box_55x47.jpg"), kBox, {53, 46}, kJpegLevels},
    // Fits the box: the whole picture, as the plain decode makes it.
    {"box_54x46.jpg", Plasma(54, 46, "-quality 90 box_54x46.jpg"), kBox, {54, 46}, 0},
    {"box_1001x37.jpg", Plasma(1001, 37, "-quality 90 box_1001x37.jpg"), kBox, {54, 1}, kJpegLevels},
    {"box_37x999.jpg", Plasma(37, 999, "-quality 90 box_37x999.jpg"), kBox, {1, 46}, kJpegLevels},
    {"box_progressive_1203x803.jpg", Plasma(1203, 803, "-quality 85 -interlace JPEG box_progressive_1203x803.jpg"),
     kBox, {54, 36}, kJpegLevels},
    {"box_grey_901x601.jpg", Plasma(901, 601, "-colorspace Gray -quality 90 box_grey_901x601.jpg"), kBox, {54, 36},
     kJpegLevels},
    {"box_444_777x555.jpg", Plasma(777, 555, "-sampling-factor 1x1 -quality 90 box_444_777x555.jpg"), kBox,
     {54, 38}, kJpegLevels},
    // Colour at half resolution across, and restart markers: through the
    // decoder of our own at 1/8.
    {"box_422_1001x701.jpg", Plasma(1001, 701, "-sampling-factor 2x1 -quality 90 box_422_1001x701.jpg"), kBox,
     {54, 37}, kJpegLevels},
    {"box_restarts_1001x701.jpg",
     Plasma(1001, 701, "-quality 80 rs.jpg && /usr/bin/jpegtran -restart 2 -outfile box_restarts_1001x701.jpg rs.jpg"),
     kBox, {54, 37}, kJpegLevels},
    // Data that ends halfway: our decoder of 1/8 gives up after handing
    // over rows, and the library starts again from the top (the rows it
    // had are not counted twice); grey where the data is missing.
    {"box_cut_1203x803.jpg",
     Plasma(1203, 803, "-quality 90 cut.jpg && head -c $(( $(stat -c %s cut.jpg) / 2 )) cut.jpg > box_cut_1203x803.jpg"),
     kBox, {54, 36}, kJpegLevels},
    // CMYK goes through our own conversion, a line at a time.
    {"box_cmyk_640x480.jpg", Plasma(640, 480, "-colorspace CMYK -quality 90 box_cmyk_640x480.jpg"), kBox,
     {54, 40}, kJpegLevels},
    {"icon_4089x97.jpg", Plasma(4089, 97, "-quality 90 icon_4089x97.jpg"), kIcon, {256, 6}, kJpegLevels},
    {"icon_4088x97.jpg", Plasma(4088, 97, "-quality 90 icon_4088x97.jpg"), kIcon, {256, 6}, kJpegLevels},
    {"icon_2045x97.jpg", Plasma(2045, 97, "-quality 90 icon_2045x97.jpg"), kIcon, {256, 12}, kJpegLevels},
    {"icon_2044x97.jpg", Plasma(2044, 97, "-quality 90 icon_2044x97.jpg"), kIcon, {256, 12}, kJpegLevels},
    {"icon_1023x767.jpg", Plasma(1023, 767, "-quality 90 icon_1023x767.jpg"), kIcon, {256, 192}, kJpegLevels},
    {"icon_1022x766.jpg", Plasma(1022, 766, "-quality 90 icon_1022x766.jpg"), kIcon, {256, 192}, kJpegLevels},
    // Just larger than the square: decoded whole, then scaled.
    {"icon_293x201.jpg", Plasma(293, 201, "-quality 90 icon_293x201.jpg"), kIcon, {256, 176}, 0},
    {"icon_progressive_odd_333x2001.jpg",
     Plasma(333, 2001, "-quality 85 -interlace JPEG icon_progressive_odd_333x2001.jpg"), kIcon, {43, 256},
     kJpegLevels},
    // Not larger than the square: the whole picture.
    {"icon_256x100.jpg", Plasma(256, 100, "-quality 90 icon_256x100.jpg"), kIcon, {256, 100}, 0},
};

// BMP and PCX: the preview takes those up to a million pixels whole (the
// system stretches them as before), larger ones shrunk; an icon always.
const FitCase kRowCases[] = {
    {"box_1100x1000.bmp", Plasma(1100, 1000, "-type TrueColor BMP3:box_1100x1000.bmp"), kBox, {50, 46}, 0},
    {"box_200x150.bmp", Plasma(200, 150, "-type TrueColor BMP3:box_200x150.bmp"), kBox, {200, 150}, 0},
    {"icon_333x301_32.bmp",
     Plasma(333, 301,
            "-alpha set -channel A -evaluate set 50% +channel -define bmp3:alpha=true BMP3:icon_333x301_32.bmp"),
     kIcon, {256, 231}, 0},
    {"icon_301x333_8.bmp", Plasma(301, 333, "-colors 256 -type Palette -compress None BMP3:icon_301x333_8.bmp"), kIcon,
     {231, 256}, 0},
    {"icon_301x300_4.bmp", Plasma(301, 300, "-colors 16 -compress None BMP3:icon_301x300_4.bmp"), kIcon, {256, 255},
     0},
    {"icon_299x300_1.bmp", Plasma(299, 300, "-monochrome -compress None BMP3:icon_299x300_1.bmp"), kIcon,
     {255, 256}, 0},
    // Masked 16-bit rows, scaled as read; run-length coded ones and rows
    // with alpha are decoded whole first.
    {"icon_300x290_565.bmp", Plasma(300, 290, "-define bmp:subtype=RGB565 BMP:icon_300x290_565.bmp"), kIcon,
     {256, 247}, 0},
    {"icon_300x290_rle8.bmp", Plasma(300, 290, "-colors 200 -type Palette -compress RLE BMP3:icon_300x290_rle8.bmp"),
     kIcon, {256, 247}, 0},
    {"box_1201x900.pcx", Plasma(1201, 900, "-colors 256 -type Palette PCX:box_1201x900.pcx"), kBox, {54, 40}, 0},
    {"icon_300x301.bmp", Plasma(300, 301, "-type TrueColor BMP3:icon_300x301.bmp"), kIcon, {255, 256}, 0},
    {"icon_300x200.pcx", Plasma(300, 200, "-colors 256 -type Palette PCX:icon_300x200.pcx"), kIcon, {256, 171}, 0},
    // ImageMagick writes 1 bit per pixel only from a two-colour picture.
    {"icon_mono_403x300.pcx",
     Plasma(403, 300, "-monochrome mono.gif && /usr/bin/convert mono.gif PCX:icon_mono_403x300.pcx"), kIcon,
     {256, 191}, 0},
};

const uint8_t* DecodedRow(const void* context, int y, uint8_t* scratch) {
  picture::PictureRowToBgra(*static_cast<const picture::Picture*>(context), y, scratch);
  return scratch;
}

// The whole picture scaled by area to size, as RGB.
Bytes ScaledWhole(const picture::Picture& whole, PictureSize size) {
  Bytes bgra(size_t(size.width) * size_t(size.height) * 4);
  const picture::BgraRows rows{whole.width, whole.height, true, DecodedRow, &whole};
  EXPECT_TRUE(picture::ScaleArea(rows, size.width, size.height, bgra.data(), size_t(size.width) * 4));
  Bytes rgb;
  for (size_t i = 0; i < bgra.size(); i += 4) rgb.insert(rgb.end(), {bgra[i + 2], bgra[i + 1], bgra[i]});
  return rgb;
}

int LargestDifference(const Bytes& a, const Bytes& b) {
  int most = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) most = std::max(most, std::abs(int(a[i]) - int(b[i])));
  return most;
}

// Each file is written once a run, whichever test asks first.
bool MakeFile(const FitCase& c, Bytes* file) {
  static std::map<std::string, Bytes> made;
  const auto found = made.find(c.name);
  if (found != made.end()) {
    *file = found->second;
    return true;
  }
  std::string error;
  if (!picture_test::RunConvert(c.command, &error)) {
    ADD_FAILURE() << error;
    return false;
  }
  if (!picture_test::ReadFileBytes(picture_test::WorkDir() + "/" + c.name, file)) return false;
  made[c.name] = *file;
  return true;
}

// ImageMagick writes monochrome PCX as version 5, which is taken for a
// monochrome PCX only as version 3; the pixel data is the same.
void MendMonochromePcx(Bytes* file) {
  if (file->size() > 3 && (*file)[0] == 0x0A && (*file)[3] == 1) (*file)[1] = 3;
}

void CheckFitted(const FitCase& c, Bytes file) {
  MendMonochromePcx(&file);
  const PictureKind kind = picture::RecognizePicture(file.data(), file.size());
  picture::Picture whole;
  ASSERT_TRUE(picture::DecodeStillPicture(kind, file.data(), file.size(), &whole));

  FittedPicture fitted;
  ASSERT_TRUE(picture::DecodeFittedPicture(kind, file.data(), file.size(), c.wanted, &fitted));
  EXPECT_EQ(fitted.width, whole.width);
  EXPECT_EQ(fitted.height, whole.height);
  ASSERT_EQ(fitted.picture.width, c.expected.width);
  ASSERT_EQ(fitted.picture.height, c.expected.height);
  const bool is_whole = c.expected == PictureSize{whole.width, whole.height};
  if (is_whole) {
    // Untouched: the same format and the same bytes as the plain decode.
    EXPECT_EQ(fitted.picture.format, whole.format);
    EXPECT_TRUE(fitted.picture.pixels == whole.pixels);
    EXPECT_EQ(fitted.picture.palette, whole.palette);
    return;
  }
  ASSERT_EQ(fitted.picture.format, picture::PixelFormat::kBgr24);
  const Bytes expected = ScaledWhole(whole, c.expected);
  const Bytes actual = picture_test::ToRgb(fitted.picture);
  std::printf("%s: %dx%d, largest difference %d levels\n", c.name, c.expected.width, c.expected.height,
              LargestDifference(expected, actual));
  EXPECT_EQ(picture_test::CompareRgb(expected, actual, c.expected.width, c.tolerance), "");
}

void CheckFitted(const FitCase& c) {
  SCOPED_TRACE(c.name);
  Bytes file;
  ASSERT_TRUE(MakeFile(c, &file));
  CheckFitted(c, file);
}

TEST(DecodeFittedPicture, JpegAtAReducedScaleStaysWithinAFewLevels) {
  if (!picture_test::HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is missing: no pictures to compare";
  for (const FitCase& c : kJpegCases) CheckFitted(c);
}

TEST(DecodeFittedPicture, BmpAndPcxShrunkAsTheirWholeDecode) {
  if (!picture_test::HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is missing: no pictures to compare";
  for (const FitCase& c : kRowCases) CheckFitted(c);
}

// PCX data that ends early shows what it holds, the rest index 0 or
// black: shrunk as it is read, the same as the whole partial picture.
TEST(DecodeFittedPicture, PcxCutShortShrunkAsItsWholeDecode) {
  if (!picture_test::HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is missing: no pictures to compare";
  for (const FitCase& c : kRowCases) {
    if (std::string(c.name).find(".pcx") == std::string::npos) continue;
    SCOPED_TRACE(c.name);
    Bytes file;
    ASSERT_TRUE(MakeFile(c, &file));
    for (size_t cut : {file.size() / 3, file.size() / 2 + 1}) {
      SCOPED_TRACE(cut);
      CheckFitted(c, Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut)));
    }
  }
}

// The pixels of every entry of an icon file in directory order: a PNG
// entry decoded, a BMP entry's bytes as they are (header, colour rows,
// mask), which the same size lays out alike.
std::vector<Bytes> EntryPixels(const std::vector<uint8_t>& ico) {
  std::vector<Bytes> entries;
  if (ico.size() < 6) return entries;
  const size_t count = picture::ReadU16Le(ico.data() + 4);
  for (size_t i = 0; i < count && 6 + 16 * (i + 1) <= ico.size(); ++i) {
    const uint8_t* e = ico.data() + 6 + 16 * i;
    const size_t bytes = picture::ReadU32Le(e + 8), offset = picture::ReadU32Le(e + 12);
    if (offset > ico.size() || bytes > ico.size() - offset) break;
    const uint8_t* image = ico.data() + offset;
    picture::Picture png;
    if (bytes >= 8 && image[0] == 0x89 && picture::DecodePng(image, bytes, &png)) {
      entries.emplace_back(png.pixels.begin(), png.pixels.end());
    } else {
      entries.emplace_back(image, image + bytes);
    }
  }
  return entries;
}

// Every entry of the icon made from a JPEG (256, 48, 32, 24, 16) against
// the icon made from the whole decode: the same entries, headers and masks,
// colours within the JPEG's levels.
TEST(DecodeFittedPicture, IconFromAJpegAsFromItsWholeDecode) {
  if (!picture_test::HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is missing: no pictures to compare";
  for (const FitCase& c : kJpegCases) {
    if (c.wanted.fit != WantedSize::Fit::kInSquare) continue;
    SCOPED_TRACE(c.name);
    Bytes file;
    ASSERT_TRUE(MakeFile(c, &file));
    picture::Picture whole;
    ASSERT_TRUE(picture::DecodeStillPicture(PictureKind::kJpeg, file.data(), file.size(), &whole));
    std::vector<uint8_t> expected, actual;
    const picture::BgraRows rows{whole.width, whole.height, true, DecodedRow, &whole};
    ASSERT_TRUE(picture::WriteIconFile(rows, &expected));
    ASSERT_EQ(picture::MakeIconFromPicture(file.data(), file.size(), &actual), picture::IconMaking::kMade);
    const std::vector<Bytes> want = EntryPixels(expected), got = EntryPixels(actual);
    ASSERT_EQ(got.size(), want.size());
    int most = 0;
    for (size_t i = 0; i < want.size(); ++i) {
      ASSERT_EQ(got[i].size(), want[i].size()) << "entry " << i;
      most = std::max(most, LargestDifference(want[i], got[i]));
    }
    std::printf("%s icon: largest difference %d levels\n", c.name, most);
    EXPECT_LE(most, c.tolerance);
  }
}

// Damaged files give no picture however they are wanted, as the plain
// decode gives none.
TEST(DecodeFittedPicture, RefusesWhatThePlainDecodeRefuses) {
  if (!picture_test::HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is missing: no pictures to compare";
  const FitCase& c = kJpegCases[0];
  Bytes file;
  ASSERT_TRUE(MakeFile(c, &file));
  for (size_t cut : {size_t{2}, size_t{20}, size_t{200}, file.size() / 8}) {
    SCOPED_TRACE(cut);
    const Bytes part(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
    picture::Picture whole;
    FittedPicture fitted;
    const bool plain = picture::DecodeStillPicture(PictureKind::kJpeg, part.data(), part.size(), &whole);
    for (const WantedSize& wanted : {kBox, kIcon}) {
      EXPECT_EQ(picture::DecodeFittedPicture(PictureKind::kJpeg, part.data(), part.size(), wanted, &fitted), plain);
      if (!plain) {
        EXPECT_EQ(fitted.width, 0);
        EXPECT_TRUE(fitted.picture.pixels.empty());
      }
    }
  }
}

}  // namespace
