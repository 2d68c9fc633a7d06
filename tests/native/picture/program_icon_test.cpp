// Icons read from programs as data: tiny programs built here by MinGW (the
// resource compiler puts an ImageMagick icon file in as an icon group),
// whose group must come back as that very icon file's images, and files
// that are no program or have no icons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "picture/byte_order.h"
#include "picture/icon_directory.h"
#include "picture/program_icon.h"
#include "picture/recognize.h"
#include "picture_test_support.h"

namespace {

using picture_test::Bytes;

constexpr const char* kCompiler = "/usr/bin/x86_64-w64-mingw32-gcc";
constexpr const char* kResourceCompiler = "/usr/bin/x86_64-w64-mingw32-windres";

bool Shell(const std::string& command) {
  return std::system(("cd '" + picture_test::WorkDir() + "' && { " + command + "; } >/dev/null 2>&1").c_str()) == 0;
}

// A program with no code to speak of; with `icon`, that icon file as its
// icon group 1.
bool BuildProgram(const std::string& name, const std::string& icon) {
  std::string objects = "empty_main.c";
  if (!Shell("printf 'void start(void){}\\n' > empty_main.c")) return false;
  if (!icon.empty()) {
    if (!Shell("printf '1 ICON \"" + icon + "\"\\n' > " + name + ".rc") ||
        !Shell(std::string(kResourceCompiler) + " " + name + ".rc -O coff -o " + name + ".res.o")) {
      return false;
    }
    objects += " " + name + ".res.o";
  }
  return Shell(std::string(kCompiler) + " -Os -s -nostdlib -e start -mwindows -o " + name + " " + objects);
}

TEST(ProgramIcon, FirstGroupComesBackAsTheIconFile) {
  if (!picture_test::HaveConvert() || !Shell(std::string("test -x ") + kCompiler)) {
    GTEST_SKIP() << "ImageMagick or MinGW is missing";
  }
  std::string error;
  // 16, 32 and 48 as bitmaps, 256 as PNG.
  ASSERT_TRUE(picture_test::RunConvert(
      "-size 64x64 xc:'#C01020' -define icon:auto-resize=16,32,48,256 group.ico", &error))
      << error;
  ASSERT_TRUE(BuildProgram("with_icon.exe", "group.ico"));
  ASSERT_TRUE(BuildProgram("without_icon.exe", ""));
  Bytes icon, program, bare;
  ASSERT_TRUE(picture_test::ReadFileBytes(picture_test::WorkDir() + "/group.ico", &icon));
  ASSERT_TRUE(picture_test::ReadFileBytes(picture_test::WorkDir() + "/with_icon.exe", &program));
  ASSERT_TRUE(picture_test::ReadFileBytes(picture_test::WorkDir() + "/without_icon.exe", &bare));

  ASSERT_EQ(picture::RecognizePicture(program.data(), program.size()), picture::PictureKind::kProgram);
  Bytes made;
  ASSERT_TRUE(picture::IconFileFromProgram(program.data(), program.size(), &made));
  // Same count, and each image byte for byte with its size and depth.
  ASSERT_EQ(picture::ReadU16Le(&made[4]), picture::ReadU16Le(&icon[4]));
  for (size_t i = 0; i < picture::ReadU16Le(&icon[4]); ++i) {
    SCOPED_TRACE("image " + std::to_string(i));
    const uint8_t* theirs = &icon[6 + 16 * i];
    const uint8_t* ours = &made[6 + 16 * i];
    EXPECT_EQ(Bytes(ours, ours + 12), Bytes(theirs, theirs + 12));
    const size_t size = picture::ReadU32Le(theirs + 8);
    EXPECT_EQ(Bytes(&made[picture::ReadU32Le(ours + 12)], &made[picture::ReadU32Le(ours + 12)] + size),
              Bytes(&icon[picture::ReadU32Le(theirs + 12)], &icon[picture::ReadU32Le(theirs + 12)] + size));
  }
  // The preview's choice: the 256 PNG, the only one that covers its box.
  picture::IconImage chosen;
  ASSERT_TRUE(picture::ChooseIconImage(made.data(), made.size(), 54, 46, &chosen));
  EXPECT_TRUE(chosen.is_png);
  EXPECT_EQ(chosen.width, 256);

  struct NoIcon {
    const char* name;
    Bytes file;
  } none[] = {
      {"program without icons", bare},
      {"no MZ", Bytes(program.begin() + 2, program.end())},
      {"MZ and nothing", Bytes{'M', 'Z'}},
      {"PE header offset past the end", [&] {
         Bytes b = program;
         b[0x3C] = 0xFF, b[0x3D] = 0xFF, b[0x3E] = 0xFF, b[0x3F] = 0x7F;
         return b;
       }()},
  };
  for (const NoIcon& c : none) {
    SCOPED_TRACE(c.name);
    const Bytes file = c.file;  // exact heap copy
    EXPECT_FALSE(picture::IconFileFromProgram(file.data(), file.size(), &made));
    EXPECT_TRUE(made.empty());
  }
  // Cut anywhere, the program gives a whole icon file or none.
  for (size_t cut = 0; cut < program.size(); cut += 97) {
    const Bytes part(program.begin(), program.begin() + static_cast<std::ptrdiff_t>(cut));
    if (picture::IconFileFromProgram(part.data(), part.size(), &made)) {
      picture::IconImage image;
      EXPECT_TRUE(picture::ChooseIconImage(made.data(), made.size(), 54, 46, &image)) << "cut at " << cut;
    }
  }
}

}  // namespace
