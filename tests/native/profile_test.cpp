// Profiles as users save them from Notepad, the lines they get wrong, and
// the command line's arguments. Code page 936 is read through glibc's iconv
// here, as the program reads it through MultiByteToWideChar.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/command_program.h"
#include "cli/profile.h"

namespace {

// Converts code page 936 bytes to UTF-8 through glibc's iconv and serves as the decoder callback
// that ParseProfile is given. It returns false when the converter cannot be opened or when iconv
// rejects the input. The half character 0x81 0x20 in the malformed cases is rejected this way,
// which is why that case reports kNotText.
bool Utf8FromGbk(std::string_view bytes, std::string* utf8) {
  iconv_t cd = iconv_open("UTF-8", "GBK");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // Three output bytes per input byte is ample. A two-byte GBK character becomes at most three
  // UTF-8 bytes, and an ASCII byte stays one byte. For example, the 4 bytes of 文件 become 6 bytes
  // of UTF-8 in a buffer of 16.
  std::string in(bytes), out(bytes.size() * 3 + 4, '\0');
  char* inPtr = in.data();
  char* outPtr = out.data();
  size_t inLeft = in.size(), outLeft = out.size();
  // iconv advances both pointers and reduces both counts as it converts, and it returns (size_t)-1
  // on any failure.
  const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1);
  iconv_close(cd);
  if (!ok) return false;
  // outLeft is the unused tail of the buffer, so it is trimmed away. For example, with 16 bytes
  // allocated and 10 left over, 6 bytes are kept.
  out.resize(out.size() - outLeft);
  *utf8 = out;
  return true;
}

