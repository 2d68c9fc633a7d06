// What Add and Remove end with, case by case: the text the box shows (the
// actions' returned message), the outcome, the registry before and after
// (read through the wide calls) and the shell notifications sent. A
// refusal, and a Remove that finds nothing of ours, writes nothing and
// notifies no one.
//
// Wine cannot show what the notes are about: its shell never asks which
// app to use at the first double-click, knows no UserChoiceLatest, and does
// not merge the user's classes into HKEY_CLASSES_ROOT. The cases plant the
// keys Windows reads and check what the user is told.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "association/association.h"
#include "association/messages.h"
#include "association/registry_calls.h"
#include "association/shell_notification.h"
#include "support/machine_closed.h"
#include "support/registry_fixture.h"

namespace {

// Counts shell notifications. The case loop sets it to 0 just before each action, so an
// AddAssociation run inside a case's prepare step is not counted.
int notifications = 0;
void CountNotification() { ++notifications; }

// Explorer's per-user key for an extension; the extension is appended directly after the final
// dot.
const std::string kFileExts = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.";

// Every key of an association, in both scopes, with Explorer's view of it.
std::string Snapshot(const std::vector<std::string>& exts) {
  // Dumps every key that an association touches into one string, so comparing a before and an
  // after string shows whether anything was written. It covers ".ext" and "extfile" under the
  // classes root and under the user's Software\Classes, plus Explorer's FileExts key.
  std::string out;
  for (const std::string& ext : exts) {
    DumpKey(HKEY_CLASSES_ROOT, Wide("." + ext), &out);
    DumpKey(HKEY_CLASSES_ROOT, Wide(ext + "file"), &out);
    DumpKey(HKEY_CURRENT_USER, Wide("Software\\Classes\\." + ext), &out);
    DumpKey(HKEY_CURRENT_USER, Wide("Software\\Classes\\" + ext + "file"), &out);
    DumpKey(HKEY_CURRENT_USER, Wide(kFileExts + ext), &out);
  }
  return out;
}

// Creates the files that some cases name as icons. If the file cannot be opened, nothing is
// written.
void WriteFile(const std::string& path, const std::string& bytes) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// The machine's classes closed to writing, as for a standard user: keys
// cannot be created there nor opened to change their values, nor deleted.
// The association code opens HKEY_LOCAL_MACHINE\Software\Classes once per
// action (for reading only, once writing is refused) and reaches its keys
// through that handle, so writes through the handle are refused too.
HKEY machineClassesForReading = nullptr;
// Matches HKEY_CLASSES_ROOT itself and the handle remembered when the machine's classes were last
// opened. The null check keeps a null parent from matching before any handle has been remembered.
bool UnderMachineClasses(HKEY parent) {
  return parent == HKEY_CLASSES_ROOT || (parent && parent == machineClassesForReading);
}
// Any one of these bits makes an open count as writing, so a request for only KEY_SET_VALUE is
// refused just as a broader one is.
constexpr REGSAM kWriting = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | DELETE;
// Under the machine's classes, a request with any writing bit fails with ERROR_ACCESS_DENIED and a
// null handle. Any other request opens for real. When the path opened is the machine's classes
// themselves, the handle is remembered so that later calls through it are caught as well.
LONG WINAPI OpenDenyingWrites(HKEY parent, LPCSTR path, DWORD options, REGSAM access, PHKEY result) {
  if ((UnderMachineClasses(parent) || IsMachineClasses(parent, path)) && (access & kWriting))
    return *result = nullptr, ERROR_ACCESS_DENIED;
  const LONG opened = RealRegistryCalls().openKey(parent, path, options, access, result);
  // The handle is kept only on success, and each later open of that path replaces it.
  if (opened == ERROR_SUCCESS && IsMachineClasses(parent, path)) machineClassesForReading = *result;
  return opened;
}
// Creating a key directly under a parent that UnderMachineClasses matches is refused. Every other
// creation goes to MachineClassesClosed's createKey.
LONG WINAPI CreateDenied(HKEY parent, LPCSTR path, DWORD reserved, LPSTR cls, DWORD options, REGSAM access,
                         LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition) {
  if (UnderMachineClasses(parent)) return *result = nullptr, ERROR_ACCESS_DENIED;
  return MachineClassesClosed().createKey(parent, path, reserved, cls, options, access, security, result,
                                          disposition);
}
// Deleting a key under the machine's classes is refused; every other deletion goes to the real
// registry.
LONG WINAPI DeleteDenied(HKEY parent, LPCSTR path) {
  if (UnderMachineClasses(parent)) return ERROR_ACCESS_DENIED;
  return RealRegistryCalls().deleteKey(parent, path);
}
// Built once from MachineClassesClosed with its open, create and delete entries replaced. Because
// it is a function-local static, its address stays valid, and Case stores that address.
const RegistryCalls& MachineReadOnly() {
  static const RegistryCalls calls = [] {
    RegistryCalls c = MachineClassesClosed();
    c.openKey = OpenDenyingWrites;
    c.createKey = CreateDenied;
    c.deleteKey = DeleteDenied;
    return c;
  }();
  return calls;
}

// Joins the lines with "\n" between them and none at the end, so {"a", "b"} becomes "a\nb". This
// matches a success text followed by notes.
std::string Lines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
  return text;
}

