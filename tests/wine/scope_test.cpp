// Where an association lands: the machine's classes are opened by their own
// path (HKEY_LOCAL_MACHINE\Software\Classes), never through
// HKEY_CLASSES_ROOT, and an association the user has in their own classes
// stays as it was when the machine's is written; when the machine's classes
// refuse a write half-way, the whole association goes to the user's classes
// and the machine's keys and icon files are left exactly as they were.
//
// What Wine cannot show: Windows' HKEY_CLASSES_ROOT merges the user's
// classes over the machine's, and a write through it to a key that exists in
// HKCU\Software\Classes is stored there. Wine has no merged view (its
// HKEY_CLASSES_ROOT is HKLM\Software\Classes itself), so a write through
// HKEY_CLASSES_ROOT would look right here. What is checked instead is the
// root of every key the association code opens or creates (the call table)
// and the user's keys, byte for byte. Wine has no privilege split either:
// the refusal a standard user meets is made by the call table.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "association/association.h"
#include "association/messages.h"
#include "association/registry_calls.h"
#include "support/machine_closed.h"
#include "support/registry_fixture.h"

namespace {

// ---- A call table that logs the roots, and one that refuses DefaultIcon ----

struct Opened {
  HKEY parent;
  std::string path;
};
std::vector<Opened> opened;

HKEY machineClasses = nullptr;         // the machine's classes as last opened
std::set<HKEY> machineDefaultIcons;    // DefaultIcon keys opened below it
bool refuseMachineDefaultIcon = false;
int refusals = 0;

bool EndsWithDefaultIcon(LPCSTR path) {
  const std::string p = path ? path : "";
  const std::string tail = "\\defaulticon";
  return p.size() >= tail.size() && lstrcmpiA(p.c_str() + p.size() - tail.size(), tail.c_str()) == 0;
}

void Note(HKEY parent, LPCSTR path, HKEY result) {
  opened.push_back({parent, path ? path : ""});
  if (IsMachineClasses(parent, path)) machineClasses = result;
  if (parent == machineClasses && EndsWithDefaultIcon(path)) machineDefaultIcons.insert(result);
}

LONG WINAPI LoggedOpen(HKEY parent, LPCSTR path, DWORD options, REGSAM access, PHKEY result) {
  const LONG r = RealRegistryCalls().openKey(parent, path, options, access, result);
  if (r == ERROR_SUCCESS) Note(parent, path, *result);
  return r;
}
LONG WINAPI LoggedCreate(HKEY parent, LPCSTR path, DWORD reserved, LPSTR cls, DWORD options, REGSAM access,
                         LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition) {
  const LONG r =
      RealRegistryCalls().createKey(parent, path, reserved, cls, options, access, security, result, disposition);
  if (r == ERROR_SUCCESS) Note(parent, path, *result);
  return r;
}
LONG WINAPI LoggedClose(HKEY key) {
  machineDefaultIcons.erase(key);
  if (key == machineClasses) machineClasses = nullptr;
  return RealRegistryCalls().closeKey(key);
}
// The DefaultIcon value itself (the default value) is refused in the
// machine's classes; the records beside it are not, so the refusal comes
// after the icon file and its record were written.
LONG WINAPI MaybeRefusedSet(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
  if (refuseMachineDefaultIcon && machineDefaultIcons.count(key) && (!name || !*name)) {
    ++refusals;
    return ERROR_ACCESS_DENIED;
  }
  return RealRegistryCalls().setValue(key, name, reserved, type, data, size);
}

const RegistryCalls& Logged() {
  static const RegistryCalls calls = [] {
    RegistryCalls c = RealRegistryCalls();
    c.openKey = LoggedOpen;
    c.createKey = LoggedCreate;
    c.closeKey = LoggedClose;
    c.setValue = MaybeRefusedSet;
    return c;
  }();
  return calls;
}

class LoggedScope {
 public:
  explicit LoggedScope(bool refuseDefaultIcon = false) {
    opened.clear();
    machineDefaultIcons.clear();
    machineClasses = nullptr;
    refuseMachineDefaultIcon = refuseDefaultIcon;
    refusals = 0;
    UseRegistryCalls(&Logged());
  }
  ~LoggedScope() {
    UseRegistryCalls(nullptr);
    refuseMachineDefaultIcon = false;
  }
  LoggedScope(const LoggedScope&) = delete;
  LoggedScope& operator=(const LoggedScope&) = delete;
};

bool IsPredefined(HKEY key) {
  for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS, HKEY_CURRENT_CONFIG}) {
    if (key == root) return true;
  }
  return false;
}

