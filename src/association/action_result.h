// What an association action ended with, for whichever caller shows it: the
// window's message box, or a command line's output and exit code.
#pragma once

#include <string>

enum class ActionOutcome {
  kDone,     // the registry holds what was asked for (or, for Remove, no longer holds ours)
  kRefused,  // the input cannot make a working association; nothing was written
  kFailed,   // a registry or file step failed; what it left is said in the message
};

struct ActionResult {
  ActionOutcome outcome = ActionOutcome::kDone;
  std::string message;  // the whole text the user is shown, lines separated by "\n"
  // Add only: Windows' own default-app choice names another program for the
  // extension, so the association takes no effect for this user until that
  // choice changes; a caller may offer to open Windows' settings.
  bool windowsChoiceElsewhere = false;
};
