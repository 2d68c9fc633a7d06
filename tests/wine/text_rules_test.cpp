// The pure text rules checked against Windows itself: the code page table
// against the system's own conversion, the key path limits against the real
// registry, and the longest extension the check lets through against a real
// Add.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "association/association.h"
#include "association/association_rules.h"
#include "association/messages.h"
#include "cli/arguments.h"
#include "cli/utf8_text.h"
#include "support/notification_counter.h"
#include "support/registry_fixture.h"
#include "text/ansi_text.h"

#include <shellapi.h>

namespace {

std::string Repeated(const std::string& unit, size_t times) {
  std::string s;
  for (size_t i = 0; i < times; ++i) s += unit;
  return s;
}

std::wstring Wide(const std::string& ansi) {
  int n = MultiByteToWideChar(936, 0, ansi.data(), int(ansi.size()), nullptr, 0);
  std::wstring w(n, L'\0');
  MultiByteToWideChar(936, 0, ansi.data(), int(ansi.size()), &w[0], n);
  return w;
}

// Converts a byte pair strictly: true when it is one character.
bool IsOneCharacter(unsigned char lead, unsigned char trail) {
  const char pair[2] = {char(lead), char(trail)};
  WCHAR out[2];
  return MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, pair, 2, out, 2) == 1;
}

TEST(CodePage936, LeadBytesAreTheSystems) {
  ASSERT_EQ(GetACP(), 936u);
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(text::IsLeadByte(b), bool(IsDBCSLeadByteEx(936, BYTE(b)))) << "byte " << b;
  }
}

TEST(CodePage936, TrailBytesAreThoseThatMakeACharacter) {
  for (int t = 0; t < 256; ++t) {
    bool some = false;
    for (int b = 0x81; b <= 0xFE && !some; ++b) some = IsOneCharacter(b, t);
    EXPECT_EQ(text::IsTrailByte(t), some) << "byte " << t;
  }
}

TEST(CodePage936, Utf16LengthIsTheSystemsCount) {
  const std::string texts[] = {"txt", "\xCE\xC4\xBC\xFE", "a\x80" "b", "\x95\x5C" "x", "\x81\x40\xFE\xFE",
                               Repeated("\xCE\xC4", 237)};
  for (const std::string& s : texts) {
    EXPECT_EQ(text::Utf16Length(s), Wide(s).size()) << s;
  }
  // 0x80 is the euro sign. Windows maps 0xFF to U+F8F5; Wine 8 has no
  // character for it, so it is not checked here.
  EXPECT_EQ(Wide("\x80"), L"\x20AC");
}

// Key paths the rule accepts can be created through the ANSI calls, the
// others cannot. Each path's first name begins with a name of this test run.
class KeyPathLimits : public RegistryTest {
 protected:
  // A key path of names of the given lengths in UTF-16 units, each name made
  // of `unit`, the first starting with a fresh name.
  std::string PathOf(const std::vector<size_t>& lengths, const std::string& unit = "k") {
    std::string first = "tnvlen" + std::to_string(GetCurrentProcessId()) + "x" + std::to_string(next_++);
    Cleanup(HKEY_CLASSES_ROOT, first);
    std::string path = first + Repeated(unit, lengths[0] - first.size());
    Cleanup(HKEY_CLASSES_ROOT, path);
    for (size_t i = 1; i < lengths.size(); ++i) path += "\\" + Repeated(unit, lengths[i]);
    return path;
  }
  static LONG Create(const std::string& path) {
    HKEY key = nullptr;
    LONG status = RegCreateKeyA(HKEY_CLASSES_ROOT, path.c_str(), &key);
    if (status == ERROR_SUCCESS) RegCloseKey(key);
    return status;
  }

 private:
  int next_ = 0;
};

TEST_F(KeyPathLimits, TheRuleRefusesExactlyWhatCannotBeCreated) {
  struct Case { std::vector<size_t> lengths; std::string unit; } cases[] = {
      {{255}, "k"},
      {{250, 9}, "k"},    // 260 units in all
      {{250, 10}, "k"},   // 261
      {{100, 100, 58}, "k"},  // 260
      {{100, 100, 59}, "k"},  // 261
      {{30, 229}, "\xCE\xC4"},  // 260 units, 489 bytes
      {{30, 230}, "\xCE\xC4"},
      {{40, 200}, "\xCE\xC4"},
  };
  for (const Case& c : cases) {
    std::string path = PathOf(c.lengths, c.unit);
    LONG status = Create(path);
    EXPECT_EQ(status == ERROR_SUCCESS, KeyPathFits(path))
        << path.size() << " bytes, " << text::Utf16Length(path) << " units: status " << status;
  }
}

