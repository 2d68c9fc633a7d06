// Our decoder of baseline JPEG at 1/8 against libjpeg-turbo's own decode at
// that scale, on files written by ImageMagick and rewritten losslessly by
// jpegtran (restart markers, optimized and arithmetic coding): every file it
// takes must come out byte for byte as the library makes it; every file it
// leaves (other layouts, damage) must be left before it claims a picture,
// so that the library's decode, which makes the best of damage in its own
// way, is what the user sees.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "picture/jpeg_eighth.h"
#include "picture/jpeg_eighth_scan.h"
#include "picture_test_support.h"

namespace {

using picture_test::Bytes;

struct Trap {
  jpeg_error_mgr manager;
  jmp_buf jump;
};

[[noreturn]] void Jump(j_common_ptr info) { longjmp(reinterpret_cast<Trap*>(info->err)->jump, 1); }
void Quiet(j_common_ptr, int) {}

struct Library {
  jpeg_decompress_struct info{};
  Trap trap{};
  Library() {
    info.err = jpeg_std_error(&trap.manager);
    trap.manager.error_exit = Jump;
    trap.manager.emit_message = Quiet;
  }
  ~Library() { jpeg_destroy_decompress(&info); }
};

// The header read and the output set to 1/8, blue, green, red, filler.
bool ReadHeader(Library* j, const Bytes& file) {
  if (setjmp(j->trap.jump)) return false;
  jpeg_create_decompress(&j->info);
  jpeg_mem_src(&j->info, file.data(), static_cast<unsigned long>(file.size()));
  if (jpeg_read_header(&j->info, TRUE) != JPEG_HEADER_OK) return false;
  j->info.scale_num = 1;
  j->info.scale_denom = 8;
  j->info.out_color_space = JCS_EXT_BGRX;
  jpeg_calc_output_dimensions(&j->info);
  return true;
}

bool LibraryRows(Library* j, Bytes* rows) {
  if (setjmp(j->trap.jump)) return false;
  jpeg_start_decompress(&j->info);
  const size_t stride = size_t{j->info.output_width} * 4;
  rows->assign(stride * j->info.output_height, 0);
  while (j->info.output_scanline < j->info.output_height) {
    JSAMPROW row = rows->data() + j->info.output_scanline * stride;
    if (jpeg_read_scanlines(&j->info, &row, 1) != 1) return false;
  }
  jpeg_finish_decompress(&j->info);
  return true;
}

struct Collected {
  size_t stride = 0;
  Bytes rows;
};

void Collect(void* context, const uint8_t* row) {
  auto* c = static_cast<Collected*>(context);
  c->rows.insert(c->rows.end(), row, row + c->stride);
}

enum class Expect { kSame, kLeft };

struct Case {
  const char* name;
  std::string command;  // shell words after convert, writing name into the work folder
  Expect expect;
};

std::string Plasma(int width, int height, const std::string& options, const std::string& file) {
  return "-seed 11 -size " + std::to_string(width) + "x" + std::to_string(height) + " plasma:fractal " + options +
         " " + file;
}
// jpegtran, rewriting base.jpg losslessly into file.
std::string Then(const std::string& base, const std::string& options, const std::string& file) {
  return " && /usr/bin/jpegtran " + options + " -outfile " + file + " " + base;
}

const std::string k420 = "-sampling-factor 2x2 -quality 90";

// Sizes with an odd number of pixels at 1/8 across and down leave half of
// the last MCU's 2 x 2 outside the picture.
std::vector<Case> Cases() {
  return {
      {"c420.jpg", Plasma(197, 129, k420, "c420.jpg"), Expect::kSame},
      {"c420_even.jpg", Plasma(256, 160, k420, "c420_even.jpg"), Expect::kSame},
      {"c420_tiny.jpg", Plasma(1, 1, k420, "c420_tiny.jpg"), Expect::kSame},
      {"c420_9x17.jpg", Plasma(9, 17, k420, "c420_9x17.jpg"), Expect::kSame},
      {"c420_q100.jpg", Plasma(197, 129, "-sampling-factor 2x2 -quality 100", "c420_q100.jpg"), Expect::kSame},
      {"c420_q3.jpg", Plasma(197, 129, "-sampling-factor 2x2 -quality 3", "c420_q3.jpg"), Expect::kSame},
      // Noise at the highest quality: the biggest coefficients and the
      // longest codes of an optimized table.
      {"noise_q100.jpg",
       "-seed 5 -size 131x77 xc:gray +noise Random -sampling-factor 2x2 -quality 100 "
       "-define jpeg:optimize-coding=true noise_q100.jpg",
       Expect::kSame},
      {"c444.jpg", Plasma(197, 129, "-sampling-factor 1x1 -quality 90", "c444.jpg"), Expect::kSame},
      {"grey.jpg", Plasma(197, 129, "-colorspace gray -quality 85", "grey.jpg"), Expect::kSame},
      {"standard_tables.jpg", Plasma(197, 129, k420 + " -define jpeg:optimize-coding=false", "standard_tables.jpg"),
       Expect::kSame},
      {"restart_each_mcu.jpg", Plasma(197, 129, k420, "rb.jpg") + Then("rb.jpg", "-restart 1B", "restart_each_mcu.jpg"),
       Expect::kSame},
      {"restart_rows.jpg", Plasma(197, 129, k420, "rr.jpg") + Then("rr.jpg", "-restart 2", "restart_rows.jpg"),
       Expect::kSame},
      {"grey_restart.jpg",
       Plasma(197, 129, "-colorspace gray", "gr.jpg") + Then("gr.jpg", "-restart 3B", "grey_restart.jpg"),
       Expect::kSame},
      {"optimized.jpg", Plasma(197, 129, k420, "op.jpg") + Then("op.jpg", "-optimize", "optimized.jpg"),
       Expect::kSame},
      // Colour at other fractions of the brightness's resolution, which
      // the library repeats at this scale.
      {"c422.jpg", Plasma(197, 129, "-sampling-factor 2x1", "c422.jpg"), Expect::kSame},
      {"c440.jpg", Plasma(197, 129, "-sampling-factor 1x2", "c440.jpg"), Expect::kSame},
      {"c411.jpg", Plasma(197, 129, "-sampling-factor 4x1", "c411.jpg"), Expect::kSame},
      {"c422_restarts.jpg", Plasma(197, 129, "-sampling-factor 2x1", "r422.jpg") +
                                Then("r422.jpg", "-restart 1B", "c422_restarts.jpg"),
       Expect::kSame},
      // Codings we do not read, and colour the library does not convert
      // from YCbCr.
      {"progressive.jpg", Plasma(197, 129, k420 + " -interlace JPEG", "progressive.jpg"), Expect::kLeft},
      {"arithmetic.jpg", Plasma(197, 129, k420, "ar.jpg") + Then("ar.jpg", "-arithmetic", "arithmetic.jpg"),
       Expect::kLeft},
      {"cmyk.jpg", Plasma(197, 129, "-colorspace cmyk", "cmyk.jpg"), Expect::kLeft},
      {"rgb.jpg", Plasma(197, 129, "", "rgb.ppm") + " && /usr/bin/cjpeg -rgb -outfile rgb.jpg rgb.ppm", Expect::kLeft},
  };
}

// Ours on file: whether it took it, and its rows.
bool Ours(const Bytes& file, Bytes* rows, std::string* why) {
  Library j;
  if (!ReadHeader(&j, file)) {
    *why = "libjpeg cannot read the header";
    return false;
  }
  picture::EighthScan scan;
  if (!picture::DescribeEighthScan(j.info, &scan)) {
    *why = "not described";
    return false;
  }
  Collected c;
  c.stride = size_t{j.info.output_width} * 4;
  if (!picture::DecodeJpegEighth(scan, Collect, &c)) {
    *why = "not decoded";
    return false;
  }
  EXPECT_EQ(c.rows.size(), c.stride * j.info.output_height) << "rows handed over";
  *rows = std::move(c.rows);
  return true;
}

bool Theirs(const Bytes& file, Bytes* rows) {
  Library j;
  return ReadHeader(&j, file) && LibraryRows(&j, rows);
}

std::string FirstDifference(const Bytes& expected, const Bytes& actual) {
  if (expected.size() != actual.size()) {
    return "sizes differ: " + std::to_string(expected.size()) + " and " + std::to_string(actual.size());
  }
  for (size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] != actual[i]) {
      return "byte " + std::to_string(i) + ": " + std::to_string(expected[i]) + " expected, " +
             std::to_string(actual[i]) + " made";
    }
  }
  return "";
}

class JpegEighthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!picture_test::HaveConvert()) GTEST_SKIP() << "ImageMagick's convert is missing: no pictures to compare";
  }
  Bytes Make(const Case& c) {
    std::string error;
    EXPECT_TRUE(picture_test::RunConvert(c.command, &error)) << error;
    Bytes bytes;
    EXPECT_TRUE(picture_test::ReadFileBytes(picture_test::WorkDir() + "/" + c.name, &bytes)) << c.name;
    return bytes;
  }
};

TEST_F(JpegEighthTest, TakesCleanBaselineFilesAndMakesTheLibrarysPixels) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Bytes file = Make(c);
    if (file.empty()) continue;
    Bytes ours, theirs;
    std::string why;
    const bool taken = Ours(file, &ours, &why);
    if (c.expect == Expect::kLeft) {
      EXPECT_FALSE(taken) << "a layout or coding we do not read was taken";
      continue;
    }
    ASSERT_TRUE(taken) << why;
    ASSERT_TRUE(Theirs(file, &theirs)) << "the library refuses the file";
    EXPECT_EQ(FirstDifference(theirs, ours), "");
  }
}

// Damage anywhere in the data: the file is left to the library, or (where
// the damage still decodes as clean data, as a changed bit may) made exactly
// as the library makes it. Never a picture that differs.
TEST_F(JpegEighthTest, DamagedFilesAreLeftOrMadeAsTheLibraryMakesThem) {
  Bytes base = Make({"damage.jpg", Plasma(197, 129, k420, "damage.jpg"), Expect::kSame});
  Bytes restart = Make({"damage_rst.jpg", Plasma(197, 129, k420, "drs.jpg") + Then("drs.jpg", "-restart 1B", "damage_rst.jpg"),
                        Expect::kSame});
  ASSERT_GT(base.size(), 1000u);
  ASSERT_GT(restart.size(), 1000u);
  struct Damage {
    std::string name;
    Bytes file;
    bool must_leave;
  };
  std::vector<Damage> damages;
  for (const Bytes* original : {&base, &restart}) {
    const std::string which = original == &base ? "plain " : "restarts ";
    const size_t n = original->size();
    for (size_t cut : {n - 1, n - 2, n - 3, n / 2, n * 9 / 10}) {
      damages.push_back({which + "cut to " + std::to_string(cut), Bytes(original->begin(), original->begin() + cut), true});
    }
    // A marker where data should be, a stray restart marker, and bytes
    // between the data and the end of the picture.
    Bytes marker = *original;
    marker[n * 3 / 4] = 0xFF;
    marker[n * 3 / 4 + 1] = 0xD9;
    damages.push_back({which + "end of image in the data", marker, true});
    Bytes stray = *original;
    stray.insert(stray.begin() + static_cast<std::ptrdiff_t>(n * 2 / 3), {0xFF, 0xD5});
    damages.push_back({which + "stray restart marker", stray, true});
    Bytes tail = *original;
    tail.insert(tail.end() - 2, {0x12, 0x34});
    damages.push_back({which + "bytes before the end marker", tail, true});
    Bytes after = *original;
    after.insert(after.end(), {0x00, 0xFF, 0xD8, 0x41});
    damages.push_back({which + "bytes after the end marker", after, false});
    for (size_t at = n / 5; at < n - 2; at += n / 7) {
      Bytes flipped = *original;
      flipped[at] ^= 0x10;
      damages.push_back({which + "bit flipped at " + std::to_string(at), flipped, false});
    }
  }
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    Bytes ours, theirs;
    std::string why;
    const bool taken = Ours(d.file, &ours, &why);
    if (d.must_leave) {
      EXPECT_FALSE(taken);
    }
    if (!taken) continue;
    ASSERT_TRUE(Theirs(d.file, &theirs)) << "taken although the library refuses it";
    EXPECT_EQ(FirstDifference(theirs, ours), "");
  }
}

}  // namespace
