// Icons made from pictures: the scaling by area, the fitting into squares,
// and whole icon files read back by our own icon reader and by ImageMagick.
#include <gtest/gtest.h>

#include <cstring>

#include <cstdlib>
#include <string>
#include <vector>

#include "picture/area_scale.h"
#include "picture/byte_order.h"
#include "picture/icon_directory.h"
#include "picture/icon_from_picture.h"
#include "picture/icon_writer.h"
#include "picture/png.h"
#include "picture/recognize.h"
#include "picture_test_support.h"

namespace {

using picture_test::Bytes;

struct Bgra {
  int b, g, r, a;
};

// A picture held as BGRA rows for ScaleArea.
struct Rows {
  int width, height;
  Bytes bgra;
};

const uint8_t* RowOf(const void* context, int y, uint8_t*) {
  const Rows& rows = *static_cast<const Rows*>(context);
  return rows.bgra.data() + static_cast<size_t>(y) * rows.width * 4;
}

Bytes Scaled(const Rows& source, bool opaque, int width, int height) {
  Bytes out(static_cast<size_t>(width) * height * 4, 0xEE);
  const picture::BgraRows rows{source.width, source.height, opaque, RowOf, &source};
  EXPECT_TRUE(picture::ScaleArea(rows, width, height, out.data(), static_cast<size_t>(width) * 4));
  return out;
}

TEST(ScaleArea, AveragesWhatEachPixelCovers) {
  // 3 x 1 to 2 x 1: the middle pixel is split half and half.
  const Rows three{3, 1, {0, 0, 0, 255, 90, 90, 90, 255, 180, 180, 180, 255}};
  const Bytes two = Scaled(three, true, 2, 1);
  EXPECT_EQ(two[0], 30);   // (0 + 90 / 2) / 1.5
  EXPECT_EQ(two[4], 150);  // (90 / 2 + 180) / 1.5
  EXPECT_EQ(two[3], 255);
  // 1 x 1 to 3 x 2: the colour everywhere.
  const Rows one{1, 1, {10, 20, 30, 255}};
  const Bytes grown = Scaled(one, true, 3, 2);
  for (size_t i = 0; i < grown.size(); i += 4) {
    EXPECT_EQ(grown[i], 10);
    EXPECT_EQ(grown[i + 1], 20);
    EXPECT_EQ(grown[i + 2], 30);
    EXPECT_EQ(grown[i + 3], 255);
  }
  // 2 x 1 to 3 x 1: the middle pixel blends where the two meet.
  const Rows pair{2, 1, {0, 0, 0, 255, 200, 200, 200, 255}};
  const Bytes three_wide = Scaled(pair, true, 3, 1);
  EXPECT_EQ(three_wide[0], 0);
  EXPECT_EQ(three_wide[4], 100);
  EXPECT_EQ(three_wide[8], 200);
}

TEST(ScaleArea, TransparentPixelsLendNoColour) {
  // Opaque red beside transparent black, to one pixel: red at half alpha,
  // not a dark red.
  const Rows source{2, 1, {0, 0, 255, 255, 0, 0, 0, 0}};
  const Bytes one = Scaled(source, false, 1, 1);
  EXPECT_EQ(one[2], 255);
  EXPECT_EQ(one[3], 128);
  const Rows clear{2, 2, Bytes(16, 0)};
  const Bytes none = Scaled(clear, false, 1, 1);
  EXPECT_EQ(none, Bytes(4, 0));
}

TEST(ScaleArea, RefusesWhatItCannotDo) {
  const Rows one{1, 1, {1, 2, 3, 255}};
  const picture::BgraRows rows{1, 1, true, RowOf, &one};
  uint8_t out[4];
  EXPECT_FALSE(picture::ScaleArea(rows, 0, 1, out, 4));
  EXPECT_FALSE(picture::ScaleArea(rows, 70000, 1, out, 4));
  const picture::BgraRows huge{1 << 20, 1 << 13, true, RowOf, &one};  // 2^33 pixels
  EXPECT_FALSE(picture::ScaleArea(huge, 1, 1, out, 4));
}

TEST(FitInSquare, KeepsProportions) {
  struct Case { int w, h, side, fw, fh; } cases[] = {
      {1, 1, 16, 16, 16},     {17, 5, 256, 256, 75},  {17, 5, 16, 16, 5},     {300, 40, 256, 256, 34},
      {300, 40, 16, 16, 2},   {40, 300, 24, 3, 24},   {4000, 3000, 48, 48, 36}, {65535, 1, 16, 16, 1},
      {1, 65535, 256, 1, 256},
  };
  for (const Case& c : cases) {
    const picture::Size s = picture::FitInSquare(c.w, c.h, c.side);
    EXPECT_EQ(s.width, c.fw) << c.w << "x" << c.h << " in " << c.side;
    EXPECT_EQ(s.height, c.fh) << c.w << "x" << c.h << " in " << c.side;
  }
}

// One entry of a made icon as our tests read it: the directory's numbers and
// the pixels, top-down BGRA.
struct Entry {
  int side;
  int bit_count;
  Bytes bgra;
  Bytes mask;  // 1 where the AND mask is set
};

// Reads every entry of an icon file that this program writes (32-bit BMP
// entries); false with a note when the file is not of that form.
bool ReadEntries(const Bytes& ico, std::vector<Entry>* entries, std::string* error) {
  if (ico.size() < 6 || picture::ReadU16Le(&ico[0]) != 0 || picture::ReadU16Le(&ico[2]) != 1) {
    *error = "no icon header";
    return false;
  }
  const int count = picture::ReadU16Le(&ico[4]);
  for (int i = 0; i < count; ++i) {
    const size_t at = 6 + 16 * static_cast<size_t>(i);
    if (ico.size() < at + 16) return *error = "directory cut short", false;
    const int side = ico[at] == 0 ? 256 : ico[at];
    const size_t size = picture::ReadU32Le(&ico[at + 8]), offset = picture::ReadU32Le(&ico[at + 12]);
    if (offset > ico.size() || size > ico.size() - offset || size < 40) return *error = "entry outside the file", false;
    const uint8_t* bmp = &ico[offset];
    if (size >= 26 && std::memcmp(bmp, "\x89PNG\r\n\x1A\n", 8) == 0) {
      // The 256 entry: an 8-bit RGBA PNG (colour type 6), never a palette
      // one, whose red and blue Wine would swap. Decoded by libpng.
      if (side != 256) return *error = "a PNG entry below 256 pixels", false;
      if (bmp[24] != 8 || bmp[25] != 6) return *error = "the PNG entry is not 8-bit RGBA", false;
      picture::Picture png;
      if (!picture::DecodePng(bmp, size, &png) || png.width != side || png.height != side ||
          png.format != picture::PixelFormat::kBgra32) {
        return *error = "the PNG entry does not decode to a 256 x 256 picture with alpha", false;
      }
      entries->push_back(Entry{side, 32, Bytes(png.pixels.begin(), png.pixels.end()), {}});
      continue;
    }
    Entry e{side, picture::ReadU16Le(bmp + 14), {}, {}};
    if (static_cast<int>(picture::ReadU32Le(bmp + 4)) != side || static_cast<int>(picture::ReadU32Le(bmp + 8)) != 2 * side) {
      return *error = "entry header does not match the directory", false;
    }
    const size_t row = static_cast<size_t>(side) * 4, mask_row = (static_cast<size_t>(side) + 31) / 32 * 4;
    if (size != 40 + row * side + mask_row * side) return *error = "entry of the wrong size", false;
    for (int y = side - 1; y >= 0; --y) {
      const uint8_t* r = bmp + 40 + row * y;
      e.bgra.insert(e.bgra.end(), r, r + row);
    }
    for (int y = side - 1; y >= 0; --y) {
      const uint8_t* m = bmp + 40 + row * side + mask_row * y;
      for (int x = 0; x < side; ++x) e.mask.push_back((m[x / 8] >> (7 - x % 8)) & 1);
    }
    entries->push_back(e);
  }
  return true;
}

Bgra At(const Entry& e, int x, int y) {
  const uint8_t* p = &e.bgra[(static_cast<size_t>(y) * e.side + x) * 4];
  return Bgra{p[0], p[1], p[2], p[3]};
}

// A point of an entry, in 256ths of its side, and the colour expected there.
struct Point {
  int x256, y256;
  Bgra colour;  // a = 0: transparent, colour not checked
};

bool Near(const Bgra& expected, const Bgra& actual, int tolerance) {
  if (expected.a == 0) return actual.a == 0;
  return std::abs(expected.b - actual.b) <= tolerance && std::abs(expected.g - actual.g) <= tolerance &&
         std::abs(expected.r - actual.r) <= tolerance && std::abs(expected.a - actual.a) <= tolerance;
}

std::string Describe(const Bgra& c) {
  return "(b " + std::to_string(c.b) + ", g " + std::to_string(c.g) + ", r " + std::to_string(c.r) + ", a " +
         std::to_string(c.a) + ")";
}

// ImageMagick's reading of entry `index`: side x side RGBA.
bool ImageMagickEntry(const std::string& ico, int index, int side, Bytes* rgba, std::string* error) {
  const std::string raw = ico + "." + std::to_string(index) + ".rgba";
  if (!picture_test::RunConvert("'" + ico + "[" + std::to_string(index) + "]' -depth 8 rgba:'" + raw + "'", error)) {
    return false;
  }
  if (!picture_test::ReadFileBytes(picture_test::WorkDir() + "/" + raw, rgba)) return *error = "no " + raw, false;
  if (rgba->size() != static_cast<size_t>(side) * side * 4) return *error = raw + " has the wrong size", false;
  return true;
}

struct IconCase {
  const char* name;        // the picture file, made by ImageMagick
  const char* convert;     // convert arguments that write it
  int width, height;       // the picture's size
  std::vector<Point> points;
  int tolerance;           // JPEG's colours are near, not exact
};

const Bgra kRed{0, 0, 255, 255}, kBlue{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kWhite{255, 255, 255, 255},
    kGrey{128, 128, 128, 255}, kClear{0, 0, 0, 0};

std::vector<IconCase> Cases() {
  return {
      {"one.bmp", "-size 1x1 xc:red BMP3:one.bmp", 1, 1, {{0, 0, kRed}, {128, 128, kRed}, {255, 255, kRed}}, 0},
      // 17 x 5: a band across the middle, nothing above or below it.
      {"band.bmp", "-size 17x5 xc:'#2050C0' -type TrueColor BMP3:band.bmp", 17, 5,
       {{128, 128, {0xC0, 0x50, 0x20, 255}}, {8, 128, {0xC0, 0x50, 0x20, 255}}, {128, 10, kClear}, {128, 245, kClear}},
       0},
      // 300 x 40, 8-bit PCX: red left half, blue right half.
      {"halves.pcx", "-size 150x40 xc:red -size 150x40 xc:blue +append -type Palette halves.pcx", 300, 40,
       {{60, 128, kRed}, {196, 128, kBlue}, {128, 20, kClear}}, 0},
      // A JPEG larger than the 256 entry: four colour quarters.
      {"quarters.jpg",
       "\\( -size 512x384 xc:red -size 512x384 xc:lime +append \\) "
       "\\( -size 512x384 xc:blue -size 512x384 xc:white +append \\) -append -quality 95 quarters.jpg",
       1024, 768, {{64, 80, kRed}, {192, 80, kGreen}, {64, 176, kBlue}, {192, 176, kWhite}, {128, 10, kClear}}, 6},
      // 1 bit a pixel, every other pixel black: shrunk by averaging it is
      // grey; point sampling would give black or white. 1024 x 768 shrinks
      // by whole pixels to most entries, so each average is of an even
      // number of black and white pixels.
      {"checks.bmp", "-size 1024x768 pattern:gray50 -type Bilevel BMP3:checks.bmp", 1024, 768,
       {{30, 128, kGrey}, {128, 128, kGrey}, {220, 128, kGrey}}, 2},
      // A GIF whose right half is its transparent colour.
      {"clear.gif",
       "-size 20x20 xc:red -size 20x20 xc:none +append -channel A -threshold 50% +channel clear.gif", 40, 20,
       {{60, 128, kRed}, {196, 128, kClear}}, 0},
  };
}

class MadeIcons : public ::testing::TestWithParam<size_t> {};

TEST_P(MadeIcons, ReadBackByUsAndByImageMagick) {
  ASSERT_TRUE(picture_test::HaveConvert()) << "ImageMagick's /usr/bin/convert is missing (scripts/test installs it)";
  const IconCase c = Cases()[GetParam()];
  SCOPED_TRACE(c.name);
  std::string error;
  ASSERT_TRUE(picture_test::RunConvert(c.convert, &error)) << error;
  Bytes file, ico;
  ASSERT_TRUE(picture_test::ReadFileBytes(picture_test::WorkDir() + "/" + c.name, &file));
  ASSERT_EQ(picture::MakeIconFromPicture(file.data(), file.size(), &ico), picture::IconMaking::kMade);
  const std::string ico_name = std::string(c.name) + ".ico";
  ASSERT_TRUE(picture_test::WriteFileBytes(picture_test::WorkDir() + "/" + ico_name, ico));

  // Our reader: an icon, and the entry the preview would take is the 256 one.
  ASSERT_EQ(picture::RecognizePicture(ico.data(), ico.size()), picture::PictureKind::kIcon);
  picture::IconImage chosen;
  ASSERT_TRUE(picture::ChooseIconImage(ico.data(), ico.size(), 54, 46, &chosen));
  EXPECT_EQ(chosen.width, 256);
  EXPECT_EQ(chosen.height, 256);
  EXPECT_TRUE(chosen.is_png);

  std::vector<Entry> entries;
  ASSERT_TRUE(ReadEntries(ico, &entries, &error)) << error;
  ASSERT_EQ(entries.size(), 5u);
  std::string sizes;
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].side, picture::kIconSizes[i]);
    EXPECT_EQ(entries[i].bit_count, 32);
    sizes += std::to_string(entries[i].side) + "x" + std::to_string(entries[i].side) + "\n";
  }

  // ImageMagick's directory says the same.
  std::string identified;
  {
    const std::string list = ico_name + ".sizes";
    ASSERT_TRUE(picture_test::RunConvert("'" + ico_name + "' -format '%wx%h\\n' info:'" + list + "'", &error)) << error;
    Bytes listed;
    ASSERT_TRUE(picture_test::ReadFileBytes(picture_test::WorkDir() + "/" + list, &listed));
    identified.assign(listed.begin(), listed.end());
  }
  EXPECT_EQ(identified, sizes);

  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    SCOPED_TRACE("entry " + std::to_string(e.side));
    // The picture's own proportions: its box in this entry, centred.
    const picture::Size fit = picture::FitInSquare(c.width, c.height, e.side);
    const int left = (e.side - fit.width) / 2, top = (e.side - fit.height) / 2;
    EXPECT_GT(At(e, left, top).a, 0);
    if (left > 0) {
      EXPECT_EQ(At(e, left - 1, top).a, 0);
    }
    if (top > 0) {
      EXPECT_EQ(At(e, left, top - 1).a, 0);
    }
    // The mask agrees with alpha.
    for (size_t p = 0; p < e.mask.size(); ++p) ASSERT_EQ(e.mask[p], e.bgra[p * 4 + 3] < 128 ? 1 : 0) << "pixel " << p;

    Bytes rgba;
    ASSERT_TRUE(ImageMagickEntry(ico_name, static_cast<int>(i), e.side, &rgba, &error)) << error;
    for (const Point& point : c.points) {
      const int x = point.x256 * e.side / 256, y = point.y256 * e.side / 256;
      const Bgra ours = At(e, x, y);
      const uint8_t* m = &rgba[(static_cast<size_t>(y) * e.side + x) * 4];
      const Bgra theirs{m[2], m[1], m[0], m[3]};
      EXPECT_TRUE(Near(point.colour, ours, c.tolerance))
          << "ours at (" << x << ", " << y << "): " << Describe(ours) << ", expected " << Describe(point.colour);
      EXPECT_TRUE(Near(point.colour, theirs, c.tolerance))
          << "ImageMagick's at (" << x << ", " << y << "): " << Describe(theirs) << ", expected "
          << Describe(point.colour);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, MadeIcons, ::testing::Range<size_t>(0, 6));

