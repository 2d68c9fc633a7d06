// Where the command line's lines go, as a script expects them: to the
// standard output handle when the process was given one (redirected to a
// file or a pipe), else to the console of the process that started it. A
// program started from Explorer has neither; only its exit code speaks.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

#include "association/file_handle.h"

class ConsoleOutput {
 public:
  ConsoleOutput();
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  // Writes the text and a line end: to a console as UTF-16 (it shows any
  // character its font has), to a file or pipe in the console's output code
  // page, or the ANSI code page when there is no console.
  void Line(std::wstring_view text);

 private:
  HANDLE target_ = nullptr;           // not owned, or owned by console_
  std::optional<FileHandle> console_;  // the parent's console, when attached to it
  bool isConsole_ = false;
  UINT codePage_ = CP_ACP;
};
