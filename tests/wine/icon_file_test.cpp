// The icon files made for associations, on Wine's real file system and
// registry: where they go, how they are named and replaced, that only ours
// are ever deleted, and that Add and Remove write and take them away. Each
// made icon is read back by the system's own icon loader (LoadImageA) and
// drawn, as the shell would.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "association/association.h"
#include "association/icon_file.h"
#include "association/messages.h"
#include "support/registry_fixture.h"

namespace {

std::string Env(const char* name) {
  char value[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableA(name, value, MAX_PATH);
  return n > 0 && n < MAX_PATH ? value : "";
}

// What the user's environment names, as an independent source of the folders.
std::string MachineFolder() { return Env("ProgramData") + "\\TarnovaV1.0\\icons"; }
std::string UserFolder() { return Env("LOCALAPPDATA") + "\\TarnovaV1.0\\icons"; }

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A width x height 24-bit BMP of one colour.
std::vector<uint8_t> SolidBmp(int width, int height, COLORREF colour) {
  const size_t row = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
  std::vector<uint8_t> b(54 + row * height, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, static_cast<uint32_t>(b.size()));
  Put32(b, 10, 54);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(width));
  Put32(b, 22, static_cast<uint32_t>(height));
  b[26] = 1;   // planes
  b[28] = 24;  // bits per pixel
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      uint8_t* p = &b[54 + row * y + x * 3];
      p[0] = GetBValue(colour);
      p[1] = GetGValue(colour);
      p[2] = GetRValue(colour);
    }
  }
  return b;
}

// The colour at the centre of the icon file's size x size image as the
// system loads and draws it on grey; CLR_INVALID when it does not load.
COLORREF CentreOfIcon(const std::string& path, int size) {
  HICON icon = static_cast<HICON>(LoadImageA(nullptr, path.c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE));
  if (!icon) return CLR_INVALID;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = size;
  info.bmiHeader.biHeight = -size;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (int i = 0; i < size * size; ++i) static_cast<uint32_t*>(bits)[i] = 0x808080;
  DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  GdiFlush();
  const uint32_t pixel = static_cast<uint32_t*>(bits)[(size / 2) * size + size / 2];
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  DestroyIcon(icon);
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// Takes away whatever a test left in the icon folders, folders included.
void ClearFolder(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      SetFileAttributesA((folder + "\\" + name).c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA((folder + "\\" + name).c_str());
    } while (FindNextFileA(find, &found));
    FindClose(find);
  }
  RemoveDirectoryA(folder.c_str());
  const std::string program = folder.substr(0, folder.rfind('\\'));
  DeleteFileA(program.c_str());  // when a test made it a file
  RemoveDirectoryA(program.c_str());
}

class IconFileTest : public RegistryTest {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    pictures_ = std::string(temp) + "tarnova_icon_test";
    CreateDirectoryA(pictures_.c_str(), nullptr);
    ClearFolder(MachineFolder());
    ClearFolder(UserFolder());
  }
  void TearDown() override {
    ClearFolder(MachineFolder());
    ClearFolder(UserFolder());
    RegistryTest::TearDown();
  }
  std::string Picture(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = pictures_ + "\\" + name;
    WriteBytes(path, bytes);
    return path;
  }
  std::string Default(const std::string& key) { return ReadValue(HKEY_CLASSES_ROOT, key).AsText(); }

  std::string pictures_;
};

TEST_F(IconFileTest, FoldersAreWhereTheEnvironmentSays) {
  ASSERT_FALSE(Env("ProgramData").empty());
  ASSERT_FALSE(Env("LOCALAPPDATA").empty());
  std::string folder;
  ASSERT_TRUE(IconFolder(IconScope::kMachine, &folder));
  EXPECT_EQ(lstrcmpiA(folder.c_str(), MachineFolder().c_str()), 0) << folder;
  ASSERT_TRUE(IconFolder(IconScope::kUser, &folder));
  EXPECT_EQ(lstrcmpiA(folder.c_str(), UserFolder().c_str()), 0) << folder;
}

TEST_F(IconFileTest, APictureBecomesAnIconTheSystemLoads) {
  const std::string bmp = Picture("red.bmp", SolidBmp(40, 30, RGB(200, 30, 20)));
  for (IconScope scope : {IconScope::kMachine, IconScope::kUser}) {
    const std::string folder = scope == IconScope::kMachine ? MachineFolder() : UserFolder();
    std::string icon;
    ASSERT_TRUE(IconForType("Pic", bmp, scope, &icon));
    EXPECT_EQ(lstrcmpiA(icon.c_str(), (folder + "\\ext-pic.ico").c_str()), 0) << icon;
    EXPECT_TRUE(IsMadeIconFile(icon));
    EXPECT_FALSE(Exists(icon + ".part"));
    for (int size : {16, 32, 48, 256}) EXPECT_EQ(CentreOfIcon(icon, size), RGB(200, 30, 20)) << "size " << size;
  }
}