// The AND mask is what systems that ignore alpha show: a pixel is left out
// (bit set) when it is less than half opaque. A 16 x 16 picture in four
// bands of alpha 0, 100, 200 and 255, left to right: in every entry the
// left half (0 and 100) is left out and the right half (200 and 255) is
// shown, and the partial alphas stay as they are.
TEST(WriteIconFile, MaskLeavesOutWhatIsLessThanHalfOpaque) {
  const int kBandAlpha[] = {0, 100, 200, 255};
  Rows bands{16, 16, {}};
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      bands.bgra.insert(bands.bgra.end(), {90, 120, 150, static_cast<uint8_t>(kBandAlpha[x / 4])});
    }
  }
  Bytes ico;
  ASSERT_TRUE(picture::WriteIconFile(picture::BgraRows{16, 16, false, RowOf, &bands}, &ico));
  std::vector<Entry> entries;
  std::string error;
  ASSERT_TRUE(ReadEntries(ico, &entries, &error)) << error;
  ASSERT_EQ(entries.size(), 5u);
  for (const Entry& e : entries) {
    SCOPED_TRACE("entry " + std::to_string(e.side));
    const std::string expected_row = std::string(e.side / 2, '1') + std::string(e.side / 2, '0');
    // The 256 entry is a PNG, which carries no AND mask: its alpha alone
    // decides (checked below). Every bitmap entry has one.
    ASSERT_EQ(e.mask.empty(), e.side == 256);
    for (int y = 0; y < e.side && !e.mask.empty(); ++y) {
      std::string row;
      for (int x = 0; x < e.side; ++x) row += e.mask[static_cast<size_t>(y) * e.side + x] ? '1' : '0';
      ASSERT_EQ(row, expected_row) << "mask row " << y;
    }
    for (int band = 0; band < 4; ++band) {
      const int x = band * e.side / 4 + e.side / 8;
      EXPECT_NEAR(At(e, x, e.side / 2).a, kBandAlpha[band], 1) << "alpha of band " << band;
    }
  }
}

