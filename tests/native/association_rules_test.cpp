// Which extensions can make an association, and what the items and the open
// command look like.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "association/association_rules.h"

namespace {

std::string Repeated(const std::string& unit, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += unit;
  return s;
}

const std::string kWen = "\xCE\xC4";  // 文, one UTF-16 code unit

TEST(CheckExtension, Cases) {
  struct Case { std::string ext; ExtensionCheck expected; } cases[] = {
      {"txt", ExtensionCheck::kUsable},
      {"tar.gz", ExtensionCheck::kUsable},
      {"a b", ExtensionCheck::kUsable},
      {"\xCE\xC4\xBC\xFE", ExtensionCheck::kUsable},  // 文件
      // Second bytes 0x5C and 0x7C belong to the double-byte letters.
      {"\x95\x5C", ExtensionCheck::kUsable},
      {"\x81\x7C", ExtensionCheck::kUsable},
      {"", ExtensionCheck::kEmpty},
      {".txt", ExtensionCheck::kLeadingDot},
      {".", ExtensionCheck::kLeadingDot},
      {"a\\b", ExtensionCheck::kForbiddenCharacter},
      {"a/b", ExtensionCheck::kForbiddenCharacter},
      {"a:b", ExtensionCheck::kForbiddenCharacter},
      {"a*", ExtensionCheck::kForbiddenCharacter},
      {"a?", ExtensionCheck::kForbiddenCharacter},
      {"a\"", ExtensionCheck::kForbiddenCharacter},
      {"<a", ExtensionCheck::kForbiddenCharacter},
      {">a", ExtensionCheck::kForbiddenCharacter},
      {"a|b", ExtensionCheck::kForbiddenCharacter},
      {"a\tb", ExtensionCheck::kForbiddenCharacter},
      {"a\x7F", ExtensionCheck::kForbiddenCharacter},
      {std::string("a\0b", 3), ExtensionCheck::kForbiddenCharacter},
      // Found by fuzzing: a lead byte with no second byte would pair with the
      // "\\" after it in ".X\\", so the item would name a value under the root.
      {"\xCE", ExtensionCheck::kNotText},
      {"txt\x81", ExtensionCheck::kNotText},
      // Code page 936: 0x80 (the euro sign) and 0xFF are characters of their
      // own, so the backslash after them is a separator: 0x80 0x5C "evil"
      // would make the keys .\x80 and \x80\evilfile.
      {"\x80", ExtensionCheck::kUsable},
      {"\xFF", ExtensionCheck::kUsable},
      {"\x80\x5C" "evil", ExtensionCheck::kForbiddenCharacter},
      {"\xFF\x5C" "evil", ExtensionCheck::kForbiddenCharacter},
      {"\x80|", ExtensionCheck::kForbiddenCharacter},
      // A lead byte wants a second byte from 0x40 to 0xFE except 0x7F.
      {"\x81\x40", ExtensionCheck::kUsable},
      {"\xFE\xFE", ExtensionCheck::kUsable},
      {"\x81\x80", ExtensionCheck::kUsable},
      {"\x81\x3F", ExtensionCheck::kNotText},
      {"\x81\x7F", ExtensionCheck::kNotText},
      {"\x81\xFF", ExtensionCheck::kNotText},
      {"\x81" "1", ExtensionCheck::kNotText},
      {"\x81 ", ExtensionCheck::kNotText},
      {"\xCE\xC4\x81" "a", ExtensionCheck::kUsable},  // 文 then the pair 0x81 'a'
      // The longest key path is ext + "file\shell\open\command" (23 more
      // units), and the ANSI registry calls take 260 units at most; each
      // double-byte character or the euro sign is one unit, not two.
      {Repeated("a", 237), ExtensionCheck::kUsable},
      {Repeated("a", 238), ExtensionCheck::kTooLong},
      {Repeated(kWen, 237), ExtensionCheck::kUsable},
      {Repeated(kWen, 238), ExtensionCheck::kTooLong},
      {Repeated("a", 236) + kWen, ExtensionCheck::kUsable},
      {Repeated("a", 237) + kWen, ExtensionCheck::kTooLong},
      {Repeated("a", 236) + "\x80", ExtensionCheck::kUsable},
      {Repeated("a", 237) + "\xFF", ExtensionCheck::kTooLong},
      // Windows drops trailing spaces and dots from file names; inside, they stay.
      {"txt ", ExtensionCheck::kTrailingSpaceOrDot},
      {"txt.", ExtensionCheck::kTrailingSpaceOrDot},
      {"\xCE\xC4 ", ExtensionCheck::kTrailingSpaceOrDot},
      {"a .", ExtensionCheck::kTrailingSpaceOrDot},
      {" ", ExtensionCheck::kTrailingSpaceOrDot},
      {"a.b", ExtensionCheck::kUsable},
      // The full-width dot the window's note names, at the start only.
      {"\xA1\xA3txt", ExtensionCheck::kLeadingDot},
      {"t\xA1\xA3xt", ExtensionCheck::kUsable},
      {"exe", ExtensionCheck::kExecutableType},
      {"EXE", ExtensionCheck::kExecutableType},
      {"Com", ExtensionCheck::kExecutableType},
      {"bat", ExtensionCheck::kExecutableType},
      {"cmd", ExtensionCheck::kExecutableType},
      {"pif", ExtensionCheck::kExecutableType},
      {"scR", ExtensionCheck::kExecutableType},
      {"LNK", ExtensionCheck::kExecutableType},
      {"exe2", ExtensionCheck::kUsable},
      {"ex", ExtensionCheck::kUsable},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckExtension(c.ext), c.expected) << "extension [" << c.ext << "]";
  }
}