std::vector<uint8_t> CutShort(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

std::string Fixture(const std::string& name) {
  const char* source = std::getenv("TARNOVA_SOURCE_DIR");
  return std::string("Z:") + (source ? source : "") + "\\tests\\wine\\fixtures\\" + name;
}

TEST_F(IconFileTest, IconsCursorsAndNonPicturesStayAsTheyAre) {
  const std::string paths[] = {
      Fixture("ico_16x16.ico"),
      Fixture("cur_12x10.cur"),
      Picture("text.bmp", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}),
      Picture("cut.bmp", CutShort(SolidBmp(8, 8, 0), 60)),
      pictures_ + "\\missing.bmp",
      pictures_,  // a folder
  };
  for (const std::string& path : paths) {
    std::string icon = "untouched";
    EXPECT_TRUE(IconForType("keep", path, IconScope::kMachine, &icon)) << path;
    EXPECT_EQ(icon, path);
    EXPECT_FALSE(IsMadeIconFile(icon)) << path;
  }
  EXPECT_FALSE(Exists(MachineFolder())) << "no icon was made, so no folder either";
}

TEST_F(IconFileTest, OneFilePerExtensionReplacedWhole) {
  const std::string red = Picture("red.bmp", SolidBmp(4, 4, RGB(220, 0, 0)));
  const std::string blue = Picture("blue.bmp", SolidBmp(4, 4, RGB(0, 0, 220)));
  std::string lower, upper, other;
  ASSERT_TRUE(IconForType("abc", red, IconScope::kMachine, &lower));
  ASSERT_TRUE(IconForType("ABC", blue, IconScope::kMachine, &upper));
  EXPECT_EQ(upper, lower) << "the same key, so the same file, now blue";
  EXPECT_EQ(CentreOfIcon(upper, 32), RGB(0, 0, 220));
  ASSERT_TRUE(IconForType("abc_", red, IconScope::kMachine, &other));
  EXPECT_NE(other, lower);
  // A double-byte extension (文件) gets a name the file system takes.
  std::string chinese;
  ASSERT_TRUE(IconForType("\xCE\xC4\xBC\xFE", red, IconScope::kMachine, &chinese));
  EXPECT_TRUE(Exists(chinese)) << chinese;
  EXPECT_EQ(CentreOfIcon(chinese, 32), RGB(220, 0, 0));
  EXPECT_FALSE(Exists(lower + ".part"));
}

TEST_F(IconFileTest, OnlyOurFilesAreDeletedAndEmptyFoldersGo) {
  const std::string red = Picture("red.bmp", SolidBmp(4, 4, RGB(220, 0, 0)));
  std::string first, second;
  ASSERT_TRUE(IconForType("one", red, IconScope::kMachine, &first));
  ASSERT_TRUE(IconForType("two", red, IconScope::kMachine, &second));
  // Not ours: another name in our folder, our name in another folder.
  const std::string stranger = MachineFolder() + "\\notes.ico";
  WriteBytes(stranger, {1, 2, 3});
  const std::string elsewhere = Picture("ext-one.ico", {1, 2, 3});
  EXPECT_FALSE(IsMadeIconFile(stranger));
  EXPECT_FALSE(IsMadeIconFile(elsewhere));
  EXPECT_FALSE(IsMadeIconFile(MachineFolder() + "\\..\\ext-one.ico"));
  EXPECT_TRUE(DeleteMadeIconFile(stranger));
  EXPECT_TRUE(DeleteMadeIconFile(elsewhere));
  EXPECT_TRUE(Exists(stranger));
  EXPECT_TRUE(Exists(elsewhere));

  EXPECT_TRUE(DeleteMadeIconFile(first));
  EXPECT_FALSE(Exists(first));
  EXPECT_TRUE(Exists(second));
  EXPECT_TRUE(DeleteMadeIconFile(second));
  EXPECT_TRUE(Exists(MachineFolder())) << "it still holds a file that is not ours";
  DeleteFileA(stranger.c_str());
  ASSERT_TRUE(IconForType("one", red, IconScope::kMachine, &first));
  EXPECT_TRUE(DeleteMadeIconFile(first));
  EXPECT_FALSE(Exists(MachineFolder()));
  EXPECT_FALSE(Exists(MachineFolder().substr(0, MachineFolder().rfind('\\'))));
  EXPECT_TRUE(Exists(Env("ProgramData")));
  EXPECT_TRUE(DeleteMadeIconFile(first)) << "already gone is no failure";
}