// ---- Reading back ------------------------------------------------------------

// The association's keys in one scope, every byte.
std::string Keys(HKEY root, const std::string& ext) {
  std::string out;
  DumpKey(root, Wide("Software\\Classes\\." + ext), &out);
  DumpKey(root, Wide("Software\\Classes\\" + ext + "file"), &out);
  return out;
}

std::string Env(const char* name) {
  char value[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableA(name, value, MAX_PATH);
  return n > 0 && n < MAX_PATH ? value : "";
}

// Every file and folder below folder, with sizes, in a stable order.
void ListTree(const std::wstring& folder, std::string* out) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return;
  std::vector<std::wstring> names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(find, &found));
  FindClose(find);
  std::sort(names.begin(), names.end());
  for (const std::wstring& name : names) {
    const std::wstring path = folder + L"\\" + name;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    *out += Utf8(path) + " " + std::to_string(data.nFileSizeLow) + "\n";
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ListTree(path, out);
  }
}

std::string MachineIconFiles() {
  std::string out;
  ListTree(Wide(Env("ProgramData") + "\\TarnovaV1.0"), &out);
  return out;
}

// A 24-bit BMP of one colour, 4 x 4.
std::string WriteBmp(const std::string& path, BYTE red) {
  std::vector<BYTE> b(54 + 16 * 3, 0);
  b[0] = 'B';
  b[1] = 'M';
  b[2] = static_cast<BYTE>(b.size());
  b[10] = 54;
  b[14] = 40;
  b[18] = 4;
  b[22] = 4;
  b[26] = 1;
  b[28] = 24;
  for (size_t i = 54; i < b.size(); i += 3) b[i + 2] = red;
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(f, b.data(), static_cast<DWORD>(b.size()), &written, nullptr);
  CloseHandle(f);
  return path;
}

const std::string kPerUserSuccess = std::string(messages::kAddSucceeded) + "\n" + messages::kPerUserNote;

class ScopeTest : public RegistryTest {};

TEST_F(ScopeTest, TheMachineScopeIsOpenedByItsOwnPath) {
  const std::string ext = FreshExtension();
  CleanupPerUser(ext);
  for (bool add : {true, false}) {
    SCOPED_TRACE(add ? "Add" : "Remove");
    LoggedScope logged;
    if (add) {
      ASSERT_EQ(AddAssociation(ext, "C:\\Tools\\view.exe", "C:\\Icons\\t.ico"), messages::kAddSucceeded);
    } else {
      ASSERT_EQ(RemoveAssociation(ext), messages::kRemoveSucceeded);
    }
    ASSERT_FALSE(opened.empty());
    bool machine = false;
    for (const Opened& o : opened) {
      EXPECT_NE(o.parent, HKEY_CLASSES_ROOT) << "through the merged view: " << o.path;
      if (!IsPredefined(o.parent)) continue;
      if (o.parent == HKEY_LOCAL_MACHINE) {
        EXPECT_TRUE(IsMachineClasses(o.parent, o.path.c_str())) << o.path;
        machine = true;
      } else {
        EXPECT_EQ(o.parent, HKEY_CURRENT_USER) << o.path;
      }
    }
    EXPECT_TRUE(machine) << "HKEY_LOCAL_MACHINE\\Software\\Classes was never opened";
  }
}

