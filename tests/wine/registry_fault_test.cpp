// Registry calls that fail: through the association code's call table, the
// Nth call of Add or of Remove fails with a chosen error, for every N; two
// calls in a row fail (one of Add, one of the undo that follows); or every
// call from the Nth on fails, which leaves the registry as a process ended
// right before that call would. The real Wine registry is read back after
// each run (directly, not through the table) and compared with what a run
// without faults leaves.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "association/association.h"
#include "association/messages.h"
#include "association/registry_calls.h"
#include "support/machine_closed.h"
#include "support/process_handles.h"
#include "support/registry_fixture.h"

namespace {

// ---- The faulty table ------------------------------------------------------

struct Faults {
  int calls = 0;   // calls that could fail, made so far
  int failAt = 0;  // the call (1-based) that fails; 0: none
  LONG error = ERROR_SUCCESS;
  int open = 0;    // keys opened or created and not closed yet
  bool failedRead = false;  // the call made to fail only reads
  int injected = 0;         // faults actually returned
  int failAlsoAt = 0;       // a second call that fails; 0: none
  int cutFrom = 0;          // every call from this one on fails; 0: none
  bool writesOnly = false;  // failAt and failAlsoAt count the calls that change the registry only
  int writes = 0;           // calls that could change the registry, made so far
};
Faults faults;

bool FailsNow(bool read) {
  const int call = ++faults.calls;
  faults.writes += !read;
  const int counted = !faults.writesOnly ? call : read ? 0 : faults.writes;
  const bool cut = faults.cutFrom != 0 && call >= faults.cutFrom;
  const bool chosen = counted != 0 && (counted == faults.failAt || counted == faults.failAlsoAt);
  if (!chosen && !cut) return false;
  if (counted == faults.failAt) faults.failedRead = read;
  ++faults.injected;
  return true;
}

LONG WINAPI OpenKey(HKEY parent, LPCSTR path, DWORD options, REGSAM access, PHKEY result) {
  if (FailsNow((access & ~KEY_READ) == 0)) return *result = nullptr, faults.error;
  const LONG r = RealRegistryCalls().openKey(parent, path, options, access, result);
  faults.open += r == ERROR_SUCCESS;
  return r;
}
LONG WINAPI CreateKey(HKEY parent, LPCSTR path, DWORD reserved, LPSTR cls, DWORD options, REGSAM access,
                      LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition) {
  if (FailsNow(false)) return *result = nullptr, faults.error;
  const LONG r = RealRegistryCalls().createKey(parent, path, reserved, cls, options, access, security, result,
                                               disposition);
  faults.open += r == ERROR_SUCCESS;
  return r;
}
// Closing is counted but never made to fail: a handle that cannot be closed
// stays open whatever the caller does.
LONG WINAPI CloseKey(HKEY key) {
  const LONG r = RealRegistryCalls().closeKey(key);
  faults.open -= r == ERROR_SUCCESS;
  return r;
}
LONG WINAPI QueryValue(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (FailsNow(true)) return faults.error;
  return RealRegistryCalls().queryValue(key, name, reserved, type, data, size);
}
LONG WINAPI QueryInfoKey(HKEY key, LPSTR cls, LPDWORD clsSize, LPDWORD reserved, LPDWORD subkeys,
                         LPDWORD maxSubkey, LPDWORD maxClass, LPDWORD values, LPDWORD maxName, LPDWORD maxData,
                         LPDWORD security, PFILETIME written) {
  if (FailsNow(true)) return faults.error;
  return RealRegistryCalls().queryInfoKey(key, cls, clsSize, reserved, subkeys, maxSubkey, maxClass, values,
                                          maxName, maxData, security, written);
}
LONG WINAPI SetValue(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
  if (FailsNow(false)) return faults.error;
  return RealRegistryCalls().setValue(key, name, reserved, type, data, size);
}
LONG WINAPI DeleteValue(HKEY key, LPCWSTR name) {
  if (FailsNow(false)) return faults.error;
  return RealRegistryCalls().deleteValue(key, name);
}
LONG WINAPI DeleteKey(HKEY key, LPCSTR path) {
  if (FailsNow(false)) return faults.error;
  return RealRegistryCalls().deleteKey(key, path);
}

const RegistryCalls kFaulty = {OpenKey, CreateKey, CloseKey, QueryValue, QueryInfoKey, SetValue, DeleteValue, DeleteKey};

// Runs action through the faulty table, the failAt-th call failing with error.
template <typename Action>
std::string WithFault(int failAt, LONG error, Action action) {
  faults = Faults{0, failAt, error, 0, false, 0};
  UseRegistryCalls(&kFaulty);
  std::string message = action();
  UseRegistryCalls(nullptr);
  return message;
}

// The same with two of the calls that change the registry failing (opens
// for writing, creations, writes, deletions; failAlsoAt 0: only one).
template <typename Action>
std::string WithTwoFaults(int failAt, int failAlsoAt, LONG error, Action action) {
  faults = Faults{0, failAt, error, 0, false, 0, failAlsoAt, 0, true};
  UseRegistryCalls(&kFaulty);
  std::string message = action();
  UseRegistryCalls(nullptr);
  return message;
}

// The action stopped before its cutFrom-th call: that call and every later
// one fail without reaching the registry, so what the registry holds
// afterwards is what a process ended there would leave (the handles the
// action still closes change nothing stored).
template <typename Action>
void CutOffBefore(int cutFrom, Action action) {
  faults = Faults{0, 0, ERROR_NOT_ENOUGH_MEMORY, 0, false, 0, 0, cutFrom};
  UseRegistryCalls(&kFaulty);
  action();
  UseRegistryCalls(nullptr);
}

// ---- The registry read back --------------------------------------------------

// The association's keys in the machine's classes and in the user's own.
std::string Snapshot(const std::string& ext) {
  std::string out;
  DumpKey(HKEY_CLASSES_ROOT, Wide("." + ext), &out);
  DumpKey(HKEY_CLASSES_ROOT, Wide(ext + "file"), &out);
  out += "-- per user --\n";
  DumpKey(HKEY_CURRENT_USER, Wide("Software\\Classes\\." + ext), &out);
  DumpKey(HKEY_CURRENT_USER, Wide("Software\\Classes\\" + ext + "file"), &out);
  return out;
}

void SetRaw(const std::string& key, DWORD type, const std::string& bytes) {
  HKEY k = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_SUCCESS);
  RegSetValueExA(k, "", 0, type, reinterpret_cast<const BYTE*>(bytes.data()), DWORD(bytes.size()));
  RegCloseKey(k);
}

