// The command line's exit codes, as the README documents them for scripts
// and Task Scheduler.
#pragma once

#include "association/action_result.h"

enum ExitCode : int {
  kExitDone = 0,         // done; for a check: no difference
  kExitRefused = 1,      // bad arguments, a bad profile, an extension or program refused
  kExitFailed = 2,       // a registry or file step failed
  kExitDifferences = 3,  // a check found differences
};

inline ExitCode ExitCodeOf(ActionOutcome outcome) {
  switch (outcome) {
    case ActionOutcome::kDone: return kExitDone;
    case ActionOutcome::kRefused: return kExitRefused;
    case ActionOutcome::kFailed: return kExitFailed;
  }
  return kExitFailed;
}

// Of two outcomes of one run, the one a script must hear about: a failure
// before a refusal before a difference.
inline ExitCode Worse(ExitCode a, ExitCode b) {
  const auto rank = [](ExitCode c) { return c == kExitFailed ? 3 : c == kExitRefused ? 2 : c == kExitDifferences ? 1 : 0; };
  return rank(a) >= rank(b) ? a : b;
}