TEST(KeyPathFits, NameAndWholePathLimits) {
  struct Case { std::string path; bool fits; } cases[] = {
      {Repeated("k", 255), true},
      {Repeated("k", 256), false},
      {"a\\" + Repeated("k", 255), true},
      {"a\\" + Repeated("k", 256), false},
      {Repeated(kWen, 255), true},  // 510 bytes, 255 units
      {Repeated(kWen, 256), false},
      // Short names, long path: 52 names of four letters and 51 backslashes.
      {Repeated("kkkk\\", 52) + "kkkk", false},
      {Repeated("kkkk\\", 51) + "kkkk", true},   // 259 units
      {Repeated("kkkk\\", 51) + "kkkkk", true},  // 260
      {Repeated("kkkk\\", 51) + "kkkkkk", false},  // 261
      {"", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyPathFits(c.path), c.fits) << c.path.size() << " bytes: " << c.path;
  }
}

TEST(ProgramTextIsWhole, RefusesHalfACharacterAnywhere) {
  struct Case { std::string program; bool whole; } cases[] = {
      {"C:\\Tools\\view.exe", true},
      {"C:\\\xCE\xC4\\v.exe", true},
      {"C:\\Tools\\\xCE\xC4", true},
      {"C:\\Tools\\\xCE", false},
      {"\xCE", false},
      {"\x81\x81", true},  // 0x81 is also a second byte
      {"a\xFE", false},
      {"a\x80", true},  // the euro sign
      {"a\xFF", true},
      // Inside the text too: the lead byte takes the byte after it (here the
      // space, elsewhere a closing quote) for its second one.
      {"a\x81 b", false},
      {"\"C:\\T\\v\xCE\" /x", false},
      {"C:\\\xCE\xC4\\\xCE v.exe", false},
      {"", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ProgramTextIsWhole(c.program), c.whole) << c.program;
  }
}

// A file system of a few files, with C:\Work as the current folder.
std::optional<std::string> FindInFakeFolders(const std::string& path) {
  static const std::map<std::string, std::string> kFiles = {
      {"C:\\Tools\\view.exe", "C:\\Tools\\view.exe"},
      {"C:\\Program Files\\V\\v.exe", "C:\\Program Files\\V\\v.exe"},
      {"C:\\Program", "C:\\Program"},
      {"C:\\Tools\\readme.txt", "C:\\Tools\\readme.txt"},
      {"C:\\Tools\\Run.CMD", "C:\\Tools\\Run.CMD"},
      {"C:\\\xCE\xC4\\\x95\x5C.exe", "C:\\\xCE\xC4\\\x95\x5C.exe"},
      {"v.exe", "C:\\Work\\v.exe"},
      {"bin\\v.exe", "C:\\Work\\bin\\v.exe"},
      {"\\Tools\\view.exe", "C:\\Tools\\view.exe"},
      {"V Dir\\v.exe", "C:\\Work\\V Dir\\v.exe"},
      {"\\\\server\\share\\s.exe", "\\\\server\\share\\s.exe"},
  };
  auto found = kFiles.find(path);
  if (found == kFiles.end()) return std::nullopt;
  return found->second;
}