// ---- The runs ----------------------------------------------------------------

struct ErrorCase {
  const char* name;
  LONG error;
};
const ErrorCase kErrors[] = {{"ERROR_ACCESS_DENIED", ERROR_ACCESS_DENIED},
                             {"ERROR_FILE_NOT_FOUND", ERROR_FILE_NOT_FOUND},
                             {"ERROR_NOT_ENOUGH_MEMORY", ERROR_NOT_ENOUGH_MEMORY}};

class RegistryFaultTest : public RegistryTest {
 protected:
  void SetUp() override {
    ext_ = FreshExtension();
    Cleanup(HKEY_CURRENT_USER, "Software\\Classes\\." + ext_);
    Cleanup(HKEY_CURRENT_USER, "Software\\Classes\\" + ext_ + "file");
    Prepare();
    before_ = Snapshot(ext_);
    ASSERT_EQ(Add(), messages::kAddSucceeded);
    added_ = Snapshot(ext_);
    ASSERT_EQ(Remove(), messages::kRemoveSucceeded);
    ASSERT_EQ(Snapshot(ext_), before_);
    // What an association written to the user's classes leaves: Add with
    // every write to the machine's classes refused.
    std::string message;
    {
      MachineClassesClosedScope closed;
      message = Add();
    }
    ASSERT_EQ(message, PerUserSuccess());
    addedPerUser_ = Snapshot(ext_);
    ASSERT_EQ(Remove(), messages::kRemoveSucceeded);
    ASSERT_EQ(Snapshot(ext_), before_);
  }

