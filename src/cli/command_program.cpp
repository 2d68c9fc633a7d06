/*
 * Strips a trailing file-argument placeholder from a shell open command, leaving the program part.
 */
#include "cli/command_program.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimEnd(std::string_view s) {
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

std::string ProgramOfCommand(std::string_view command) {
  std::string_view rest = TrimEnd(command);
  // Example: 'app.exe "%1" ' trims to 'app.exe "%1"', matches the quoted form, and gives
  // 'app.exe'. A command with no placeholder comes back only trimmed.
  for (std::string_view argument : {"\"%1\"", "%1", "\"%L\"", "%L", "\"%l\"", "%l"}) {
    if (!EndsWith(rest, argument)) continue;
    std::string_view before = rest.substr(0, rest.size() - argument.size());
    // Only a whole argument: "x%1" is part of something else.
    if (before.empty() || !IsBlank(before.back())) continue;
    return std::string(TrimEnd(before));
  }
  return std::string(rest);
}
