// The icon files made for associations, on Wine's real file system and
// registry: where they go, that a new picture gets a new file and the old
// one goes, that only what Add made (by its record and its bytes, never by
// its name) is ever deleted, and that nothing is written or deleted through
// a link or in a folder someone else put in place. Each made icon is read
// back by the system's own icon loader (LoadImageA) and drawn, as the shell
// would.
//
// What Wine cannot show: it keeps no ACLs on files (every file and folder
// reads as owned by the one user, with a DACL made from the Unix mode), so
// neither the protected DACL given to the machine's icon folders nor the
// refusal of a folder owned by another user can be seen here; the owner
// rule is the one FolderIsSafe decides, checked below as a table. Wine
// reports a link to a folder as a reparse point only through its path's
// attributes, and a link to a file not at all (it opens what the link
// names): the links below are Unix symbolic links, which a Windows junction
// or symbolic link stands for. Explorer's icon cache does not exist here.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "association/association.h"
#include "association/icon_file_name.h"
#include "association/icon_folder.h"
#include "association/messages.h"
#include "support/machine_closed.h"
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

// The Unix path of a Windows path, through Wine's own export.
std::string UnixPath(const std::string& path) {
  using ToUnix = char*(CDECL*)(LPCWSTR);
  static const auto toUnix = reinterpret_cast<ToUnix>(
      reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return "";
  char* unix = toUnix(Wide(path).c_str());
  std::string result = unix ? unix : "";
  HeapFree(GetProcessHeap(), 0, unix);
  return result;
}

// Waits until done() holds, for a generous while: what a Unix program does
// is seen by its effect (Wine's handle of it may be signalled before it ends).
bool Await(const std::function<bool()>& done) {
  for (int i = 0; i < 3000 && !done(); ++i) Sleep(10);
  return done();
}

// Starts a Unix program (Wine starts ELF programs too).
void RunUnix(const std::string& program, const std::string& arguments) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::string line = program + " " + arguments;
  if (!CreateProcessA(("Z:" + program).c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process)) {
    return;
  }
  WaitForSingleObject(process.hProcess, 30000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

// A Unix symbolic link at link to target, as a user would plant a junction
// or a symbolic link on Windows.
bool PlantLink(const std::string& target, const std::string& link) {
  const std::string folder = link.substr(0, link.rfind('\\'));
  const std::string unixLink = UnixPath(folder) + "/" + link.substr(link.rfind('\\') + 1);
  RunUnix("/bin/ln", "-sfn \"" + UnixPath(target) + "\" \"" + unixLink + "\"");
  return Await([&] {
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(link.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return true;
  });
}

// Takes away whatever a test left in the icon folders, folders and links
// included (never what a link names).
void RemoveTree(const std::string& path) {
  WIN32_FIND_DATAA found;
  auto gone = [&] {
    HANDLE find = FindFirstFileA(path.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return true;
    FindClose(find);
    return false;
  };
  if (gone()) return;
  RunUnix("/bin/rm", "-rf \"" + UnixPath(path) + "\"");
  EXPECT_TRUE(Await(gone)) << path;
}
void ClearFolder(const std::string& folder) { RemoveTree(folder.substr(0, folder.rfind('\\'))); }

class IconFileTest : public RegistryTest {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    pictures_ = std::string(temp) + "tarnova_icon_test";
    RemoveTree(pictures_ + "\\x");
    CreateDirectoryA(pictures_.c_str(), nullptr);
    ClearFolder(MachineFolder());
    ClearFolder(UserFolder());
    red_ = Picture("red.bmp", SolidBmp(30, 20, RGB(220, 0, 0)));
    blue_ = Picture("blue.bmp", SolidBmp(30, 20, RGB(0, 0, 220)));
  }
  void TearDown() override {
    ClearFolder(MachineFolder());
    ClearFolder(UserFolder());
    RemoveTree(pictures_ + "\\x");
    RegistryTest::TearDown();
  }
  std::string Picture(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = pictures_ + "\\" + name;
    WriteBytes(path, bytes);
    return path;
  }
  std::string Default(const std::string& key) { return ReadValue(HKEY_CLASSES_ROOT, key).AsText(); }
  std::string Icon(const std::string& ext) { return Default(ext + "file\\DefaultIcon"); }
  static std::string Name(const std::string& path) { return path.substr(path.rfind('\\') + 1); }
  std::string Add(const std::string& ext, const std::string& icon) {
    return AddAssociation(ext, "C:\\Tools\\view.exe", icon);
  }
  // The made files in the machine's folder, by name.
  std::vector<std::string> MadeFiles() {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((MachineFolder() + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
      if (found.cFileName[0] != '.') names.push_back(found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return names;
  }

  std::string pictures_, red_, blue_;
};

TEST_F(IconFileTest, FoldersAreWhereTheEnvironmentSays) {
  ASSERT_FALSE(Env("ProgramData").empty());
  ASSERT_FALSE(Env("LOCALAPPDATA").empty());
  std::wstring folder;
  ASSERT_TRUE(IconFolderPath(IconScope::kMachine, &folder));
  EXPECT_EQ(lstrcmpiW(folder.c_str(), Wide(MachineFolder()).c_str()), 0) << Utf8(folder);
  ASSERT_TRUE(IconFolderPath(IconScope::kUser, &folder));
  EXPECT_EQ(lstrcmpiW(folder.c_str(), Wide(UserFolder()).c_str()), 0) << Utf8(folder);
}

TEST_F(IconFileTest, APictureBecomesAnIconTheSystemLoadsInItsScopesFolder) {
  for (bool perUser : {false, true}) {
    SCOPED_TRACE(perUser ? "per user" : "machine");
    const std::string ext = FreshExtension();
    CleanupPerUser(ext);
    std::string icon;
    if (perUser) {
      MachineClassesClosedScope closed;
      ASSERT_EQ(Add(ext, red_), std::string(messages::kAddSucceeded) + "\n" + messages::kPerUserNote);
      icon = ReadValue(HKEY_CURRENT_USER, "Software\\Classes\\" + ext + "file\\DefaultIcon").AsText();
    } else {
      ASSERT_EQ(Add(ext, red_), messages::kAddSucceeded);
      icon = Icon(ext);
    }
    const std::string folder = perUser ? UserFolder() : MachineFolder();
    EXPECT_EQ(lstrcmpiA(icon.substr(0, icon.rfind('\\')).c_str(), folder.c_str()), 0) << icon;
    EXPECT_TRUE(IsIconFileName(Name(icon))) << icon;
    EXPECT_EQ(Name(icon).rfind("ext-" + ext + "-", 0), 0u) << icon;
    EXPECT_FALSE(Exists(icon + ".part"));
    for (int size : {16, 32, 48, 256}) EXPECT_EQ(CentreOfIcon(icon, size), RGB(220, 0, 0)) << "size " << size;
    ASSERT_EQ(RemoveAssociation(ext), messages::kRemoveSucceeded);
    EXPECT_FALSE(Exists(icon));
    EXPECT_FALSE(Exists(folder)) << "the emptied folders go";
    EXPECT_FALSE(Exists(folder.substr(0, folder.rfind('\\'))));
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

TEST_F(IconFileTest, IconsCursorsAndNonPicturesAreNamedAsTheyAre) {
  const std::string paths[] = {
      Fixture("ico_16x16.ico"),
      Fixture("cur_12x10.cur"),
      Picture("text.bmp", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'}),
      Picture("cut.bmp", CutShort(SolidBmp(8, 8, 0), 60)),
      pictures_ + "\\missing.bmp",
  };
  const std::string ext = FreshExtension();
  for (const std::string& path : paths) {
    // The icon and the cursor show; for the others the box says the type
    // will show the default icon.
    const bool shown = path == paths[0] || path == paths[1];
    ASSERT_EQ(Add(ext, path), std::string(messages::kAddSucceeded) +
                                  (shown ? std::string() : "\n" + messages::IconNotShownNote(path)))
        << path;
    EXPECT_EQ(Icon(ext), path);
  }
  EXPECT_FALSE(Exists(MachineFolder())) << "no icon was made, so no folder either";
}

TEST_F(IconFileTest, ANewPictureGetsANewFileAndTheOldOneGoes) {
  const std::string ext = FreshExtension();
  SetText(HKEY_CLASSES_ROOT, ext + "file\\DefaultIcon", "", "C:\\old.ico");
  ASSERT_EQ(Add(ext, red_), messages::kAddSucceeded);
  const std::string red = Icon(ext);
  ASSERT_EQ(Add(ext, blue_), messages::kAddSucceeded);
  const std::string blue = Icon(ext);
  EXPECT_NE(lstrcmpiA(red.c_str(), blue.c_str()), 0) << "the shell would keep the cached picture of " << red;
  EXPECT_FALSE(Exists(red));
  EXPECT_EQ(CentreOfIcon(blue, 32), RGB(0, 0, 220));
  // The same picture again: the same file, still ours.
  ASSERT_EQ(Add(ext, blue_), messages::kAddSucceeded);
  EXPECT_EQ(Icon(ext), blue);
  EXPECT_EQ(MadeFiles().size(), 1u);
  // An icon file named as it is: the made one is no longer named and goes.
  ASSERT_EQ(Add(ext, Fixture("ico_16x16.ico")), messages::kAddSucceeded);
  EXPECT_FALSE(Exists(blue));
  ASSERT_EQ(Add(ext, red_), messages::kAddSucceeded);
  ASSERT_EQ(RemoveAssociation(ext), messages::kRemoveSucceeded);
  EXPECT_EQ(Icon(ext), "C:\\old.ico") << "what was there before comes back";
  EXPECT_FALSE(Exists(MachineFolder()));
}

TEST_F(IconFileTest, TheFolderRuleTrustsOnlyPlainFoldersOfTrustedOwners) {
  const DWORD folder = FILE_ATTRIBUTE_DIRECTORY, link = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  const struct {
    DWORD path, handle;
    bool ownerTrusted, safe;
  } cases[] = {
      {folder, folder, true, true},
      {folder, folder, false, false},  // a folder a standard user made
      {link, folder, true, false},     // Wine: the link shows in the path's attributes only
      {folder, link, true, false},     // Windows: in the opened handle's too
      {FILE_ATTRIBUTE_ARCHIVE, FILE_ATTRIBUTE_ARCHIVE, true, false},  // a file
  };
  for (const auto& c : cases) EXPECT_EQ(FolderIsSafe(c.path, c.handle, c.ownerTrusted), c.safe) << c.path << " " << c.handle;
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
}

// ---- What others put in and around the icon folder ---------------------------

// Each case plants something, then runs Add and Remove with a picture:
// nothing outside what the program made is written or deleted, and each
// action's message says what happened.
TEST_F(IconFileTest, NothingOutsideWhatAddMadeIsWrittenOrDeleted) {
  const std::vector<uint8_t> theirs = {'t', 'h', 'e', 'i', 'r', 's'};
  const std::string victim = pictures_ + "\\x\\victim.ico";
  const std::string outside = pictures_ + "\\x\\outside";
  // What Add names for the red picture, learnt from a first run.
  std::string made;
  {
    const std::string ext = FreshExtension();
    ASSERT_EQ(Add(ext, red_), messages::kAddSucceeded);
    made = Name(Icon(ext));
    ASSERT_EQ(RemoveAssociation(ext), messages::kRemoveSucceeded);
  }
  // All cases use one extension's name: made names hold the extension.
  const std::string ext = made.substr(4, made.find('-', 4) - 4);
  const std::string at = MachineFolder() + "\\" + made;
  const std::string unsafe = "unsafe";  // Add fails naming the folder
  const struct {
    const char* what;
    std::function<void()> plant;
    std::string addMessage;  // empty: success
    std::function<void()> check;
  } cases[] = {
      {"another's file at the made name", [&] { WriteBytes(at, theirs); }, "",
       [&] { EXPECT_NE(Name(Icon(ext)), made); }},
      {"a link to a file at the temporary name", [&] { ASSERT_TRUE(PlantLink(victim, at + ".part")); }, "",
       [&] { EXPECT_EQ(Name(Icon(ext)), made); }},
      {"a link to a file at the made name", [&] { ASSERT_TRUE(PlantLink(victim, at)); }, "",
       [&] { EXPECT_NE(Name(Icon(ext)), made); }},
      {"the icons folder is a link",
       [&] {
         CreateDirectoryA(MachineFolder().substr(0, MachineFolder().rfind('\\')).c_str(), nullptr);
         ASSERT_TRUE(PlantLink(outside, MachineFolder()));
       },
       unsafe, [] {}},
      {"the program's folder is a link",
       [&] { ASSERT_TRUE(PlantLink(outside, MachineFolder().substr(0, MachineFolder().rfind('\\')))); }, unsafe,
       [] {}},
      {"the program's folder is a file",
       [&] { WriteBytes(MachineFolder().substr(0, MachineFolder().rfind('\\')), theirs); }, unsafe, [] {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ClearFolder(MachineFolder());
    RemoveTree(pictures_ + "\\x");
    CreateDirectoryA((pictures_ + "\\x").c_str(), nullptr);
    CreateDirectoryA(outside.c_str(), nullptr);
    WriteBytes(victim, theirs);
    if (c.addMessage.empty()) {
      CreateDirectoryA(MachineFolder().substr(0, MachineFolder().rfind('\\')).c_str(), nullptr);
      CreateDirectoryA(MachineFolder().c_str(), nullptr);
    }
    c.plant();
    const std::string message = Add(ext, red_);
    if (c.addMessage.empty()) {
      EXPECT_EQ(message, messages::kAddSucceeded);
      EXPECT_EQ(CentreOfIcon(Icon(ext), 32), RGB(220, 0, 0));
      c.check();
    } else {
      EXPECT_EQ(message.rfind("文件关联失败", 0), 0u) << message;
      EXPECT_NE(message.find(c.what == std::string("the icons folder is a link")
                                 ? MachineFolder()
                                 : MachineFolder().substr(0, MachineFolder().rfind('\\'))),
                std::string::npos)
          << "the message names the folder: " << message;
      EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "." + ext)) << "the registry is as before";
      EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ext + "file"));
    }
    // After a failed Add nothing of ours is left to remove.
    EXPECT_EQ(RemoveAssociation(ext),
              c.addMessage.empty() ? std::string(messages::kRemoveSucceeded) : messages::NothingOfOursNote(ext));
    // What was theirs is as it was, through every link.
    std::ifstream in(victim, std::ios::binary);
    EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), theirs);
    EXPECT_EQ(GetFileAttributesA((outside + "\\" + made).c_str()), INVALID_FILE_ATTRIBUTES);
    if (c.what == std::string("another's file at the made name")) {
      std::ifstream again(at, std::ios::binary);
      EXPECT_EQ(std::vector<uint8_t>(std::istreambuf_iterator<char>(again), {}), theirs);
    }
  }
}

TEST_F(IconFileTest, RemoveDeletesWhatAddMadeAndOnlyThat) {
  // A read-only made file is still ours.
  {
    const std::string ext = FreshExtension();
    ASSERT_EQ(Add(ext, red_), messages::kAddSucceeded);
    const std::string made = Icon(ext);
    ASSERT_TRUE(SetFileAttributesA(made.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(RemoveAssociation(ext), messages::kRemoveSucceeded);
    EXPECT_FALSE(Exists(made));
  }
  // Another program has named another icon since: the made file, named by
  // nothing now, goes all the same, and their value stays.
  {
    const std::string ext = FreshExtension();
    ASSERT_EQ(Add(ext, red_), messages::kAddSucceeded);
    const std::string made = Icon(ext);
    SetText(HKEY_CLASSES_ROOT, ext + "file\\DefaultIcon", "", "C:\\Other\\other.ico");
    EXPECT_EQ(RemoveAssociation(ext), messages::kRemoveSucceeded);
    EXPECT_FALSE(Exists(made));
    EXPECT_EQ(Icon(ext), "C:\\Other\\other.ico");
  }
  // A made file someone has written over since is theirs now.
  {
    const std::string ext = FreshExtension();
    ASSERT_EQ(Add(ext, red_), messages::kAddSucceeded);
    const std::string made = Icon(ext);
    WriteBytes(made, {1, 2, 3});
    EXPECT_EQ(RemoveAssociation(ext), messages::kRemoveSucceeded);
    EXPECT_TRUE(Exists(made));
    DeleteFileA(made.c_str());
  }
  // One key, two spellings (Greek alpha, lower and upper case): one file.
  {
    const std::string lower = "\xA6\xC1zq", upper = "\xA6\xA1zq";  // αzq, Αzq
    Cleanup(HKEY_CLASSES_ROOT, "." + lower);
    Cleanup(HKEY_CLASSES_ROOT, lower + "file");
    ASSERT_EQ(Add(lower, red_), messages::kAddSucceeded);
    const std::string first = Icon(lower);
    ASSERT_EQ(Add(upper, blue_), messages::kAddSucceeded);
    EXPECT_FALSE(Exists(first));
    ASSERT_EQ(Add(upper, red_), messages::kAddSucceeded);
    EXPECT_EQ(Icon(upper), first) << "both spellings name one file";
    EXPECT_EQ(MadeFiles().size(), 1u);
    EXPECT_EQ(RemoveAssociation(upper), messages::kRemoveSucceeded);
    EXPECT_TRUE(MadeFiles().empty());
  }
  // One extension's made file, picked as another's icon: it stays while
  // the other type names it.
  {
    const std::string first = FreshExtension(), second = FreshExtension();
    ASSERT_EQ(Add(first, red_), messages::kAddSucceeded);
    const std::string made = Icon(first);
    ASSERT_EQ(Add(second, made), messages::kAddSucceeded);
    EXPECT_EQ(Icon(second), made);
    ASSERT_EQ(RemoveAssociation(first), messages::kRemoveSucceeded);
    EXPECT_TRUE(Exists(made)) << "the other type still shows it";
    ASSERT_EQ(RemoveAssociation(second), messages::kRemoveSucceeded);
    EXPECT_TRUE(Exists(made)) << "never a file the second Add did not make";
    DeleteFileA(made.c_str());
  }
  // A file of ours that cannot go (open elsewhere without leave to delete)
  // makes Remove fail; the retry finishes.
  {
    const std::string ext = FreshExtension();
    ASSERT_EQ(Add(ext, red_), messages::kAddSucceeded);
    const std::string made = Icon(ext);
    HANDLE held = CreateFileA(made.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(RemoveAssociation(ext), messages::kRemoveFailed);
    EXPECT_TRUE(Exists(made));
    CloseHandle(held);
    EXPECT_EQ(RemoveAssociation(ext), messages::kRemoveSucceeded);
    EXPECT_FALSE(Exists(made));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ext + "file"));
  }
}

// ---- A profile path outside code page 936 ------------------------------------

// Local AppData moved, as Windows' own setting says, to a profile path
// whose characters code page 936 lacks (ü, 한): the ANSI folder call gives
// "?" for them. The per-user icon is made there and DefaultIcon names it,
// read back through the wide calls.
class ProfilePathTest : public IconFileTest {
 protected:
  static constexpr wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
  void SetUp() override {
    IconFileTest::SetUp();
    saved_ = ReadWide(HKEY_CURRENT_USER, kShellFolders, L"Local AppData");
    for (const std::wstring& folder : Profile()) CreateDirectoryW(folder.c_str(), nullptr);
    SetWide(HKEY_CURRENT_USER, kShellFolders, L"Local AppData", REG_EXPAND_SZ, WideSz(base_));
  }
  void TearDown() override {
    if (saved_.valueExists) {
      SetWide(HKEY_CURRENT_USER, kShellFolders, L"Local AppData", saved_.type,
              std::string(saved_.bytes.begin(), saved_.bytes.end()));
    } else {
      RegDeleteKeyValueW(HKEY_CURRENT_USER, kShellFolders, L"Local AppData");
    }
    // What Remove left of the planted profile: its empty folders.
    const std::vector<std::wstring> folders = Profile();
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) RemoveDirectoryW(folder->c_str());
    IconFileTest::TearDown();
  }
  // The profile's folders, the outermost first.
  std::vector<std::wstring> Profile() const {
    const std::wstring user = base_.substr(0, base_.rfind(L"\\AppData"));
    return {user, user + L"\\AppData", base_};
  }

  const std::wstring base_ = L"C:\\users\\J\u00FCrgen\uD55C\\AppData\\Local";
  RegistryValue saved_;
};

TEST_F(ProfilePathTest, APerUserIconIsMadeInAProfileOutsideTheCodePage) {
  char ansi[MAX_PATH] = {};
  ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, ansi)));
  ASSERT_NE(std::string(ansi).find('?'), std::string::npos) << "the ANSI call was expected to lose characters: " << ansi;
  std::wstring folder;
  ASSERT_TRUE(IconFolderPath(IconScope::kUser, &folder));
  EXPECT_EQ(folder, base_ + L"\\TarnovaV1.0\\icons");

  const std::string ext = FreshExtension();
  CleanupPerUser(ext);
  {
    MachineClassesClosedScope closed;
    ASSERT_EQ(Add(ext, red_), std::string(messages::kAddSucceeded) + "\n" + messages::kPerUserNote);
  }
  const RegistryValue icon = ReadWide(HKEY_CURRENT_USER, Wide("Software\\Classes\\" + ext + "file\\DefaultIcon"));
  ASSERT_TRUE(icon.valueExists);
  EXPECT_EQ(icon.type, static_cast<DWORD>(REG_SZ));
  const std::wstring path(reinterpret_cast<const wchar_t*>(icon.bytes.data()));
  EXPECT_EQ(path.substr(0, path.rfind(L'\\')), folder) << Utf8(path);
  EXPECT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << Utf8(path);
  HICON loaded = static_cast<HICON>(LoadImageW(nullptr, path.c_str(), IMAGE_ICON, 32, 32, LR_LOADFROMFILE));
  EXPECT_NE(loaded, nullptr) << "the system's loader reads the made file";
  if (loaded) DestroyIcon(loaded);
  ASSERT_EQ(RemoveAssociation(ext), messages::kRemoveSucceeded);
  EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesW(folder.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