  // A type that another program left: an icon (REG_EXPAND_SZ) and an open
  // command, so that Add keeps copies and Remove puts them back; the
  // extension itself is new.
  void Prepare() {
    DeleteTree(HKEY_CLASSES_ROOT, "." + ext_);
    DeleteTree(HKEY_CLASSES_ROOT, ext_ + "file");
    DeleteTree(HKEY_CURRENT_USER, "Software\\Classes\\." + ext_);
    DeleteTree(HKEY_CURRENT_USER, "Software\\Classes\\" + ext_ + "file");
    SetRaw(ext_ + "file\\DefaultIcon", REG_EXPAND_SZ, std::string("%SystemRoot%\\old.ico") + '\0');
    SetRaw(ext_ + "file\\shell\\open\\command", REG_SZ, std::string("old.exe %1") + '\0');
  }

  std::string Add() { return AddAssociation(ext_, "C:\\Tools\\view.exe", "C:\\Icons\\t.ico"); }
  // Another program and icon over the first Add's: every value changes again.
  std::string AddSecond() { return AddAssociation(ext_, "C:\\Second\\second.exe", "C:\\Icons\\second.ico"); }
  // Remove as a user does after a failure: again while it says it failed,
  // a few times at most. True when it said it succeeded.
  bool RemoveUntilDone() {
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (RemoveEnded(Remove())) return true;
    }
    return false;
  }
  std::string Remove() { return RemoveAssociation(ext_); }
  // Remove went to the end: it cleared what was ours, or found nothing of
  // ours left (an action cut off before it wrote, or after it was done).
  bool RemoveEnded(const std::string& message) const {
    return message == messages::kRemoveSucceeded || message == messages::NothingOfOursNote(ext_);
  }
  static std::string PerUserSuccess() { return std::string(messages::kAddSucceeded) + "\n" + messages::kPerUserNote; }

  // The calls that could fail in one run of action without faults.
  template <typename Action>
  int CountCalls(Action action) {
    WithFault(0, ERROR_SUCCESS, action);
    return faults.calls;
  }

  // After a run with the fault: the fault was injected, no key is left
  // open; the registry is what the message says (success: what a run
  // without faults leaves; failure: for Add, as it was before), and a
  // failure is only reported when a call failed; a retry without faults
  // then leaves the successful state. An injected ERROR_FILE_NOT_FOUND says
  // "not there" of an item that is (a key opened to delete a value from
  // it, say): the code cannot know better, so only the retry is checked.
  // A Remove whose failing call came after everything of ours was gone (a
  // read of a key that holds nothing of ours) leaves nothing for its retry,
  // which then says so: nothingLeft, when given, is that text.
  template <typename Action>
  void Check(const std::string& what, const std::string& message, const std::string& success,
             const std::string& wanted, const std::string* failedState, LONG error, Action retry,
             const std::string& nothingLeft = std::string()) {
    SCOPED_TRACE(what);
    EXPECT_EQ(faults.injected, 1) << "the fault was never injected";
    EXPECT_EQ(faults.open, 0) << "keys left open";
    const std::string state = Snapshot(ext_);
    const bool ok = message == success;
    if (error != ERROR_FILE_NOT_FOUND) {
      if (ok) EXPECT_EQ(state, wanted) << "success reported, but the registry is not as it should be";
      if (!ok && failedState) EXPECT_EQ(state, *failedState) << "failure reported, but the registry changed";
    }
    if (!ok) {
      const std::string again = retry();
      if (nothingLeft.empty() || again != nothingLeft) EXPECT_STREQ(again.c_str(), success.c_str()) << "retry";
      EXPECT_EQ(Snapshot(ext_), wanted) << "after the retry";
    }
  }

  std::string ext_;
  std::string before_, added_, addedPerUser_;
};

