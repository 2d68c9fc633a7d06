// The steps that undo what one Add did so far, so that an Add that fails
// half-way leaves the registry (and anything else it made) as it was.
#pragma once

#include <windows.h>

#include <functional>
#include <utility>
#include <vector>

class UndoLog {
 public:
  // step undoes one change that has just taken place; it returns the
  // registry's result (ERROR_SUCCESS when undone).
  void Push(std::function<LONG()> step) { steps_.push_back(std::move(step)); }

  bool empty() const { return steps_.empty(); }

  // Undoes every change, the latest first; each step is tried even when an
  // earlier one failed. That is safe because a step that depends on another
  // is one step with it (a value's record goes back only once the value has)
  // and a key goes only while it holds nothing. True when all were undone;
  // what a failed step left is still recorded for Remove. The log is empty
  // after.
  bool Rollback() {
    bool ok = true;
    for (auto step = steps_.rbegin(); step != steps_.rend(); ++step) ok = (*step)() == ERROR_SUCCESS && ok;
    steps_.clear();
    return ok;
  }

  // The changes stay: nothing to undo any more.
  void Keep() { steps_.clear(); }

 private:
  std::vector<std::function<LONG()>> steps_;
};