TEST_F(IconFileTest, AFolderThatCannotBeWrittenFailsAndAddWritesNothing) {
  const std::string red = Picture("red.bmp", SolidBmp(4, 4, RGB(220, 0, 0)));
  // The program's folder taken by a file: neither it nor the icons folder
  // can be made, as on a disk or share the user may not write.
  const std::string program = MachineFolder().substr(0, MachineFolder().rfind('\\'));
  WriteBytes(program, {0});
  std::string icon = "untouched";
  EXPECT_FALSE(IconForType("blocked", red, IconScope::kMachine, &icon));
  EXPECT_EQ(icon, "untouched");

  const std::string ext = FreshExtension();
  EXPECT_EQ(AddAssociation(ext, "C:\\Tools\\view.exe", red), messages::kAddFailed);
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "." + ext));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ext + "file"));
  // An icon file the shell takes as it is needs no folder: Add goes ahead.
  EXPECT_EQ(AddAssociation(ext, "C:\\Tools\\view.exe", Fixture("ico_16x16.ico")), messages::kAddSucceeded);
  EXPECT_EQ(Default(ext + "file\\DefaultIcon"), Fixture("ico_16x16.ico"));
}

TEST_F(IconFileTest, AddNamesTheMadeIconAndRemoveTakesItAway) {
  const std::string red = Picture("red.bmp", SolidBmp(30, 20, RGB(220, 0, 0)));
  const std::string ext = FreshExtension();
  SetText(HKEY_CLASSES_ROOT, ext + "file\\DefaultIcon", "", "C:\\old.ico");
  ASSERT_EQ(AddAssociation(ext, "C:\\Tools\\view.exe", red), messages::kAddSucceeded);
  const std::string made = Default(ext + "file\\DefaultIcon");
  EXPECT_TRUE(IsMadeIconFile(made)) << made;
  EXPECT_EQ(CentreOfIcon(made, 32), RGB(220, 0, 0));

  // Adding again with an icon file: the made one is no longer named and goes.
  ASSERT_EQ(AddAssociation(ext, "C:\\Tools\\view.exe", Fixture("ico_16x16.ico")), messages::kAddSucceeded);
  EXPECT_EQ(Default(ext + "file\\DefaultIcon"), Fixture("ico_16x16.ico"));
  EXPECT_FALSE(Exists(made));

  ASSERT_EQ(AddAssociation(ext, "C:\\Tools\\view.exe", red), messages::kAddSucceeded);
  ASSERT_TRUE(Exists(made));
  ASSERT_EQ(RemoveAssociation(ext), messages::kRemoveSucceeded);
  EXPECT_EQ(Default(ext + "file\\DefaultIcon"), "C:\\old.ico") << "what was there before comes back";
  EXPECT_FALSE(Exists(made));
  EXPECT_FALSE(Exists(MachineFolder()));
}

TEST_F(IconFileTest, RemoveLeavesAFileItDidNotMakeForThisExtension) {
  // DefaultIcon names a file of our form that another folder holds.
  const std::string lookalike = Picture("ext-zz.ico", {1, 2, 3});
  const std::string ext = FreshExtension();
  // Its bytes are no icon: the box says the type will show the default icon.
  ASSERT_EQ(AddAssociation(ext, "C:\\Tools\\view.exe", lookalike),
            std::string(messages::kAddSucceeded) + "\n" + messages::IconNotShownNote(lookalike));
  ASSERT_EQ(RemoveAssociation(ext), messages::kRemoveSucceeded);
  EXPECT_TRUE(Exists(lookalike));

  // The icon made for one extension, picked as another's icon, stays with
  // the first when the second's association goes.
  const std::string first = FreshExtension(), second = FreshExtension();
  ASSERT_EQ(AddAssociation(first, "C:\\Tools\\view.exe", Picture("red.bmp", SolidBmp(4, 4, RGB(220, 0, 0)))),
               messages::kAddSucceeded);
  const std::string made = Default(first + "file\\DefaultIcon");
  ASSERT_TRUE(IsMadeIconFileOf(first, made));
  EXPECT_FALSE(IsMadeIconFileOf(second, made));
  ASSERT_EQ(AddAssociation(second, "C:\\Tools\\view.exe", made), messages::kAddSucceeded);
  EXPECT_EQ(Default(second + "file\\DefaultIcon"), made);
  ASSERT_EQ(RemoveAssociation(second), messages::kRemoveSucceeded);
  EXPECT_TRUE(Exists(made));
  ASSERT_EQ(RemoveAssociation(first), messages::kRemoveSucceeded);
  EXPECT_FALSE(Exists(made));
}

}  // namespace
