// The command line: which command, and its operands. Windows conventions:
// one option first, starting with "/", in any letter case. Pure code over
// the arguments as already split.
#pragma once

#include <string>
#include <vector>

enum class CommandKind { kUsage, kAdd, kRemove, kStatus, kApply, kCheck, kExport };

enum class ArgumentFault {
  kNone,
  kUnknownOption,  // the first argument is no option we know (offending: it)
  kMissingValue,   // fewer operands than the command needs
  kTooMany,        // more than it takes (offending: the first extra one)
};

struct Invocation {
  CommandKind kind = CommandKind::kUsage;
  std::vector<std::string> operands;
};

// args: the arguments after the program's own name, at least one.
bool ParseArguments(const std::vector<std::string>& args, Invocation* invocation, ArgumentFault* fault,
                    std::string* offending);

// True when a command line, as GetCommandLineW gives it, holds anything
// after the program's own name: exactly when CommandLineToArgvW would split
// off more than that name. The program's name ends at the next quote when
// it starts with one, else at the first space or tab. Checked without
// shell32, which a program started without arguments would otherwise load
// for this one question before its window shows.
bool HasArgumentsAfterProgramName(const wchar_t* commandLine);