TEST_F(ScopeTest, APerUserAssociationStaysAsItIsWhenTheMachinesIsWritten) {
  const struct {
    const char* what;
    bool userTypeIsOurs;
  } cases[] = {{"the user's own association of this type", true}, {"the user's type is another", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string ext = FreshExtension();
    CleanupPerUser(ext);
    if (c.userTypeIsOurs) {
      // As a per-user Add leaves it, with another program and icon (both
      // there, so that the box has nothing else to say).
      CreateDirectoryA("C:\\Mine", nullptr);
      CopyFileA("C:\\Tools\\view.exe", "C:\\Mine\\mine.exe", FALSE);
      CopyFileA("C:\\Icons\\t.ico", "C:\\Mine\\mine.ico", FALSE);
      MachineClassesClosedScope closed;
      ASSERT_EQ(AddAssociation(ext, "C:\\Mine\\mine.exe", "C:\\Mine\\mine.ico"), kPerUserSuccess);
    } else {
      SetText(HKEY_CURRENT_USER, "Software\\Classes\\." + ext, "", "Mine.Type");
      SetText(HKEY_CURRENT_USER, "Software\\Classes\\Mine.Type\\shell\\open\\command", "", "C:\\Mine\\mine.exe %1");
      Cleanup(HKEY_CURRENT_USER, "Software\\Classes\\Mine.Type");
    }
    const std::string user = Keys(HKEY_CURRENT_USER, ext);
    std::string userType;
    DumpKey(HKEY_CURRENT_USER, L"Software\\Classes\\Mine.Type", &userType);
    ASSERT_FALSE(user.empty());

    const std::string message = AddAssociation(ext, "C:\\Tools\\view.exe", "C:\\Icons\\t.ico");
    EXPECT_EQ(message, c.userTypeIsOurs ? std::string(messages::kAddSucceeded)
                                        : std::string(messages::kAddSucceeded) + "\n" +
                                              messages::PerUserTieNote(ext, "Mine.Type"));
    // The machine's keys hold the association, read by their own path.
    EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, "Software\\Classes\\." + ext).AsText(), ext + "file");
    EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, "Software\\Classes\\" + ext + "file\\shell\\open\\command").AsText(),
              "C:\\Tools\\view.exe  \"%1\"");
    EXPECT_EQ(ReadValue(HKEY_LOCAL_MACHINE, "Software\\Classes\\" + ext + "file\\DefaultIcon").AsText(),
              "C:\\Icons\\t.ico");
    // The user's, byte for byte as they were.
    EXPECT_EQ(Keys(HKEY_CURRENT_USER, ext), user);
    std::string userTypeAfter;
    DumpKey(HKEY_CURRENT_USER, L"Software\\Classes\\Mine.Type", &userTypeAfter);
    EXPECT_EQ(userTypeAfter, userType);
  }
}

