// A profile file read, parsed and checked whole before anything is applied:
// one bad line refuses the whole profile, with its line number.
#pragma once

#include <string>
#include <vector>

#include "cli/console_output.h"
#include "cli/exit_code.h"
#include "cli/profile.h"

// One entry in the program's own texts (ANSI code page), as the window
// would hand them to the association core.
struct AnsiEntry {
  std::string ext;
  std::string program;
  std::string icon;
  std::string extUtf8;  // for the output lines
  int line = 0;
};

struct LoadedProfile {
  std::vector<AnsiEntry> entries;
  std::vector<RepeatedSection> repeated;
};

// kExitDone with *loaded filled; else the exit code, the reason printed.
ExitCode LoadProfile(const std::string& pathUtf8, ConsoleOutput& out, LoadedProfile* loaded);

// One line per repeated section: which one is kept.
void PrintRepeatedSections(const LoadedProfile& loaded, ConsoleOutput& out);
