// Registry calls that fail: through the association code's call table, the
// Nth call of Add or of Remove fails with a chosen error, for every N. The
// real Wine registry is read back after each run (directly, not through the
// table) and compared with what a run without faults leaves.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "association/association.h"
#include "association/messages.h"
#include "association/registry_calls.h"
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
};
Faults faults;

bool FailsNow(bool read) {
  if (++faults.calls != faults.failAt) return false;
  faults.failedRead = read;
  return true;
}

LONG WINAPI OpenKey(HKEY parent, LPCSTR path, DWORD options, REGSAM access, PHKEY result) {
  if (FailsNow((access & ~KEY_READ) == 0)) return *result = nullptr, faults.error;
  const LONG r = RealRegistryCalls().openKey(parent, path, options, access, result);
  faults.open += r == ERROR_SUCCESS;
  return r;
}
LONG WINAPI CreateKey(HKEY parent, LPCSTR path, PHKEY result) {
  if (FailsNow(false)) return *result = nullptr, faults.error;
  const LONG r = RealRegistryCalls().createKey(parent, path, result);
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
LONG WINAPI QueryValue(HKEY key, LPCSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size) {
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
LONG WINAPI SetValue(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
  if (FailsNow(false)) return faults.error;
  return RealRegistryCalls().setValue(key, name, reserved, type, data, size);
}
LONG WINAPI DeleteValue(HKEY key, LPCSTR name) {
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
const char* WithFault(int failAt, LONG error, Action action) {
  faults = Faults{0, failAt, error, 0, false};
  UseRegistryCalls(&kFaulty);
  const char* message = action();
  UseRegistryCalls(nullptr);
  return message;
}

// ---- The registry read back --------------------------------------------------

// Every key, value, type and byte below root\key, in a stable order; empty
// when the key does not exist.
void Dump(HKEY parent, const std::string& path, std::string* out) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  *out += "[" + path + "]\n";
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD nameSize = sizeof name, type = 0, size = 4096;
    std::vector<BYTE> data(size);
    if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) break;
    char head[300];
    std::snprintf(head, sizeof head, "  \"%s\" type %lu:", name, static_cast<unsigned long>(type));
    *out += head;
    for (DWORD b = 0; b < size; ++b) {
      char hex[4];
      std::snprintf(hex, sizeof hex, " %02X", data[b]);
      *out += hex;
    }
    *out += "\n";
  }
  std::vector<std::string> subkeys;
  for (DWORD i = 0;; ++i) {
    char name[256];
    DWORD nameSize = sizeof name;
    if (RegEnumKeyExA(key, i, name, &nameSize, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    subkeys.push_back(name);
  }
  RegCloseKey(key);
  for (const std::string& sub : subkeys) Dump(parent, path + "\\" + sub, out);
}

std::string Snapshot(const std::string& ext) {
  std::string out;
  Dump(HKEY_CLASSES_ROOT, "." + ext, &out);
  Dump(HKEY_CLASSES_ROOT, ext + "file", &out);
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
    Prepare();
    before_ = Snapshot(ext_);
    ASSERT_STREQ(Add(), messages::kAddSucceeded);
    added_ = Snapshot(ext_);
    ASSERT_STREQ(Remove(), messages::kRemoveSucceeded);
    ASSERT_EQ(Snapshot(ext_), before_);
  }

  // A type that another program left: an icon (REG_EXPAND_SZ) and an open
  // command, so that Add keeps copies and Remove puts them back; the
  // extension itself is new.
  void Prepare() {
    DeleteTree(HKEY_CLASSES_ROOT, "." + ext_);
    DeleteTree(HKEY_CLASSES_ROOT, ext_ + "file");
    SetRaw(ext_ + "file\\DefaultIcon", REG_EXPAND_SZ, std::string("%SystemRoot%\\old.ico") + '\0');
    SetRaw(ext_ + "file\\shell\\open\\command", REG_SZ, std::string("old.exe %1") + '\0');
  }

  const char* Add() { return ApplyAddAssociation(ext_, "C:\\Tools\\view.exe", "C:\\Icons\\t.ico"); }
  const char* Remove() { return ApplyRemoveAssociation(ext_); }

  // The calls that could fail in one run of action without faults.
  template <typename Action>
  int CountCalls(Action action) {
    WithFault(0, ERROR_SUCCESS, action);
    return faults.calls;
  }

  // After a run with the fault: no key left open; the message says success
  // only when the registry is what a run without faults leaves, failure only
  // when a call failed; a retry without faults then leaves that registry.
  // An injected ERROR_FILE_NOT_FOUND from a read says "not there" of an item
  // that is: the code cannot know better, so only the retry is checked.
  template <typename Action>
  void Check(const std::string& what, const char* message, const char* success, const std::string& wanted,
             LONG error, Action retry) {
    SCOPED_TRACE(what);
    EXPECT_EQ(faults.open, 0) << "keys left open";
    const std::string state = Snapshot(ext_);
    const bool ok = std::string(message) == success;
    if (error != ERROR_FILE_NOT_FOUND) {
      if (ok) {
        EXPECT_EQ(state, wanted) << "success reported, but the registry is not as it should be";
      }
    }
    if (!ok) {
      EXPECT_GE(faults.calls, faults.failAt) << "failure reported, but no call failed";
      EXPECT_STREQ(retry(), success) << "retry";
      EXPECT_EQ(Snapshot(ext_), wanted) << "after the retry";
    }
  }

  std::string ext_;
  std::string before_, added_;
};

TEST_F(RegistryFaultTest, EveryCallOfAddFails) {
  const int calls = CountCalls([&] { return Add(); });
  // Counted after the first error's round: the system opens some handles of
  // its own once, on first use (one more appeared here under Wine).
  int handles = -1;
  int failures = 0;
  for (const ErrorCase& e : kErrors) {
    if (&e == &kErrors[1]) handles = KernelHandleCount();
    for (int n = 1; n <= calls; ++n) {
      Prepare();
      const char* message = WithFault(n, e.error, [&] { return Add(); });
      failures += std::string(message) != messages::kAddSucceeded;
      Check("Add, call " + std::to_string(n) + " fails with " + e.name, message, messages::kAddSucceeded, added_,
            e.error, [&] { return Add(); });
      // And nothing is lost: Remove gives back what was there. Except where
      // a read was told that a value which is there is not: then Add keeps
      // "there was none", and Remove deletes the value.
      const bool lied = e.error == ERROR_FILE_NOT_FOUND && faults.failedRead;
      EXPECT_STREQ(Remove(), messages::kRemoveSucceeded);
      if (!lied) {
        EXPECT_EQ(Snapshot(ext_), before_) << "Remove after Add whose call " << n << " failed with " << e.name;
      }
    }
  }
  std::printf("Add: %d calls, %d runs with a fault, %d reported failure; kernel handles %d -> %d\n", calls,
              3 * calls, failures, handles, KernelHandleCount());
  EXPECT_GT(handles, 0);
  EXPECT_EQ(KernelHandleCount(), handles);
}

TEST_F(RegistryFaultTest, EveryCallOfRemoveFails) {
  Prepare();
  ASSERT_STREQ(Add(), messages::kAddSucceeded);
  const int calls = CountCalls([&] { return Remove(); });
  // Counted after the first error's round: the system opens some handles of
  // its own once, on first use (one more appeared here under Wine).
  int handles = -1;
  int failures = 0;
  for (const ErrorCase& e : kErrors) {
    if (&e == &kErrors[1]) handles = KernelHandleCount();
    for (int n = 1; n <= calls; ++n) {
      Prepare();
      ASSERT_STREQ(Add(), messages::kAddSucceeded);
      const char* message = WithFault(n, e.error, [&] { return Remove(); });
      failures += std::string(message) != messages::kRemoveSucceeded;
      Check("Remove, call " + std::to_string(n) + " fails with " + e.name, message, messages::kRemoveSucceeded,
            before_, e.error, [&] { return Remove(); });
    }
  }
  std::printf("Remove: %d calls, %d runs with a fault, %d reported failure; kernel handles %d -> %d\n", calls,
              3 * calls, failures, handles, KernelHandleCount());
  EXPECT_GT(handles, 0);
  EXPECT_EQ(KernelHandleCount(), handles);
}

}  // namespace