TEST_F(ScopeTest, AFallBackAfterAPartialMachineWriteLeavesTheMachineAsItWas) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string picture = WriteBmp(std::string(temp) + "tarnova_scope_red.bmp", 200);
  const std::string ext = FreshExtension();
  CleanupPerUser(ext);
  // The extension is there already, naming another type: the first write
  // (the extension's) goes through, as do the icon file and its record;
  // DefaultIcon is refused.
  SetText(HKEY_LOCAL_MACHINE, "Software\\Classes\\." + ext, "", "Other.Type");
  const std::string machine = Keys(HKEY_LOCAL_MACHINE, ext);
  const std::string files = MachineIconFiles();
  {
    LoggedScope refusing(true);
    EXPECT_EQ(AddAssociation(ext, "C:\\Tools\\view.exe", picture), kPerUserSuccess);
    EXPECT_GT(refusals, 0) << "the refusal was never met";
  }
  EXPECT_EQ(Keys(HKEY_LOCAL_MACHINE, ext), machine);
  EXPECT_EQ(MachineIconFiles(), files) << "an icon file of the machine's changed";
  // All of it in the user's classes, the icon in the user's folder.
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, "Software\\Classes\\." + ext).AsText(), ext + "file");
  const RegistryValue icon = ReadWide(HKEY_CURRENT_USER, Wide("Software\\Classes\\" + ext + "file\\DefaultIcon"));
  ASSERT_TRUE(icon.valueExists);
  const std::wstring iconPath(reinterpret_cast<const wchar_t*>(icon.bytes.data()));
  EXPECT_EQ(lstrcmpiW(iconPath.substr(0, iconPath.rfind(L'\\')).c_str(),
                      Wide(Env("LOCALAPPDATA") + "\\TarnovaV1.0\\icons").c_str()), 0)
      << Utf8(iconPath);
  EXPECT_NE(GetFileAttributesW(iconPath.c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(RemoveAssociation(ext), messages::kRemoveSucceeded);
  EXPECT_EQ(GetFileAttributesW(iconPath.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(Keys(HKEY_LOCAL_MACHINE, ext), machine);
  DeleteFileA(picture.c_str());
}

// ---- Every call refused in turn ----------------------------------------------

int callCount = 0, refuseAt = 0;
LONG refusal = ERROR_ACCESS_DENIED;
bool RefuseNow() { return ++callCount == refuseAt; }
LONG WINAPI CountedOpen(HKEY parent, LPCSTR path, DWORD options, REGSAM access, PHKEY result) {
  if (RefuseNow()) return *result = nullptr, refusal;
  return RealRegistryCalls().openKey(parent, path, options, access, result);
}
LONG WINAPI CountedCreate(HKEY parent, LPCSTR path, DWORD reserved, LPSTR cls, DWORD options, REGSAM access,
                          LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition) {
  if (RefuseNow()) return *result = nullptr, refusal;
  return RealRegistryCalls().createKey(parent, path, reserved, cls, options, access, security, result, disposition);
}
LONG WINAPI CountedSet(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD size) {
  if (RefuseNow()) return refusal;
  return RealRegistryCalls().setValue(key, name, reserved, type, data, size);
}
LONG WINAPI CountedDelete(HKEY key, LPCWSTR name) {
  if (RefuseNow()) return refusal;
  return RealRegistryCalls().deleteValue(key, name);
}

// With a picture for the icon, each registry call of Add that opens,
// creates or writes fails in turn, refused (as a standard user or another
// program's key would refuse it) or for want of memory, one and the other
// taking turns along the calls: whatever Add reports, the icon files are
// what it says. A failure leaves both folders as they were; a per-user
// success leaves the machine's folder as it was; and Remove then leaves no
// file of ours.
TEST_F(ScopeTest, EveryRefusedCallOfAnAddWithAPictureLeavesTheFilesAsItSays) {
  static const RegistryCalls counted = [] {
    RegistryCalls c = RealRegistryCalls();
    c.openKey = CountedOpen;
    c.createKey = CountedCreate;
    c.setValue = CountedSet;
    c.deleteValue = CountedDelete;
    return c;
  }();
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string picture = WriteBmp(std::string(temp) + "tarnova_scope_sweep.bmp", 120);
  const std::string ext = FreshExtension();
  CleanupPerUser(ext);
  auto userFiles = [] {
    std::string out;
    ListTree(Wide(Env("LOCALAPPDATA") + "\\TarnovaV1.0"), &out);
    return out;
  };
  auto add = [&](int n) {
    callCount = 0;
    refuseAt = n;
    refusal = n % 2 ? ERROR_ACCESS_DENIED : ERROR_NOT_ENOUGH_MEMORY;
    UseRegistryCalls(&counted);
    const std::string message = AddAssociation(ext, "C:\\Tools\\view.exe", picture);
    UseRegistryCalls(nullptr);
    return message;
  };
  ASSERT_EQ(add(0), messages::kAddSucceeded);
  const int calls = callCount;
  ASSERT_EQ(RemoveAssociation(ext), messages::kRemoveSucceeded);
  ASSERT_GT(calls, 10);
  const std::string machineBefore = MachineIconFiles(), userBefore = userFiles();
  int failures = 0, perUser = 0;
  for (int n = 1; n <= calls; ++n) {
    SCOPED_TRACE("call " + std::to_string(n) + " fails");
    const std::string message = add(n);
    if (message == kPerUserSuccess) {
      ++perUser;
      EXPECT_EQ(MachineIconFiles(), machineBefore);
    } else if (message != messages::kAddSucceeded) {
      ++failures;
      EXPECT_EQ(MachineIconFiles(), machineBefore);
      EXPECT_EQ(userFiles(), userBefore);
    }
    // A failed Add that was undone leaves nothing of ours to remove.
    const bool undone = message != kPerUserSuccess && message != messages::kAddSucceeded &&
                        message != messages::AddFailedUndoUnfinished();
    EXPECT_EQ(RemoveAssociation(ext),
              undone ? messages::NothingOfOursNote(ext) : std::string(messages::kRemoveSucceeded));
    EXPECT_EQ(MachineIconFiles(), machineBefore) << "after Remove";
    EXPECT_EQ(userFiles(), userBefore) << "after Remove";
  }
  std::printf("Add with a picture: %d calls, %d runs with a fault reported failure, %d went to the user's classes\n",
              calls, failures, perUser);
  EXPECT_GT(perUser, 0);
  EXPECT_GT(failures, 0);
  DeleteFileA(picture.c_str());
}

}  // namespace
