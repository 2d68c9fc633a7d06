// Fuzz entry point of the extension check and the open-command rules. The
// bytes up to the first NUL are the extension, the rest is the program text.
//
// The extension check must let through exactly the whole code page 936 texts
// (code_page_facts.h) whose characters a key name can carry and whose longest
// key path fits the ANSI registry calls, and those must make item texts that
// split into exactly the keys meant. The open command is read back as Windows
// cuts a command line, against a made-up file system in which the texts that
// end in ".exe" and hold no quote are files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "association/association_rules.h"
#include "association/item_path.h"
#include "code_page_facts.h"

namespace {

using code_page_facts::CharacterBytes;

void Require(bool condition) {
  if (!condition) std::abort();
}

void RequireDefaultValueOf(const std::string& item, const std::string& key) {
  const ItemPath path = SplitItemPath(item);
  Require(path.key == key);
  Require(path.valueName.empty());
}

void CheckItems(std::string_view ext) {
  const std::string type = ProgramTypeName(ext);
  Require(NamesProgramTypeOf(type, ext));
  RequireDefaultValueOf(ExtensionItem(ext), "." + std::string(ext));
  RequireDefaultValueOf(DefaultIconItem(ext), type + "\\DefaultIcon");
  RequireDefaultValueOf(OpenCommandItem(ext), type + "\\shell\\open\\command");
  RequireDefaultValueOf(OpenKeyItem(ext), type + "\\shell\\open");
  RequireDefaultValueOf(ShellKeyItem(ext), type + "\\shell");
  RequireDefaultValueOf(ProgramTypeItem(ext), type);
}

// Whether a key name can carry the single-byte character c.
bool KeyNameCarries(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  return b >= 0x20 && b != 0x7F && std::string_view("\\/:*?\"<>|").find(c) == std::string_view::npos;
}

// Whether ext should pass the check, worked out from the code page alone. The
// longest key path, ext + "file\shell\open\command", adds 23 UTF-16 units;
// the ANSI registry calls take 260 at most.
bool ShouldPass(std::string_view ext) {
  if (ext.empty() || ext.front() == '.' || ext.substr(0, 2) == "\xA1\xA3") return false;
  // Windows drops trailing spaces and dots from file names.
  if (ext.back() == ' ' || ext.back() == '.') return false;
  size_t units = 0;
  for (size_t i = 0; i < ext.size(); i += CharacterBytes(ext, i)) {
    if (code_page_facts::IsBroken(ext, i)) return false;
    if (CharacterBytes(ext, i) == 1 && !KeyNameCarries(ext[i])) return false;
    ++units;
  }
  return units + 23 <= 260;
}

void CheckExtensionRule(std::string_view ext) {
  const ExtensionCheck check = CheckExtension(ext);
  const bool passes = check == ExtensionCheck::kUsable || check == ExtensionCheck::kExecutableType;
  Require(passes == ShouldPass(ext));
  if (passes) CheckItems(ext);
}

// The made-up file system: "C:\..." texts are full paths, other texts without
// a drive or a leading slash are relative to C:\Work Dir.
bool IsFile(std::string_view path) {
  if (path.empty()) return false;
  const bool endsInExe = path.size() > 4 && path.substr(path.size() - 4) == ".exe";
  const bool fullPath = path.substr(0, 3) == "C:\\";
  const bool relative = path.find(':') == std::string_view::npos && path.front() != '\\' && path.front() != '/';
  return endsInExe && path.find('"') == std::string_view::npos && (fullPath || relative);
}

std::string FullPath(std::string_view path) {
  return path.substr(0, 3) == "C:\\" ? std::string(path) : "C:\\Work Dir\\" + std::string(path);
}

std::optional<std::string> FindFile(const std::string& path) {
  if (!IsFile(path)) return std::nullopt;
  return FullPath(path);
}

// The program and the rest of a command line, cut as Windows starts it: in
// quotes up to the closing quote, else up to the first space.
struct CommandLine {
  std::string_view program, rest;
  bool quoted;
};

CommandLine Cut(std::string_view line) {
  if (!line.empty() && line.front() == '"') {
    const size_t close = line.find('"', 1);
    if (close != std::string_view::npos) return {line.substr(1, close - 1), line.substr(close + 1), true};
  }
  const size_t space = line.find(' ');
  if (space == std::string_view::npos) return {line, {}, false};
  return {line.substr(0, space), line.substr(space), false};
}

bool HoldsBrokenCharacter(std::string_view text) {
  for (size_t i = 0; i < text.size(); i += CharacterBytes(text, i)) {
    if (code_page_facts::IsBroken(text, i)) return true;
  }
  return false;
}

// A name Windows runs as a program (the rules' own list, written out again).
bool NamesProgramFile(std::string_view path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string type(path.substr(dot + 1));
  for (char& c : type) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return type == "exe" || type == "com" || type == "bat" || type == "cmd";
}

void CheckOpenCommand(std::string_view program) {
  const bool broken = HoldsBrokenCharacter(program);
  Require(ProgramTextIsWhole(program) == !broken);
  if (broken) return;  // refused before any command is made
  // A quote inside the program's path is refused too: quoting that path
  // would end it at that quote.
  const bool strayQuote = !ProgramTextQuotesFit(program);
  Require(!strayQuote || (program.front() != '"' && program.find('"') != std::string_view::npos));
  if (strayQuote) return;

  const std::string command = OpenCommand(program, FindFile);
  const std::string_view tail = "  \"%1\"";
  Require(command.size() >= tail.size() && command.compare(command.size() - tail.size(), tail.size(), tail) == 0);
  const std::string_view head(command.data(), command.size() - tail.size());
  const CommandLine line = Cut(head);

  if (IsFile(program)) {
    // The whole text is the program: Windows must see all of it, nothing after.
    Require(line.program == FullPath(program));
    Require(line.rest.empty());
    return;
  }
  if (head == program) {
    // Left as typed: no program file was found where one could be cut off,
    // or the one found was typed in quotes with its full path.
    const CommandLine typed = Cut(program);
    Require(!(typed.quoted && IsFile(typed.program) && FullPath(typed.program) != typed.program));
    if (!typed.quoted) {
      for (size_t at = program.find(' '); at != std::string_view::npos; at = program.find(' ', at + 1)) {
        Require(at == 0 || !IsFile(program.substr(0, at)));
      }
      // Unquoted, Windows ends the program at the first space: that must be
      // where a program file name ends, or there must be no space at all
      // (a quote the user opened and never closed aside).
      const size_t space = program.find(' ');
      Require(space == std::string_view::npos || program.front() == '"' ||
              (space > 0 && NamesProgramFile(program.substr(0, space))));
    }
    return;
  }
  // Changed: a program part in quotes, then the rest as typed.
  Require(line.quoted);
  Require(program.size() >= line.rest.size());
  const std::string_view typedProgram = program.substr(0, program.size() - line.rest.size());
  Require(program.substr(typedProgram.size()) == line.rest);
  const std::string_view unquoted = typedProgram.front() == '"' ? typedProgram.substr(1, typedProgram.size() - 2)
                                                                 : typedProgram;
  if (typedProgram.front() != '"' && !IsFile(unquoted)) {
    // No file there: the program part as typed, in quotes because it holds
    // a space, ended at a space before a program file's name or not at all.
    Require(line.program == typedProgram && typedProgram.find(' ') != std::string_view::npos);
    Require(line.rest.empty() || (line.rest.front() == ' ' && NamesProgramFile(typedProgram)));
    return;
  }
  Require(IsFile(unquoted) && line.program == FullPath(unquoted));
  if (typedProgram.front() != '"') {
    // The longest beginning that is a program file was taken.
    Require(!line.rest.empty() && line.rest.front() == ' ');
    for (size_t at = program.find(' ', unquoted.size() + 1); at != std::string_view::npos;
         at = program.find(' ', at + 1)) {
      Require(!IsFile(program.substr(0, at)));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t nul = bytes.find('\0');
  CheckExtensionRule(bytes.substr(0, nul));
  // The program text, like every text the window and the command line hand
  // over, ends at its first NUL.
  const std::string_view program = nul == std::string_view::npos ? std::string_view() : bytes.substr(nul + 1);
  CheckOpenCommand(program.substr(0, program.find('\0')));
  return 0;
}
