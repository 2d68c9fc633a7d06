/*
 * Parses the already-split arguments by matching the first one against a table of options, each
 * with its command and its bounds on the operand count. It also checks a raw command line for
 * arguments without splitting it. ParseArguments resets its outputs, then either fills the
 * invocation or names a fault and the offending argument.
 */
#include "cli/arguments.h"

#include <cstddef>
#include <limits>

namespace {

struct CommandForm {
  const char* option;  // lower case
  CommandKind kind;
  size_t fewest;
  size_t most;
};

// With kAny as most, the upper bound is never exceeded.
constexpr size_t kAny = std::numeric_limits<size_t>::max();

constexpr CommandForm kForms[] = {
    {"/?", CommandKind::kUsage, 0, 0},         {"/add", CommandKind::kAdd, 2, 3},
    {"/remove", CommandKind::kRemove, 1, 1},   {"/status", CommandKind::kStatus, 1, kAny},
    {"/apply", CommandKind::kApply, 1, 1},     {"/check", CommandKind::kCheck, 1, 1},
    {"/export", CommandKind::kExport, 2, kAny},
};

bool IsOption(const std::string& arg, const char* lowerOption) {
  size_t i = 0;
  for (; lowerOption[i] != '\0'; ++i) {
    if (i >= arg.size()) return false;
    char c = arg[i];
    // Only ASCII capitals are folded, so "/ADD" matches "/add".
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerOption[i]) return false;
  }
  // A prefix is not enough: "/adds" fails here.
  return i == arg.size();
}

}  // namespace

bool ParseArguments(const std::vector<std::string>& args, Invocation* invocation, ArgumentFault* fault,
                    std::string* offending) {
  *fault = ArgumentFault::kNone;
  offending->clear();
  if (args.empty()) {
    *fault = ArgumentFault::kMissingValue;
    return false;
  }
  for (const CommandForm& form : kForms) {
    if (!IsOption(args[0], form.option)) continue;
    const size_t operands = args.size() - 1;
    if (operands < form.fewest) {
      *fault = ArgumentFault::kMissingValue;
      *offending = args[0];
      return false;
    }
    if (operands > form.most) {
      *fault = ArgumentFault::kTooMany;
      *offending = args[form.most + 1];
      return false;
    }
    *invocation = {form.kind, std::vector<std::string>(args.begin() + 1, args.end())};
    return true;
  }
  *fault = ArgumentFault::kUnknownOption;
  *offending = args[0];
  return false;
}

bool HasArgumentsAfterProgramName(const wchar_t* commandLine) {
  if (!commandLine) return false;
  const wchar_t* p = commandLine;
  if (*p == L'"') {
    ++p;
    // Steps past the closing quote. An unclosed quote runs to the end of the line.
    while (*p && *p++ != L'"') {
    }
  } else {
    while (*p && *p != L' ' && *p != L'\t') ++p;
  }
  while (*p == L' ' || *p == L'\t') ++p;
  return *p != L'\0';
}