TEST(OpenCommand, Cases) {
  struct Case { const char* program; const char* command; } cases[] = {
      // A fully qualified file: as typed, in quotes only when it holds a space.
      {"C:\\Tools\\view.exe", "C:\\Tools\\view.exe  \"%1\""},
      {"C:\\Program Files\\V\\v.exe", "\"C:\\Program Files\\V\\v.exe\"  \"%1\""},
      {"\\\\server\\share\\s.exe", "\\\\server\\share\\s.exe  \"%1\""},
      {"C:\\\xCE\xC4\\\x95\x5C.exe", "C:\\\xCE\xC4\\\x95\x5C.exe  \"%1\""},
      // A relative file: its full path, so the document's folder or the
      // search path never decide which program runs.
      {"v.exe", "C:\\Work\\v.exe  \"%1\""},
      {"bin\\v.exe", "C:\\Work\\bin\\v.exe  \"%1\""},
      {"\\Tools\\view.exe", "C:\\Tools\\view.exe  \"%1\""},
      {"V Dir\\v.exe", "\"C:\\Work\\V Dir\\v.exe\"  \"%1\""},
      // A file and arguments: the file in quotes, the arguments as typed. The
      // longest beginning that is a program wins.
      {"C:\\Program Files\\V\\v.exe /view", "\"C:\\Program Files\\V\\v.exe\" /view  \"%1\""},
      {"C:\\Tools\\view.exe -a  -b", "\"C:\\Tools\\view.exe\" -a  -b  \"%1\""},
      {"v.exe /x", "\"C:\\Work\\v.exe\" /x  \"%1\""},
      // Only a program file ends at a space: C:\Program and readme.txt are no
      // programs. Not there (yet), such a text goes in quotes all the same,
      // or Windows would run C:\Program.exe for it once that exists.
      {"C:\\Program Data\\x.exe", "\"C:\\Program Data\\x.exe\"  \"%1\""},
      {"C:\\Tools\\readme.txt /x", "\"C:\\Tools\\readme.txt /x\"  \"%1\""},
      {"C:\\Tools\\Run.CMD /x", "\"C:\\Tools\\Run.CMD\" /x  \"%1\""},
      // Already in quotes: a relative file still gets its full path.
      {"\"C:\\Program Files\\V\\v.exe\"", "\"C:\\Program Files\\V\\v.exe\"  \"%1\""},
      {"\"C:\\Program Files\\V\\v.exe\" /view", "\"C:\\Program Files\\V\\v.exe\" /view  \"%1\""},
      {"\"v.exe\" /x", "\"C:\\Work\\v.exe\" /x  \"%1\""},
      {"\"C:\\Missing\\m.exe\" /x", "\"C:\\Missing\\m.exe\" /x  \"%1\""},
      {"\"v.exe", "\"v.exe  \"%1\""},
      // No file, no space: as typed.
      {"notepad.exe", "notepad.exe  \"%1\""},
      {"notepad.exe /p", "notepad.exe /p  \"%1\""},
      {"\\\\server\\share\\s2.exe /x", "\\\\server\\share\\s2.exe /x  \"%1\""},
      {"", "  \"%1\""},
      // No file, a space in the program: in quotes up to the first program
      // file name before a space (where Windows itself would end it), else
      // the whole text.
      {"C:\\Missing Dir\\m.exe /x", "\"C:\\Missing Dir\\m.exe\" /x  \"%1\""},
      {"C:\\Tool Dir\\recorder.exe", "\"C:\\Tool Dir\\recorder.exe\"  \"%1\""},
      {"C:\\Tool Dir\\recorder /x", "\"C:\\Tool Dir\\recorder /x\"  \"%1\""},
      {"\\\\server\\share\\Tool Dir\\r.exe", "\"\\\\server\\share\\Tool Dir\\r.exe\"  \"%1\""},
      {"C:\\M Dir\\m.exe /x C:\\n.exe", "\"C:\\M Dir\\m.exe\" /x C:\\n.exe  \"%1\""},
      {" v.exe", "\" v.exe\"  \"%1\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpenCommand(c.program, FindInFakeFolders), c.command) << c.program;
  }
}

TEST(NamesProgramTypeOf, IgnoresLetterCaseOnly) {
  EXPECT_TRUE(NamesProgramTypeOf("txtfile", "txt"));
  EXPECT_TRUE(NamesProgramTypeOf("TXTFile", "txt"));
  EXPECT_FALSE(NamesProgramTypeOf("txtfile2", "txt"));
  EXPECT_FALSE(NamesProgramTypeOf("Notepad.txt", "txt"));
  EXPECT_FALSE(NamesProgramTypeOf("", "txt"));
}

}  // namespace

// A quote inside the program's path would end the quotes put around it, and
// Windows would run what stands before it.
TEST(ProgramTextQuotes, OnlyTheUsersOwnQuotingAndArgumentsMayHoldThem) {
  const struct {
    const char* program;
    bool fits;
  } cases[] = {
      {"C:\\Tools\\view.exe", true},
      {"\"C:\\Tool Dir\\v.exe\" /x", true},         // the user's own quoting
      {"\"C:\\Tool Dir\\v.exe", true},              // opened and never closed: left as typed
      {"C:\\Tool Dir\\v.exe \"a b\"", true},        // a quoted argument
      {"C:\\Tool Dir\\v\".exe", false},             // inside the path
      {"\\ !/\\\"", false},
      {"C:\\Tool Dir\\v.txt \"a\"", false},         // no program file's name before it
  };
  for (const auto& c : cases) EXPECT_EQ(ProgramTextQuotesFit(c.program), c.fits) << c.program;
}
