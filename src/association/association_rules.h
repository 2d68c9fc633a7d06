// What an association looks like in the registry, and which inputs can make
// one, as plain functions over texts. The registry calls live in
// association.cpp.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Each mistake its own kind, so that the user is told which one it is.
enum class ExtensionCheck {
  kUsable,
  kEmpty,
  kLeadingDot,           // "." or the full-width "。" the window's note warns of
  kNotText,              // not whole code page 936 text
  kForbiddenCharacter,   // \ / : * ? " < > | or a control character
  kTrailingSpaceOrDot,   // Windows drops these from file names: no file can end so
  kTooLong,              // a key the registry cannot take
  kExecutableType,       // exe, com, bat, cmd, pif, scr, lnk: never re-associated
};

ExtensionCheck CheckExtension(std::string_view ext);

// The program type an extension is tied to: ext + "file".
std::string ProgramTypeName(std::string_view ext);

// Item texts (key path + "\" + value name; empty name = default value).
std::string ExtensionItem(std::string_view ext);      // "." ext "\"
std::string DefaultIconItem(std::string_view ext);    // ext "file\DefaultIcon\"
std::string OpenCommandItem(std::string_view ext);    // ext "file\shell\open\command\"
std::string OpenKeyItem(std::string_view ext);        // ext "file\shell\open\"
std::string ShellKeyItem(std::string_view ext);       // ext "file\shell\"
std::string ProgramTypeItem(std::string_view ext);    // ext "file\"

// True when a key path (relative to the root, no trailing backslash) can be
// opened and created through the ANSI registry calls: each key name at most
// 255 UTF-16 code units, the whole path at most 260.
bool KeyPathFits(std::string_view keyPath);

// The file-system question the program rules ask: the full path of the file
// (not a folder) that a text names, or nothing when there is no such file.
using FindFile = std::function<std::optional<std::string>(const std::string& path)>;

// False when the program text ends in half a double-byte character: its lead
// byte would take the byte that follows it in the command for its second one.
bool ProgramTextIsWhole(std::string_view program);

// False when a double quote stands where it would break the command: inside
// the program's own path (no file name holds one), which the quotes put
// around a path with a space would then end early. A quote is fine as the
// text's first character (the user's own quoting) and in the arguments,
// after a program file's name (.exe, .com, .bat, .cmd) and a space.
bool ProgramTextQuotesFit(std::string_view program);

// The open command stored for a whole program text:
// - a text that names a file: that file, its full path when the text was
//   relative (so that it never resolves against the document's folder or the
//   search path), in double quotes when the path holds a space, so that
//   Windows cannot run "C:\Program.exe" for "C:\Program Files\...";
// - a text that begins with a file in quotes, or with a program file (.exe,
//   .com, .bat, .cmd) followed by a space and arguments: that file in quotes
//   (its full path when relative), then the rest as typed;
// - a text that names no file and holds a space: the program part in quotes
//   (up to the first program file name followed by a space, else the whole
//   text), so that Windows runs that program once it exists and never one
//   whose path is a beginning of it;
// - anything else as typed;
// then two spaces and "%1" in quotes, so documents with spaces stay whole.
std::string OpenCommand(std::string_view program, const FindFile& findFile);

// True when a default value names the program type of ext (letter case aside).
bool NamesProgramTypeOf(std::string_view value, std::string_view ext);
