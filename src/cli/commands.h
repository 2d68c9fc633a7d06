// The commands of the command line. Each takes its operands (UTF-8, as the
// arguments came), prints one line per extension and returns the exit code.
#pragma once

#include <string>
#include <vector>

#include "cli/console_output.h"
#include "cli/exit_code.h"

using Operands = std::vector<std::string>;

ExitCode RunAdd(const Operands& operands, ConsoleOutput& out);     // EXT PROGRAM [ICON]
ExitCode RunRemove(const Operands& operands, ConsoleOutput& out);  // EXT
ExitCode RunStatus(const Operands& operands, ConsoleOutput& out);  // EXT...
ExitCode RunApply(const Operands& operands, ConsoleOutput& out);   // PROFILE
ExitCode RunCheck(const Operands& operands, ConsoleOutput& out);   // PROFILE
ExitCode RunExport(const Operands& operands, ConsoleOutput& out);  // PROFILE EXT...

// An extension operand as the core takes it; false (the reason printed) when
// the window would refuse it too.
bool UsableExtension(const std::string& extUtf8, ConsoleOutput& out, std::string* ext);