// Writes each UTF-16 unit low byte first, optionally after the FF FE byte-order mark. Units are
// copied as given, so a lone surrogate such as 0xD800 reaches the parser unpaired, which one
// malformed case needs.
std::string Utf16Le(std::u16string_view text, bool bom = true) {
  std::string bytes = bom ? "\xFF\xFE" : "";
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

// Expects the parse to succeed and, if it fails, reports the fault as an integer together with its
// line. It still returns whatever profile resulted, so the caller's comparison fails as well
// instead of passing on stale data.
Profile Parsed(std::string_view bytes) {
  Profile profile;
  ProfileError error;
  EXPECT_TRUE(ParseProfile(bytes, Utf8FromGbk, &profile, &error))
      << "fault " << static_cast<int>(error.fault) << " line " << error.line;
  return profile;
}

// The same profile, with a Chinese program path and icon, in each encoding
// Notepad saves.
TEST(ParseProfile, EveryEncodingGivesTheSameEntries) {
  // From the text below, the parser trims the spaces in "[ log ]", matches "PROGRAM" regardless of
  // case, and strips the tab after "=" and the trailing spaces. It keeps the quotes and /view as
  // part of the program, and the comment line and blank line yield no entry.
  const std::vector<ProfileEntry> expected = {
      {"txt", u8"C:\\工具\\查看器.exe", u8"C:\\图标\\文本.ico", 0},
      {"log", u8"\"C:\\Program Files\\看板\\v.exe\" /view", "", 0},
  };
  const char* utf8 = u8"; 我的配置\r\n[txt]\r\nprogram=C:\\工具\\查看器.exe\r\nicon = C:\\图标\\文本.ico\r\n\r\n"
                     u8"[ log ]\r\n  PROGRAM =\t\"C:\\Program Files\\看板\\v.exe\" /view  \r\n";
  // The source's plain literals are GBK bytes (-fexec-charset=GBK).
  const char* gbk = "; 我的配置\r\n[txt]\r\nprogram=C:\\工具\\查看器.exe\r\nicon = C:\\图标\\文本.ico\r\n\r\n"
                    "[ log ]\r\n  PROGRAM =\t\"C:\\Program Files\\看板\\v.exe\" /view  \r\n";
  const std::u16string utf16 = u"; 我的配置\r\n[txt]\r\nprogram=C:\\工具\\查看器.exe\r\nicon = C:\\图标\\文本.ico\r\n\r\n"
                               u"[ log ]\r\n  PROGRAM =\t\"C:\\Program Files\\看板\\v.exe\" /view  \r\n";
  // The same profile is parsed in four forms: plain UTF-8, UTF-8 after the EF BB BF mark, GBK
  // bytes, and UTF-16LE with its mark. All four must give identical entries.
  const std::string inputs[] = {utf8, std::string("\xEF\xBB\xBF") + utf8, gbk, Utf16Le(utf16)};
  for (const std::string& input : inputs) {
    EXPECT_EQ(Parsed(input).entries, expected) << input;
  }
  // If the GBK literal held the same bytes as the UTF-8 one, the third input would merely repeat
  // the first and the GBK path would go untested.
  ASSERT_NE(std::string(utf8), std::string(gbk));  // the GBK case really is GBK
}

TEST(ParseProfile, MalformedLinesAreRefusedWithTheirLineNumber) {
  struct Case {
    std::string text;
    ProfileFault fault;
    int line;
  } cases[] = {
      {"program=a.exe\n[txt]\nprogram=b.exe\n", ProfileFault::kOutsideSection, 1},
      {"hello\n", ProfileFault::kNotAKeyOrSection, 1},
      {"[txt]\nprogram=a.exe\njust words\n", ProfileFault::kNotAKeyOrSection, 3},
      // A lone CR ends a line too (Notepad shows it as one); CR LF is one end.
      {"[txt]\r\nprogram=a.exe\rjust words\r\n", ProfileFault::kNotAKeyOrSection, 3},
      {"[txt]\n=a.exe\n", ProfileFault::kNotAKeyOrSection, 2},
      {"[txt]\nprogram=a.exe\ncolour=red\n", ProfileFault::kUnknownKey, 3},
      {"[txt]\nprogram=a.exe\nprogram=b.exe\n", ProfileFault::kRepeatedKey, 3},
      {"[txt]\nicon=a.ico\n[log]\nprogram=b.exe\n", ProfileFault::kNoProgram, 1},
      {"[txt]\nprogram=\n", ProfileFault::kNoProgram, 1},
      {"[log]\nprogram=b.exe\n[txt]\n", ProfileFault::kNoProgram, 3},
      {"[ ]\nprogram=a.exe\n", ProfileFault::kEmptySectionName, 1},
      {"[txt\nprogram=a.exe\n", ProfileFault::kNotAKeyOrSection, 1},
      {"; only a comment\n\n", ProfileFault::kNoSections, 0},
      {"", ProfileFault::kNoSections, 0},
      // A binary file: NUL bytes, or control characters no text holds.
      {std::string("[txt]\nprogram=a\0.exe\n", 20), ProfileFault::kNotText, 0},
      {"MZ\x90\x03\x04", ProfileFault::kNotText, 0},
      // UTF-16 of odd length, or with a lone surrogate.
      {"\xFF\xFE[\x00t", ProfileFault::kNotText, 0},
      {Utf16Le(u"[txt]\nprogram=\xD800.exe\n"), ProfileFault::kNotText, 0},
      // Neither UTF-8 nor code page 936: 0x81 then 0x20 is half a character.
      {"[txt]\nprogram=\x81 .exe\n", ProfileFault::kNotText, 0},
      {std::string(kMaxProfileBytes + 1, ';'), ProfileFault::kTooLarge, 0},
  };
  for (const Case& c : cases) {
    Profile profile;
    ProfileError error;
    // Messages show only the first 60 characters, which keeps the kTooLarge case of
    // kMaxProfileBytes + 1 semicolons readable.
    EXPECT_FALSE(ParseProfile(c.text, Utf8FromGbk, &profile, &error)) << c.text.substr(0, 60);
    EXPECT_EQ(static_cast<int>(error.fault), static_cast<int>(c.fault)) << c.text.substr(0, 60);
    EXPECT_EQ(error.line, c.line) << c.text.substr(0, 60);
    EXPECT_TRUE(profile.entries.empty());
  }
}

// [txt] and [TXT] are treated as the same extension. The later section replaces the earlier one
// wholesale, dropping a.ico and taking the spelling "TXT", while the entry stays first, ahead of
// "log". The pair of header lines, 1 and 6, is recorded in repeated.
TEST(ParseProfile, ALaterSectionForTheSameExtensionWins) {
  const Profile profile = Parsed("[txt]\nprogram=a.exe\nicon=a.ico\n[log]\nprogram=l.exe\n[TXT]\nprogram=b.exe\n");
  const std::vector<ProfileEntry> expected = {{"TXT", "b.exe", "", 0}, {"log", "l.exe", "", 0}};
  EXPECT_EQ(profile.entries, expected);
  ASSERT_EQ(profile.repeated.size(), 1u);
  EXPECT_EQ(profile.repeated[0].earlierLine, 1);
  EXPECT_EQ(profile.repeated[0].laterLine, 6);
  EXPECT_EQ(profile.entries[0].line, 6);
}

// The entries are chosen to hold text the parser treats specially: "]" and "[" in an extension,
// ";" in a program, and "=" in both values. WriteProfile must write them so that they read back
// unchanged, in one section each, with no repeats.
TEST(WriteProfile, ReadsBackToTheSameEntries) {
  const std::vector<ProfileEntry> entries = {
      {"txt", u8"\"C:\\Program Files\\看板\\v.exe\"", u8"C:\\图标\\a.ico", 0},
      {"a]b[", "x.exe ;not a comment", "", 0},
      {"log", "prog=ram.exe", "icon=x", 0},
  };
  std::string bytes;
  ASSERT_TRUE(WriteProfile(entries, &bytes));
  EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
  const Profile profile = Parsed(bytes);
  EXPECT_EQ(profile.entries, entries);
  EXPECT_TRUE(profile.repeated.empty());
}

// Each entry holds something a profile line could not carry unchanged: a line break, a leading or
// trailing space that parsing would trim, an empty extension or program, or a control character.
// WriteProfile must refuse each one instead of writing text that reads back differently.
TEST(WriteProfile, RefusesWhatALineCannotCarry) {
  for (const ProfileEntry& entry : std::vector<ProfileEntry>{{"txt", "a\r\nb", "", 0},
                                                             {"txt", " a.exe", "", 0},
                                                             {"txt", "a.exe", "x.ico ", 0},
                                                             {"", "a.exe", "", 0},
                                                             {"txt", "", "", 0},
                                                             {"t\x01", "a.exe", "", 0}}) {
    std::string bytes;
    EXPECT_FALSE(WriteProfile({entry}, &bytes)) << entry.ext << "|" << entry.program << "|" << entry.icon;
  }
}

// The arguments follow the program name. Options are matched regardless of case, only as the whole
// word and only with "/". For kTooMany the offending argument is the first extra operand, and for
// kMissingValue it is the option itself. /status takes one or more operands, and /export takes a
// file plus at least one extension.
TEST(ParseArguments, CommandsAndTheirOperands) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    CommandKind kind;
    ArgumentFault fault;
    std::string offending;
  } cases[] = {
      {{"/?"}, true, CommandKind::kUsage, ArgumentFault::kNone, ""},
      {{"/ADD", "txt", "v.exe"}, true, CommandKind::kAdd, ArgumentFault::kNone, ""},
      {{"/add", "txt", "v.exe", "i.ico"}, true, CommandKind::kAdd, ArgumentFault::kNone, ""},
      {{"/add", "txt", "v.exe", "i.ico", "x"}, false, CommandKind::kUsage, ArgumentFault::kTooMany, "x"},
      {{"/add", "txt"}, false, CommandKind::kUsage, ArgumentFault::kMissingValue, "/add"},
      {{"/Remove", "txt"}, true, CommandKind::kRemove, ArgumentFault::kNone, ""},
      {{"/remove", "txt", "log"}, false, CommandKind::kUsage, ArgumentFault::kTooMany, "log"},
      {{"/status"}, false, CommandKind::kUsage, ArgumentFault::kMissingValue, "/status"},
      {{"/status", "a", "b", "c"}, true, CommandKind::kStatus, ArgumentFault::kNone, ""},
      {{"/apply", "p.ini"}, true, CommandKind::kApply, ArgumentFault::kNone, ""},
      {{"/check", "p.ini", "q"}, false, CommandKind::kUsage, ArgumentFault::kTooMany, "q"},
      {{"/export", "p.ini"}, false, CommandKind::kUsage, ArgumentFault::kMissingValue, "/export"},
      {{"/export", "p.ini", "txt", "log"}, true, CommandKind::kExport, ArgumentFault::kNone, ""},
      {{"/?", "x"}, false, CommandKind::kUsage, ArgumentFault::kTooMany, "x"},
      {{"txt"}, false, CommandKind::kUsage, ArgumentFault::kUnknownOption, "txt"},
      {{"/adder", "txt", "v"}, false, CommandKind::kUsage, ArgumentFault::kUnknownOption, "/adder"},
      {{"-add", "txt", "v"}, false, CommandKind::kUsage, ArgumentFault::kUnknownOption, "-add"},
      {{""}, false, CommandKind::kUsage, ArgumentFault::kUnknownOption, ""},
  };
  // Every case has at least one argument, so c.args[0] exists even in the row whose only argument
  // is empty.
  for (const Case& c : cases) {
    Invocation invocation;
    ArgumentFault fault;
    std::string offending;
    const bool ok = ParseArguments(c.args, &invocation, &fault, &offending);
    EXPECT_EQ(ok, c.ok) << c.args[0];
    EXPECT_EQ(static_cast<int>(fault), static_cast<int>(c.fault)) << c.args[0];
    EXPECT_EQ(offending, c.offending) << c.args[0];
    if (ok) {
      EXPECT_EQ(static_cast<int>(invocation.kind), static_cast<int>(c.kind)) << c.args[0];
      // On success the operands must be exactly the arguments after the option, in order and
      // unchanged.
      EXPECT_EQ(invocation.operands, std::vector<std::string>(c.args.begin() + 1, c.args.end()));
    }
  }
}

// Each pair gives a stored command and the program ProgramOfCommand should return. A trailing %1
// or %L, quoted or not, is dropped together with the spaces before it, while earlier options such
// as /view are kept. A placeholder joined to other text ("/x%1") or standing alone is not dropped.
TEST(ProgramOfCommand, TheDocumentArgumentGoes) {
  const std::pair<std::string, std::string> cases[] = {
      {"\"C:\\V\\v.exe\"  \"%1\"", "\"C:\\V\\v.exe\""},
      {"C:\\Windows\\notepad.exe %1", "C:\\Windows\\notepad.exe"},
      {"\"C:\\V\\v.exe\" /view \"%1\"  ", "\"C:\\V\\v.exe\" /view"},
      {"C:\\V\\v.exe \"%L\"", "C:\\V\\v.exe"},
      {"C:\\V\\v.exe", "C:\\V\\v.exe"},
      {"C:\\V\\v.exe /x%1", "C:\\V\\v.exe /x%1"},
      {"%1", "%1"},
  };
  for (const auto& [command, program] : cases) EXPECT_EQ(ProgramOfCommand(command), program) << command;
}

}  // namespace