TEST_F(RegistryFaultTest, EveryCallOfAddFails) {
  const int calls = CountCalls([&] { return Add(); });
  ASSERT_GT(calls, 10) << "the association code does not go through the call table";
  // Counted after the first error's round: the system opens some handles of
  // its own once, on first use (one more appeared here under Wine).
  int handles = -1;
  int failures = 0, perUser = 0;
  for (const ErrorCase& e : kErrors) {
    if (&e == &kErrors[1]) handles = KernelHandleCount();
    for (int n = 1; n <= calls; ++n) {
      Prepare();
      const std::string message = WithFault(n, e.error, [&] { return Add(); });
      const std::string what = "Add, call " + std::to_string(n) + " fails with " + e.name;
      if (message == PerUserSuccess()) {
        // Refused in the machine's classes: all of it in the user's, none
        // of it left in the machine's.
        ++perUser;
        EXPECT_EQ(e.error, ERROR_ACCESS_DENIED) << what;
        EXPECT_EQ(Snapshot(ext_), addedPerUser_) << what;
      } else {
        failures += message != messages::kAddSucceeded;
        Check(what, message, messages::kAddSucceeded, added_, &before_, e.error, [&] { return Add(); });
      }
      // And nothing is lost: Remove gives back what was there. Except where
      // a read was told that a value which is there is not: then Add keeps
      // "there was none", and Remove deletes the value.
      const bool lied = e.error == ERROR_FILE_NOT_FOUND && faults.failedRead;
      EXPECT_EQ(Remove(), messages::kRemoveSucceeded);
      if (!lied) EXPECT_EQ(Snapshot(ext_), before_) << "Remove after " << what;
    }
  }
  std::printf("Add: %d calls, %d runs with a fault, %d reported failure, %d went to the user's classes; "
              "kernel handles %d -> %d\n", calls, 3 * calls, failures, perUser, handles, KernelHandleCount());
  EXPECT_GT(failures, 0);
  EXPECT_GT(perUser, 0);
  EXPECT_GT(handles, 0);
  EXPECT_EQ(KernelHandleCount(), handles);
}

TEST_F(RegistryFaultTest, EveryCallOfRemoveFails) {
  Prepare();
  ASSERT_EQ(Add(), messages::kAddSucceeded);
  const int calls = CountCalls([&] { return Remove(); });
  ASSERT_GT(calls, 10) << "the association code does not go through the call table";
  // Counted after the first error's round: the system opens some handles of
  // its own once, on first use (one more appeared here under Wine).
  int handles = -1;
  int failures = 0;
  for (const ErrorCase& e : kErrors) {
    if (&e == &kErrors[1]) handles = KernelHandleCount();
    for (int n = 1; n <= calls; ++n) {
      Prepare();
      ASSERT_EQ(Add(), messages::kAddSucceeded);
      const std::string message = WithFault(n, e.error, [&] { return Remove(); });
      failures += message != messages::kRemoveSucceeded;
      Check("Remove, call " + std::to_string(n) + " fails with " + e.name, message, messages::kRemoveSucceeded,
            before_, nullptr, e.error, [&] { return Remove(); }, messages::NothingOfOursNote(ext_));
    }
  }
  std::printf("Remove: %d calls, %d runs with a fault, %d reported failure; kernel handles %d -> %d\n", calls,
              3 * calls, failures, handles, KernelHandleCount());
  EXPECT_GT(failures, 0);
  EXPECT_GT(handles, 0);
  EXPECT_EQ(KernelHandleCount(), handles);
}

TEST_F(RegistryFaultTest, RemoveOfAPerUserAssociation) {
  // Add in the user's classes (the machine's refused), then Remove with
  // every call failing in turn: each time the retry ends where a run
  // without faults does.
  auto addPerUser = [&] {
    Prepare();
    MachineClassesClosedScope closed;
    return Add();
  };
  ASSERT_EQ(addPerUser(), PerUserSuccess());
  const int calls = CountCalls([&] { return Remove(); });
  for (int n = 1; n <= calls; ++n) {
    ASSERT_EQ(addPerUser(), PerUserSuccess());
    const std::string message = WithFault(n, ERROR_ACCESS_DENIED, [&] { return Remove(); });
    Check("per-user Remove, call " + std::to_string(n) + " refused", message, messages::kRemoveSucceeded, before_,
          nullptr, ERROR_ACCESS_DENIED, [&] { return Remove(); }, messages::NothingOfOursNote(ext_));
  }
}

// What comes before the action under test: Prepare, then the Adds that
// went to the end.
struct Stage {
  const char* name;
  int addsBefore;     // 0 or 1 Adds before the action
  bool secondAdd;     // the action is AddSecond (else Add, or Remove)
  bool remove;        // the action is Remove
};
const Stage kCutStages[] = {
    {"first Add", 0, false, false},
    {"second Add over the first", 1, true, false},
    {"Remove", 1, false, true},
};