// SetUp routes notifications to the counter. TearDown removes both hooks before the base class
// tears down, so read-only calls left installed by a failed case cannot affect that cleanup or
// later tests.
class ActionOutcomeTest : public RegistryTest {
 protected:
  void SetUp() override {
    notifications = 0;
    UseShellNotification(CountNotification);
  }
  void TearDown() override {
    UseShellNotification(nullptr);
    UseRegistryCalls(nullptr);
    RegistryTest::TearDown();
  }
};

enum class Act { kAdd, kRemove };

// One row per action. prepare runs after the cleanup and before the first snapshot, so its keys
// are part of the baseline. changes says whether the snapshot must differ afterwards, and
// notifications gives the expected count.
struct Case {
  const char* what;
  // Maps the fresh extension to the one tested, for example fresh + " " for the trailing-space
  // refusal.
  std::function<std::string(const std::string& fresh)> ext;  // null: the fresh extension
  std::function<void(const std::string& ext)> prepare;        // null: nothing
  Act act;
  std::string program;
  std::string icon;
  const RegistryCalls* calls;  // null: the real registry
  // A function of the extension, because several notes name the extension or its type.
  std::function<std::string(const std::string& ext)> message;
  ActionOutcome outcome;
  bool changes;
  int notifications;
  bool choiceElsewhere;
};

