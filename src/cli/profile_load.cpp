/*
 * Turns a profile path into entries ready for the association core: the file is read, parsed and
 * converted to ANSI texts, and each extension is checked. It stops at the first problem and prints
 * one line for it. *loaded is set only at the end, so a refused profile leaves it untouched.
 * PrintRepeatedSections reports which of the repeated sections were kept.
 */
#include "cli/profile_load.h"

#include "association/association.h"
#include "cli/commands.h"
#include "cli/output_lines.h"
#include "cli/profile_file.h"
#include "cli/utf8_text.h"

namespace {

const wchar_t* FaultText(ProfileFault fault) {
  switch (fault) {
    case ProfileFault::kNone: return L"";
    case ProfileFault::kTooLarge: return L"文件过大（超过 1 MB），不是配置文件";
    case ProfileFault::kNotText: return L"不是文本文件（可用 UTF-8、UTF-16 或 ANSI 编码保存）";
    case ProfileFault::kNoSections: return L"没有任何 [后缀] 段";
    case ProfileFault::kOutsideSection: return L"在第一个 [后缀] 段之前";
    case ProfileFault::kEmptySectionName: return L"段名 [] 是空的";
    case ProfileFault::kNotAKeyOrSection:
      return L"无法识别，应为 [后缀]、program=程序、icon=图标，或以 ; 开头的注释";
    case ProfileFault::kUnknownKey: return L"未知的键，只能是 program 或 icon";
    case ProfileFault::kRepeatedKey: return L"同一段中重复的键";
    case ProfileFault::kNoProgram: return L"此段没有 program=";
  }
  return L"";
}

std::wstring Where(const std::string& pathUtf8, int line) {
  std::wstring where = L"配置文件 " + WideFromUtf8(pathUtf8);
  if (line > 0) where += L" 第 " + std::to_wstring(line) + L" 行";
  return where + L"：";
}

}  // namespace

ExitCode LoadProfile(const std::string& pathUtf8, ConsoleOutput& out, LoadedProfile* loaded) {
  const std::wstring nothing = L"，未做任何修改";
  std::string bytes;
  // A missing or oversized file is the user's to fix (kExitRefused); a file that exists but cannot
  // be read gives kExitFailed.
  switch (ReadProfileFile(WideFromUtf8(pathUtf8), &bytes)) {
    case FileRead::kRead: break;
    case FileRead::kMissing:
      out.Line(Where(pathUtf8, 0) + L"找不到此文件" + nothing);
      return kExitRefused;
    case FileRead::kTooLarge:
      out.Line(Where(pathUtf8, 0) + FaultText(ProfileFault::kTooLarge) + nothing);
      return kExitRefused;
    case FileRead::kFailed:
      out.Line(Where(pathUtf8, 0) + L"无法读取此文件" + nothing);
      return kExitFailed;
  }
  Profile profile;
  ProfileError error;
  if (!ParseProfile(bytes, Utf8FromCp936, &profile, &error)) {
    out.Line(Where(pathUtf8, error.line) + FaultText(error.fault) + nothing);
    return kExitRefused;
  }
  LoadedProfile result;
  for (const ProfileEntry& entry : profile.entries) {
    AnsiEntry ansi;
    ansi.extUtf8 = entry.ext;
    ansi.line = entry.line;
    // Each entry must convert to the ANSI code page as a whole, extension, program and icon alike,
    // or the whole profile is refused, naming its section's line.
    if (!AnsiFromUtf8(entry.ext, &ansi.ext) || !AnsiFromUtf8(entry.program, &ansi.program) ||
        !AnsiFromUtf8(entry.icon, &ansi.icon)) {
      out.Line(Where(pathUtf8, entry.line) + L"[" + WideFromUtf8(entry.ext) +
               L"] 段含有简体中文（GBK）编码以外的字符" + nothing);
      return kExitRefused;
    }
    // A non-null text from ExtensionRefusal is the reason the core refuses the extension; it is
    // flattened onto the output line.
    if (const char* refusal = ExtensionRefusal(ansi.ext)) {
      out.Line(Where(pathUtf8, entry.line) + L"[" + WideFromUtf8(entry.ext) + L"] " + OneLine(refusal) + nothing);
      return kExitRefused;
    }
    result.entries.push_back(std::move(ansi));
  }
  // Repeated sections are only reported here; ParseProfile has already kept the later one.
  result.repeated = std::move(profile.repeated);
  *loaded = std::move(result);
  return kExitDone;
}

void PrintRepeatedSections(const LoadedProfile& loaded, ConsoleOutput& out) {
  for (const RepeatedSection& repeated : loaded.repeated) {
    out.Line(ExtensionLabel(repeated.ext) + L"配置文件第 " + std::to_wstring(repeated.earlierLine) + L" 行和第 " +
             std::to_wstring(repeated.laterLine) + L" 行都是此后缀的段，以第 " +
             std::to_wstring(repeated.laterLine) + L" 行的为准");
  }
}
