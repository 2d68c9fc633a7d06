#include "association/association_rules.h"

#include "association/item_path.h"
#include "text/ansi_text.h"

namespace {

// Limits of a key path handed to RegOpenKeyExA and RegCreateKeyA, in UTF-16
// code units. 255 is the documented limit of one key name. The ANSI calls
// convert the whole path into a buffer of MAX_PATH characters before the
// registry sees it, so a longer path fails there however short its names are.
constexpr size_t kMaxKeyNameUnits = 255;
constexpr size_t kMaxAnsiKeyPathUnits = 260;

bool IsForbiddenInExtension(unsigned char b) {
  if (b < 0x20 || b == 0x7F) return true;
  switch (b) {
    case '\\': case '/': case ':': case '*': case '?':
    case '"': case '<': case '>': case '|':
      return true;
  }
  return false;
}

std::string Joined(std::string_view a, std::string_view b) {
  std::string s;
  s.reserve(a.size() + b.size());
  s.append(a).append(b);
  return s;
}

std::string Quoted(std::string_view s) { return "\"" + Joined(s, "\""); }

// A space is never the second byte of a double-byte character.
bool HoldsSpace(std::string_view s) { return s.find(' ') != std::string_view::npos; }

bool IsSlash(char c) { return c == '\\' || c == '/'; }
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "X:\..." or "\\server\...". Anything else ("v.exe", "bin\v.exe", "\v.exe",
// "C:v.exe") depends on the folder or drive current where the command runs.
bool IsFullyQualified(std::string_view path) {
  if (path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' && IsSlash(path[2])) return true;
  return path.size() >= 2 && IsSlash(path[0]) && IsSlash(path[1]);
}

// True when the file name ends in a type that Windows runs as a program.
bool NamesProgramType(std::string_view path) {
  size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string_view type = path.substr(dot + 1);
  for (std::string_view program : {"exe", "com", "bat", "cmd"}) {
    if (text::EqualsIgnoringAsciiCase(type, program)) return true;
  }
  return false;
}

// The text stored for the program file that path names: as typed when fully
// qualified, else the file's full path. Nothing when no file is there.
std::optional<std::string> StoredPath(std::string_view path, const FindFile& findFile) {
  if (path.empty()) return std::nullopt;
  std::optional<std::string> full = findFile(std::string(path));
  if (!full) return std::nullopt;
  return IsFullyQualified(path) ? std::string(path) : *full;
}

// A program text that names no file (yet). Windows reads an unquoted
// command up to each space in turn and runs the first file it finds, so
// "C:\Tool Dir\r.exe" would run C:\Tool.exe once that exists: a program
// part holding a space goes in quotes. Where it ends is a guess without the
// file: at the first program file name (.exe, .com, .bat, .cmd) followed by
// a space, as Windows would take it; else the whole text is the program.
std::string MissingProgramPart(std::string_view program) {
  if (!HoldsSpace(program)) return std::string(program);
  for (size_t at = program.find(' '); at != std::string_view::npos; at = program.find(' ', at + 1)) {
    std::string_view head = program.substr(0, at);
    if (at == 0 || !NamesProgramType(head)) continue;
    return (HoldsSpace(head) ? Quoted(head) : std::string(head)) + std::string(program.substr(at));
  }
  return Quoted(program);
}

// The open command without its "%1".
std::string ProgramPart(std::string_view program, const FindFile& findFile) {
  if (!program.empty() && program.front() == '"') {
    size_t close = program.find('"', 1);
    if (close != std::string_view::npos) {
      if (std::optional<std::string> path = StoredPath(program.substr(1, close - 1), findFile))
        return Quoted(*path) + std::string(program.substr(close + 1));
    }
    return std::string(program);
  }
  if (std::optional<std::string> path = StoredPath(program, findFile)) {
    return HoldsSpace(*path) ? Quoted(*path) : *path;
  }
  // A program file followed by arguments. The longest beginning that is one
  // wins, and a file of another type never ends the program, so that
  // "C:\Program Files\V\v.exe /view" stays one program even where a file
  // C:\Program exists.
  for (size_t at = program.rfind(' '); at != std::string_view::npos && at > 0; at = program.rfind(' ', at - 1)) {
    std::string_view head = program.substr(0, at);
    // Half a character would swallow the quote put after it.
    if (!NamesProgramType(head) || text::EndsInHalfCharacter(head)) continue;
    if (std::optional<std::string> path = StoredPath(head, findFile))
      return Quoted(*path) + std::string(program.substr(at));
  }
  return MissingProgramPart(program);
}

}  // namespace

bool KeyPathFits(std::string_view keyPath) {
  size_t pathUnits = 0, nameUnits = 0;
  for (size_t i = 0; i < keyPath.size(); i += text::CharLength(keyPath, i)) {
    ++pathUnits;
    nameUnits = keyPath[i] == '\\' ? 0 : nameUnits + 1;
    if (nameUnits > kMaxKeyNameUnits || pathUnits > kMaxAnsiKeyPathUnits) return false;
  }
  return true;
}

ExtensionCheck CheckExtension(std::string_view ext) {
  if (ext.empty()) return ExtensionCheck::kEmpty;
  // "。" as GBK bytes: the window's note names it, so users type it.
  if (ext[0] == '.' || ext.substr(0, 2) == "\xA1\xA3") return ExtensionCheck::kLeadingDot;
  // Half a double-byte character (a lead byte at the end, or before a byte
  // that cannot be a second byte) takes the byte after it for its second one
  // when Windows converts the name: at the end the "\\" that follows in the
  // item texts, so the items would split in the wrong place.
  if (!text::IsWholeText(ext)) return ExtensionCheck::kNotText;
  for (size_t i = 0; i < ext.size(); i += text::CharLength(ext, i)) {
    // The second byte of a double-byte character is part of a letter, even
    // when it equals '\\' or '|'; 0x80 and 0xFF are characters of their own,
    // so a '\\' after them is a separator.
    if (text::CharLength(ext, i) == 1 && IsForbiddenInExtension(static_cast<unsigned char>(ext[i])))
      return ExtensionCheck::kForbiddenCharacter;
  }
  // Windows drops trailing spaces and dots from every file name, so a key
  // ".txt " would tie no file at all, while it looks like success. A space
  // or dot is never the second byte of a double-byte character.
  if (ext.back() == ' ' || ext.back() == '.') return ExtensionCheck::kTrailingSpaceOrDot;
  // Refused before anything is written: a key the registry cannot take would
  // leave the association half written.
  for (const std::string& item : {ExtensionItem(ext), DefaultIconItem(ext), OpenCommandItem(ext)}) {
    if (!KeyPathFits(SplitItemPath(item).key)) return ExtensionCheck::kTooLong;
  }
  static constexpr std::string_view kExecutableTypes[] = {"exe", "com", "bat", "cmd", "pif", "scr", "lnk"};
  for (std::string_view type : kExecutableTypes) {
    if (text::EqualsIgnoringAsciiCase(ext, type)) return ExtensionCheck::kExecutableType;
  }
  return ExtensionCheck::kUsable;
}

std::string ProgramTypeName(std::string_view ext) { return Joined(ext, "file"); }

std::string ExtensionItem(std::string_view ext) { return "." + Joined(ext, "\\"); }
std::string DefaultIconItem(std::string_view ext) { return Joined(ext, "file\\DefaultIcon\\"); }
std::string OpenCommandItem(std::string_view ext) { return Joined(ext, "file\\shell\\open\\command\\"); }
std::string OpenKeyItem(std::string_view ext) { return Joined(ext, "file\\shell\\open\\"); }
std::string ShellKeyItem(std::string_view ext) { return Joined(ext, "file\\shell\\"); }
std::string ProgramTypeItem(std::string_view ext) { return Joined(ext, "file\\"); }

bool ProgramTextIsWhole(std::string_view program) { return text::IsWholeText(program); }

bool ProgramTextQuotesFit(std::string_view program) {
  if (program.empty() || program.front() == '"') return true;
  const size_t quote = program.find('"');
  for (size_t at = program.find(' '); at != std::string_view::npos && at < quote; at = program.find(' ', at + 1)) {
    if (at > 0 && NamesProgramType(program.substr(0, at))) return true;
  }
  return quote == std::string_view::npos;
}

std::string OpenCommand(std::string_view program, const FindFile& findFile) {
  return ProgramPart(program, findFile) + "  \"%1\"";
}

bool NamesProgramTypeOf(std::string_view value, std::string_view ext) {
  return text::EqualsIgnoringAsciiCase(value, ProgramTypeName(ext));
}