TEST_F(RegistryFaultTest, CutOffBeforeEveryCall) {
  // Ended before any registry call, Add or Remove leaves what a later
  // Remove (or an Add to the end, then Remove) takes back to the state
  // before the first Add, byte for byte.
  int runs = 0, losses = 0;
  for (const Stage& stage : kCutStages) {
    auto setUp = [&] {
      Prepare();
      if (stage.addsBefore) ASSERT_EQ(Add(), messages::kAddSucceeded);
    };
    auto action = [&] { return stage.remove ? Remove() : stage.secondAdd ? AddSecond() : Add(); };
    setUp();
    const int calls = CountCalls(action);
    ASSERT_GT(calls, 10) << stage.name;
    for (int k = 1; k <= calls; ++k) {
      // A user may well Add again after a crash: over a cut-off first Add,
      // that Add is run to the end before Remove. (The second Add is one.)
      for (bool addAgainFirst : {false, true}) {
        if (addAgainFirst && stage.addsBefore) continue;
        const std::string what = std::string(stage.name) + " ended before call " + std::to_string(k) + " of " +
                                 std::to_string(calls) + (addAgainFirst ? ", then Add, then Remove" : ", then Remove");
        SCOPED_TRACE(what);
        setUp();
        CutOffBefore(k, action);
        EXPECT_EQ(faults.open, 0) << "keys left open";
        if (addAgainFirst) EXPECT_EQ(Add(), messages::kAddSucceeded);
        const std::string removed = Remove();
        EXPECT_TRUE(RemoveEnded(removed)) << removed;
        const bool lost = Snapshot(ext_) != before_;
        ++runs;
        losses += lost;
        EXPECT_FALSE(lost) << "not the state before the first Add:\n" << Snapshot(ext_) << "wanted:\n" << before_;
      }
    }
  }
  std::printf("cut off: %d runs, %d did not end where they began\n", runs, losses);
}

TEST_F(RegistryFaultTest, AddAndThenItsUndoFail) {
  // A call of Add fails, then a call of the undo that follows fails too:
  // whatever is left, Remove (again while it reports failure) takes the
  // registry back to the state before the first Add. Only calls that change
  // the registry are made to fail, which keeps the sweep short: a read that
  // fails stops Add before it writes, or stops an undo step as a write
  // would, and single failed reads are swept above.
  int runs = 0, losses = 0, unfinished = 0;
  for (const Stage& stage : kCutStages) {
    if (stage.remove) continue;
    auto setUp = [&] {
      Prepare();
      if (stage.addsBefore) ASSERT_EQ(Add(), messages::kAddSucceeded);
    };
    auto action = [&] { return stage.secondAdd ? AddSecond() : Add(); };
    setUp();
    WithTwoFaults(0, 0, ERROR_SUCCESS, action);
    const int writes = faults.writes;
    for (int n = 1; n <= writes; ++n) {
      setUp();
      if (WithTwoFaults(n, 0, ERROR_NOT_ENOUGH_MEMORY, action) == messages::kAddSucceeded) continue;
      const int total = faults.writes;  // Add's up to the fault, then its undo's
      for (int m = n + 1; m <= total; ++m) {
        const std::string what = std::string(stage.name) + ": write " + std::to_string(n) + " fails, then write " +
                                 std::to_string(m) + " of its undo";
        SCOPED_TRACE(what);
        setUp();
        const std::string message = WithTwoFaults(n, m, ERROR_NOT_ENOUGH_MEMORY, action);
        EXPECT_EQ(faults.injected, 2);
        EXPECT_EQ(faults.open, 0) << "keys left open";
        EXPECT_NE(message, messages::kAddSucceeded);
        unfinished += message != messages::kAddFailed;
        EXPECT_TRUE(RemoveUntilDone());
        const bool lost = Snapshot(ext_) != before_;
        ++runs;
        losses += lost;
        EXPECT_FALSE(lost) << "not the state before the first Add:\n" << Snapshot(ext_) << "wanted:\n" << before_;
      }
    }
  }
  std::printf("two faults: %d runs, %d did not end where they began, %d said the undo is unfinished\n", runs,
              losses, unfinished);
}

}  // namespace