TEST(MakeIconFromPicture, IconsStayAndNonPicturesGiveNone) {
  Bytes ico_file;
  ASSERT_TRUE(picture_test::ReadFileBytes(picture_test::SeedDir() + "/ico_8x8.ico", &ico_file));
  Bytes cur_file;
  ASSERT_TRUE(picture_test::ReadFileBytes(picture_test::SeedDir() + "/cur_8x8.cur", &cur_file));
  Bytes cut;
  ASSERT_TRUE(picture_test::ReadFileBytes(picture_test::SeedDir() + "/cut_bmp24.bmp", &cut));
  const Bytes text = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
  struct Case {
    const Bytes* bytes;
    picture::IconMaking expected;
  } cases[] = {
      {&ico_file, picture::IconMaking::kAlreadyIcon},
      {&cur_file, picture::IconMaking::kAlreadyIcon},
      {&cut, picture::IconMaking::kNoPicture},
      {&text, picture::IconMaking::kNoPicture},
  };
  for (const Case& c : cases) {
    Bytes ico = {1, 2, 3};
    EXPECT_EQ(picture::MakeIconFromPicture(c.bytes->data(), c.bytes->size(), &ico), c.expected);
    EXPECT_TRUE(ico.empty());
  }
  Bytes ico = {1};
  EXPECT_EQ(picture::MakeIconFromPicture(nullptr, 0, &ico), picture::IconMaking::kNoPicture);
}

}  // namespace