// Each case uses a new extension, prepares the registry, runs Add or Remove with the case's
// registry calls, and checks the message, outcome, notifications and snapshots. After every
// successful Add, the case also checks that Remove restores the starting snapshot.
TEST_F(ActionOutcomeTest, EachCaseSaysWhatHappened) {
  const std::string added = messages::kAddSucceeded;
  const std::string view = "C:\\Tools\\view.exe", icon = "C:\\Icons\\t.ico";
  // These are icon candidates that exist but are not usable icons. gone.ico is deleted so that it
  // is certainly missing.
  WriteFile("C:\\Icons\\readme.txt", "not an icon\r\n");
  WriteFile("C:\\Icons\\broken.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11) + "cut off here");
  DeleteFileA("C:\\Icons\\gone.ico");
  // same builds a message function and fixed builds an extension function. Both ignore their
  // argument.
  auto same = [](const char* text) { return [text](const std::string&) { return std::string(text); }; };
  auto fixed = [](const char* ext) { return [ext](const std::string&) { return std::string(ext); }; };
  // Clears the key first, so values left over from an earlier run cannot add to what the case
  // plants.
  auto plant = [this](HKEY root, const std::string& key, const std::string& name, const std::string& value) {
    Cleanup(root, key);
    SetText(root, key, name, value);
  };
  const Case cases[] = {
      // Refusals: nothing written, nobody notified.
      {"empty program", nullptr, nullptr, Act::kAdd, "", icon, nullptr, same(messages::kProgramEmpty),
       ActionOutcome::kRefused, false, 0, false},
      {"blank program", nullptr, nullptr, Act::kAdd, "   ", icon, nullptr, same(messages::kProgramEmpty),
       ActionOutcome::kRefused, false, 0, false},
      {"program cut off in a character", nullptr, nullptr, Act::kAdd, "C:\\v\xCE", icon, nullptr,
       same(messages::kProgramTextCutOff), ActionOutcome::kRefused, false, 0, false},
      {"empty extension", fixed(""), nullptr, Act::kAdd, view, icon, nullptr, same(messages::kExtensionEmpty),
       ActionOutcome::kRefused, false, 0, false},
      {"leading dot", [](const std::string& f) { return "." + f; }, nullptr, Act::kAdd, view, icon, nullptr,
       same(messages::kExtensionLeadingDot), ActionOutcome::kRefused, false, 0, false},
      {"leading full-width dot", [](const std::string& f) { return "\xA1\xA3" + f; }, nullptr, Act::kAdd, view, icon,
       nullptr, same(messages::kExtensionLeadingDot), ActionOutcome::kRefused, false, 0, false},
      {"forbidden character", [](const std::string& f) { return f + "*"; }, nullptr, Act::kAdd, view, icon, nullptr,
       same(messages::kExtensionForbiddenCharacter), ActionOutcome::kRefused, false, 0, false},
      {"control character", [](const std::string& f) { return f + "\x01"; }, nullptr, Act::kAdd, view, icon, nullptr,
       same(messages::kExtensionForbiddenCharacter), ActionOutcome::kRefused, false, 0, false},
      {"trailing space", [](const std::string& f) { return f + " "; }, nullptr, Act::kAdd, view, icon, nullptr,
       same(messages::kExtensionTrailingSpaceOrDot), ActionOutcome::kRefused, false, 0, false},
      {"trailing dot", [](const std::string& f) { return f + "."; }, nullptr, Act::kAdd, view, icon, nullptr,
       same(messages::kExtensionTrailingSpaceOrDot), ActionOutcome::kRefused, false, 0, false},
      {"half a character", [](const std::string& f) { return f + "\x81"; }, nullptr, Act::kAdd, view, icon, nullptr,
       same(messages::kExtensionNotText), ActionOutcome::kRefused, false, 0, false},
      {"too long", [](const std::string& f) { return f + std::string(240, 'w'); }, nullptr, Act::kAdd, view, icon,
       nullptr, same(messages::kExtensionTooLong), ActionOutcome::kRefused, false, 0, false},
      {"trailing space, Remove", [](const std::string& f) { return f + " "; }, nullptr, Act::kRemove, "", "", nullptr,
       same(messages::kExtensionTrailingSpaceOrDot), ActionOutcome::kRefused, false, 0, false},

      // Adds that work, with what the user should know.
      {"a space inside stays allowed", [](const std::string& f) { return f + " b"; }, nullptr, Act::kAdd, view, icon,
       nullptr, same(messages::kAddSucceeded), ActionOutcome::kDone, true, 1, false},
      {"program on the search path", nullptr, nullptr, Act::kAdd, "notepad", icon, nullptr,
       same(messages::kAddSucceeded), ActionOutcome::kDone, true, 1, false},
      {"program not found", nullptr, nullptr, Act::kAdd, "C:\\Missing Dir\\nothere.exe /view", icon, nullptr,
       [&](const std::string&) {
         // Stored quoted up to the program's name; the note names that program.
         return Lines({added, messages::ProgramNotFoundNote("C:\\Missing Dir\\nothere.exe")});
       },
       ActionOutcome::kDone, true, 1, false},
      {"bare name not on the search path", nullptr, nullptr, Act::kAdd, "tnvnosuchprogram", icon, nullptr,
       [&](const std::string&) { return Lines({added, messages::ProgramNotFoundNote("tnvnosuchprogram")}); },
       ActionOutcome::kDone, true, 1, false},
      {"icon is a text file", nullptr, nullptr, Act::kAdd, view, "C:\\Icons\\readme.txt", nullptr,
       [&](const std::string&) { return Lines({added, messages::IconNotShownNote("C:\\Icons\\readme.txt")}); },
       ActionOutcome::kDone, true, 1, false},
      {"icon is a broken JPEG", nullptr, nullptr, Act::kAdd, view, "C:\\Icons\\broken.jpg", nullptr,
       [&](const std::string&) { return Lines({added, messages::IconNotShownNote("C:\\Icons\\broken.jpg")}); },
       ActionOutcome::kDone, true, 1, false},
      {"icon file deleted after it was picked", nullptr, nullptr, Act::kAdd, view, "C:\\Icons\\gone.ico", nullptr,
       [&](const std::string&) { return Lines({added, messages::IconNotShownNote("C:\\Icons\\gone.ico")}); },
       ActionOutcome::kDone, true, 1, false},
      {"type shared with two others",
       nullptr, [&](const std::string& ext) {
         SetText(HKEY_CLASSES_ROOT, ext + "file\\shell\\open\\command", "", "other.exe %1");
         // Two other extensions name the same type, so the note lists both. The false argument
         // means the list is complete.
         for (const char* other : {"s1", "s2"}) plant(HKEY_CLASSES_ROOT, "." + ext + other, "", ext + "file");
       },
       Act::kAdd, view, icon, nullptr,
       [&](const std::string& ext) {
         return Lines({added, messages::SharedTypeNote(ext + "file", {"." + ext + "s1", "." + ext + "s2"}, false)});
       },
       ActionOutcome::kDone, true, 1, false},
      {"type shared with six others: five named",
       nullptr, [&](const std::string& ext) {
         SetText(HKEY_CLASSES_ROOT, ext + "file\\shell\\open\\command", "", "other.exe %1");
         // Six others name the type in capitals and still count as sharing it. Only five are
         // named, and true marks the list as cut short.
         for (const char* other : {"s1", "s2", "s3", "s4", "s5", "s6"})
           plant(HKEY_CLASSES_ROOT, "." + ext + other, "", ext + "FILE");
       },
       Act::kAdd, view, icon, nullptr,
       [&](const std::string& ext) {
         std::vector<std::string> named;
         for (const char* other : {"s1", "s2", "s3", "s4", "s5"}) named.push_back("." + ext + other);
         return Lines({added, messages::SharedTypeNote(ext + "file", named, true)});
       },
       ActionOutcome::kDone, true, 1, false},
      {"another program in OpenWithProgids: Windows may ask",
       nullptr, [&](const std::string& ext) {
         // A REG_NONE value under OpenWithProgids names a second ProgId for the extension.
         SetWide(HKEY_CLASSES_ROOT, Wide("." + ext + "\\OpenWithProgids"), L"Other.Doc", REG_NONE, "");
       },
       Act::kAdd, view, icon, nullptr,
       [&](const std::string& ext) { return Lines({added, messages::WindowsMayAskNote(ext)}); },
       ActionOutcome::kDone, true, 1, false},
      {"another program in Explorer's OpenWithList: Windows may ask",
       nullptr, [&](const std::string& ext) {
         // The value "a" names another program, and MRUList "a" lists it.
         plant(HKEY_CURRENT_USER, kFileExts + ext + "\\OpenWithList", "a", "other.exe");
         SetText(HKEY_CURRENT_USER, kFileExts + ext + "\\OpenWithList", "MRUList", "a");
       },
       Act::kAdd, view, icon, nullptr,
       [&](const std::string& ext) { return Lines({added, messages::WindowsMayAskNote(ext)}); },
       ActionOutcome::kDone, true, 1, false},
      {"other programs, but Windows' choice is ours: it does not ask",
       nullptr, [&](const std::string& ext) {
         // OpenWithProgids names another program, but UserChoice already names ext + "file", so
         // Add reports plain success with no note.
         SetWide(HKEY_CLASSES_ROOT, Wide("." + ext + "\\OpenWithProgids"), L"Other.Doc", REG_NONE, "");
         plant(HKEY_CURRENT_USER, kFileExts + ext + "\\UserChoice", "ProgId", ext + "file");
       },
       Act::kAdd, view, icon, nullptr, same(messages::kAddSucceeded), ActionOutcome::kDone, true, 1, false},
      {"UserChoiceLatest goes before a stale UserChoice",
       nullptr, [&](const std::string& ext) {
         // UserChoice names another program while UserChoiceLatest names ours. The expected plain
         // success shows that UserChoiceLatest is consulted first.
         plant(HKEY_CURRENT_USER, kFileExts + ext + "\\UserChoice", "ProgId", "Other.App");
         SetText(HKEY_CURRENT_USER, kFileExts + ext + "\\UserChoiceLatest", "ProgId", ext + "file");
       },
       Act::kAdd, view, icon, nullptr, same(messages::kAddSucceeded), ActionOutcome::kDone, true, 1, false},
      {"UserChoiceLatest names another program",
       nullptr, [&](const std::string& ext) {
         // The reverse of the previous case: UserChoiceLatest names Newer.App, so the note names
         // it and windowsChoiceElsewhere must be true.
         plant(HKEY_CURRENT_USER, kFileExts + ext + "\\UserChoice", "ProgId", ext + "file");
         SetText(HKEY_CURRENT_USER, kFileExts + ext + "\\UserChoiceLatest", "ProgId", "Newer.App");
       },
       Act::kAdd, view, icon, nullptr,
       [&](const std::string& ext) { return Lines({added, messages::WindowsChoiceNote(ext, "Newer.App")}); },
       ActionOutcome::kDone, true, 1, true},

      // Removes.
      {"Remove of txt, never added here", fixed("txt"), nullptr, Act::kRemove, "", "", nullptr,
       [](const std::string&) { return messages::NothingOfOursNote("txt"); }, ActionOutcome::kDone, false, 0, false},
      {"Remove of a fresh extension", nullptr, nullptr, Act::kRemove, "", "", nullptr,
       [](const std::string& ext) { return messages::NothingOfOursNote(ext); }, ActionOutcome::kDone, false, 0, false},
      {"Remove after Add", nullptr,
       [&](const std::string& ext) { ASSERT_EQ(AddAssociation(ext, view, icon), added); }, Act::kRemove, "", "",
       nullptr, same(messages::kRemoveSucceeded), ActionOutcome::kDone, true, 1, false},
      {"Remove: the user's part cleared, the machine's closed",
       nullptr, [&](const std::string& ext) {
         // The first Add writes with the real registry. The second Add runs with the machine's
         // classes closed and must report the per-user note. Remove then runs closed as well: it
         // clears the user's part, fails on the machine's part, still notifies once, and changes
         // the snapshot.
         ASSERT_EQ(AddAssociation(ext, view, icon), added);
         // Over the machine's own association the keys exist: they must
         // not open for writing either.
         UseRegistryCalls(&MachineReadOnly());
         const std::string perUser = AddAssociation(ext, view, icon);
         UseRegistryCalls(nullptr);
         ASSERT_EQ(perUser, Lines({added, messages::kPerUserNote}));
       },
       Act::kRemove, "", "", &MachineReadOnly(), same(messages::kRemoveMachinePartRefused), ActionOutcome::kFailed,
       true, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a new extension, so keys from one case never meet another.
    const std::string fresh = FreshExtension();
    const std::string ext = c.ext ? c.ext(fresh) : fresh;
    // Only keys made from the fresh name are ours to clean up, never .txt.
    if (ext.find(fresh) != std::string::npos) {
      // Cleanup runs before prepare, so the keys a case plants are still there when its action
      // runs.
      Cleanup(HKEY_CLASSES_ROOT, "." + ext);
      Cleanup(HKEY_CLASSES_ROOT, ext + "file");
      CleanupPerUser(ext);
      Cleanup(HKEY_CURRENT_USER, kFileExts + ext);
    }
    if (c.prepare) c.prepare(ext);
    // Both ext and fresh are dumped, so derived names such as fresh + " b" and the plain fresh
    // name are covered.
    const std::string before = Snapshot({ext, fresh});
    // Reset again here so that any notifications from prepare's own AddAssociation calls are
    // excluded.
    notifications = 0;
    // A null calls pointer selects the real registry.
    UseRegistryCalls(c.calls);
    const ActionResult result =
        c.act == Act::kAdd ? AddAssociationResult(ext, c.program, c.icon) : RemoveAssociationResult(ext);
    // The real registry is restored before the checks, so the after snapshot and the Remove below
    // read it directly.
    UseRegistryCalls(nullptr);
    EXPECT_EQ(result.message, c.message(ext));
    EXPECT_EQ(static_cast<int>(result.outcome), static_cast<int>(c.outcome));
    EXPECT_EQ(result.windowsChoiceElsewhere, c.choiceElsewhere);
    EXPECT_EQ(notifications, c.notifications);
    const std::string after = Snapshot({ext, fresh});
    if (c.changes) {
      EXPECT_NE(after, before);
    } else {
      EXPECT_EQ(after, before);
    }
    // Whatever an Add made, Remove takes away again, back to the start.
    if (c.act == Act::kAdd && result.outcome == ActionOutcome::kDone) {
      // Every successful Add must be undone by Remove, and the snapshot must match the one taken
      // after prepare.
      EXPECT_EQ(RemoveAssociation(ext), messages::kRemoveSucceeded);
      EXPECT_EQ(Snapshot({ext, fresh}), before);
    }
  }
}

}  // namespace