TEST_F(KeyPathLimits, OneNameLongerThan255) {
  // Windows documents 255 units as the longest key name, and the rule
  // follows it. Wine 8 also creates a name of 256 and refuses 257
  // (ERROR_INVALID_PARAMETER).
  EXPECT_TRUE(KeyPathFits(Repeated("k", 255)));
  EXPECT_FALSE(KeyPathFits(Repeated("k", 256)));
  EXPECT_EQ(Create(PathOf({257})), ERROR_INVALID_PARAMETER);
}

// The longest extension the check lets through makes a whole association;
// one character more is refused before anything is written.
class LongestExtension : public RegistryTest {
 protected:
  std::string ExtensionOf(size_t units, const std::string& unit) {
    std::string ext = FreshExtension();
    ext += Repeated(unit, units - ext.size());
    Cleanup(HKEY_CLASSES_ROOT, "." + ext);
    Cleanup(HKEY_CLASSES_ROOT, ext + "file");
    return ext;
  }
  // The command as the wide API reads it back.
  static std::wstring Command(const std::string& ext) {
    std::wstring key = Wide(ext + "file\\shell\\open\\command");
    WCHAR value[512] = {};
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
      return L"(none)";
    return value;
  }
};

TEST_F(LongestExtension, AddWritesTheLongestAndRefusesOneMore) {
  for (const std::string unit : {"a", "\xCE\xC4"}) {
    std::string longest = ExtensionOf(237, unit);
    EXPECT_EQ(AddAssociation(longest, "C:\\Tools\\view.exe", "C:\\Icons\\t.ico"), messages::kAddSucceeded);
    EXPECT_EQ(Command(longest), L"C:\\Tools\\view.exe  \"%1\"");
    EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, "." + longest).AsText(), longest + "file");

    std::string tooLong = ExtensionOf(238, unit);
    NotificationCounter notifications;
    EXPECT_EQ(AddAssociation(tooLong, "C:\\Tools\\view.exe", "C:\\Icons\\t.ico"),
                 messages::kExtensionTooLong);
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "." + tooLong));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, tooLong + "file"));
    EXPECT_EQ(notifications.count(), 0) << "a refusal changes nothing";
  }
}

// Before, 0x80 counted as a lead byte and took the backslash after it, so
// this extension made the keys ".\x80\evil" and "\x80\evilfile".
TEST_F(LongestExtension, EuroSignBeforeABackslashIsRefused) {
  std::string ext = FreshExtension() + "\x80\\evil";
  Cleanup(HKEY_CLASSES_ROOT, "." + ext.substr(0, ext.find('\\')));
  Cleanup(HKEY_CLASSES_ROOT, ext.substr(0, ext.find('\\')));
  NotificationCounter notifications;
  EXPECT_EQ(AddAssociation(ext, "C:\\Tools\\view.exe", ""), messages::kExtensionForbiddenCharacter);
  EXPECT_EQ(notifications.count(), 0) << "a refusal changes nothing";
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "." + ext.substr(0, ext.find('\\'))));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ext.substr(0, ext.find('\\'))));
}

// The window or a command is chosen before anything else runs, by a rule of
// our own rather than the shell's split (which would load shell32 at every
// start): the two must agree on every command line that could reach us.
TEST(ArgumentsAfterProgramName, AgreeWithTheShellsSplit) {
  const wchar_t* lines[] = {
      L"",
      L"tarnova.exe",
      L"tarnova.exe ",
      L"tarnova.exe \t  ",
      L"tarnova.exe /add",
      L"tarnova.exe\t/status",
      L"tarnova.exe \"\"",
      L"\"C:\\A B\\tarnova.exe\"",
      L"\"C:\\A B\\tarnova.exe\"  ",
      L"\"C:\\A B\\tarnova.exe\" /?",
      L"\"C:\\A B\\tarnova.exe\"/?",
      L"\"C:\\A B\\tarnova.exe /add x y",
      L"\"\"",
      L"\"\" x",
      L"C:\\A B\\tarnova.exe",
      L"tar\"nova .exe\"",
      L"C:\\工具\\tarnova.exe 甲",
  };
  for (const wchar_t* line : lines) {
    int count = 0;
    HLOCAL argv = reinterpret_cast<HLOCAL>(CommandLineToArgvW(line, &count));
    ASSERT_NE(argv, nullptr);
    LocalFree(argv);
    EXPECT_EQ(HasArgumentsAfterProgramName(line), count > 1) << "command line [" << Utf8FromWide(line) << "]";
  }
}

}  // namespace
