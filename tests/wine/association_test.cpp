// Adding and removing associations on the real (Wine) registry, checked by
// reading the registry back, the message each action returns, and the
// shell notifications counted through the notification hook.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <algorithm>
#include <functional>

#include "association/association.h"
#include "association/messages.h"
#include "association/shell_notification.h"
#include "support/machine_closed.h"
#include "support/registry_fixture.h"

namespace {

// A real file whose path has a space, to be named as the program.
std::string MakeProgramFile(const std::string& folderName) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  std::string folder = std::string(temp) + folderName;
  CreateDirectoryA(folder.c_str(), nullptr);
  std::string path = folder + "\\viewer.exe";
  std::ofstream(path) << "MZ";
  return path;
}

// The names of the subkeys of a key, as the registry lists them.
std::vector<std::string> Subkeys(HKEY root, const std::string& key) {
  std::vector<std::string> names;
  HKEY k = nullptr;
  if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return names;
  char name[256];
  for (DWORD i = 0, size = sizeof name; RegEnumKeyExA(k, i, name, &size, nullptr, nullptr, nullptr, nullptr) == 0;
       ++i, size = sizeof name) {
    names.push_back(name);
  }
  RegCloseKey(k);
  return names;
}

int notifications = 0;
void CountNotification() { ++notifications; }

class AssociationTest : public RegistryTest {
 protected:
  void SetUp() override {
    notifications = 0;
    UseShellNotification(CountNotification);
  }
  void TearDown() override {
    UseShellNotification(nullptr);
    RegistryTest::TearDown();
  }
  std::string Default(const std::string& key) { return ReadValue(HKEY_CLASSES_ROOT, key).AsText(); }
};

TEST_F(AssociationTest, AddWritesTheItemsAndSaysSo) {
  std::string ext = FreshExtension();
  EXPECT_EQ(AddAssociation(ext, "C:\\Tools\\view.exe", "C:\\Icons\\t.ico"), messages::kAddSucceeded);
  EXPECT_EQ(notifications, 1);

  RegistryValue type = ReadValue(HKEY_CLASSES_ROOT, "." + ext);
  EXPECT_EQ(type.type, DWORD(REG_SZ));
  EXPECT_EQ(type.AsText(), ext + "file");
  EXPECT_EQ(type.bytes.size(), ext.size() + 5);
  EXPECT_EQ(Default(ext + "file\\DefaultIcon"), "C:\\Icons\\t.ico");
  // The program does not exist, so it is kept as typed; the document is quoted.
  EXPECT_EQ(Default(ext + "file\\shell\\open\\command"), "C:\\Tools\\view.exe  \"%1\"");
  // Offered in Open With: the type's name, no data.
  RegistryValue openWith = ReadValue(HKEY_CLASSES_ROOT, "." + ext + "\\OpenWithProgids", ext + "file");
  EXPECT_TRUE(openWith.valueExists);
  EXPECT_EQ(openWith.type, DWORD(REG_NONE));
  EXPECT_TRUE(openWith.bytes.empty());

  // The keys as the registry lists them, independent of how the code
  // builds its item texts.
  EXPECT_EQ(Subkeys(HKEY_CLASSES_ROOT, "." + ext), std::vector<std::string>{"OpenWithProgids"});
  std::vector<std::string> typeKeys = Subkeys(HKEY_CLASSES_ROOT, ext + "file");
  std::sort(typeKeys.begin(), typeKeys.end());
  EXPECT_EQ(typeKeys, (std::vector<std::string>{"DefaultIcon", "shell"}));
  EXPECT_EQ(Subkeys(HKEY_CLASSES_ROOT, ext + "file\\shell"), std::vector<std::string>{"open"});
  EXPECT_EQ(Subkeys(HKEY_CLASSES_ROOT, ext + "file\\shell\\open"), std::vector<std::string>{"command"});
  // Nothing in the user's own classes when the machine's take the writes.
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\Classes\\." + ext));
}

TEST_F(AssociationTest, AnIndependentClientReadsTheAssociation) {
  std::string ext = FreshExtension();
  EXPECT_EQ(AddAssociation(ext, "C:\\Tools\\view.exe", ""), messages::kAddSucceeded);
  std::string out = CommandOutput("reg query HKEY_CLASSES_ROOT\\." + ext + " /ve");
  EXPECT_NE(out.find(ext + "file"), std::string::npos) << out;
  out = CommandOutput("cmd /c ftype " + ext + "file");
  EXPECT_NE(out.find("C:\\Tools\\view.exe  \"%1\""), std::string::npos) << out;
}

TEST_F(AssociationTest, ExistingProgramWithSpacesIsQuoted) {
  std::string ext = FreshExtension();
  std::string program = MakeProgramFile("Tarnova Test Programs");
  AddAssociation(ext, program, "");
  EXPECT_EQ(Default(ext + "file\\shell\\open\\command"), "\"" + program + "\"  \"%1\"");
}

TEST_F(AssociationTest, WithoutIconAnExistingDefaultIconIsKept) {
  std::string ext = FreshExtension();
  SetText(HKEY_CLASSES_ROOT, ext + "file\\DefaultIcon", "", "C:\\old.ico");
  AddAssociation(ext, "C:\\Tools\\view.exe", "");
  EXPECT_EQ(Default(ext + "file\\DefaultIcon"), "C:\\old.ico");

  std::string fresh = FreshExtension();
  AddAssociation(fresh, "C:\\Tools\\view.exe", "");
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, fresh + "file\\DefaultIcon"));
}

TEST_F(AssociationTest, RefusedExtensionsTouchNothing) {
  struct Case { std::string ext; const char* message; } cases[] = {
      {"", messages::kExtensionEmpty},
      {".txt", messages::kExtensionLeadingDot},
      {"a\\b", messages::kExtensionForbiddenCharacter},
      {"a|b", messages::kExtensionForbiddenCharacter},
      {"a:b", messages::kExtensionForbiddenCharacter},
      {"txt ", messages::kExtensionTrailingSpaceOrDot},
      {"exe", messages::kExecutableType},
      {"LNK", messages::kExecutableType},
      {"Bat", messages::kExecutableType},
  };
  std::string exeType = Default(".exe");
  std::string lnkType = Default(".lnk");
  for (const Case& c : cases) {
    EXPECT_EQ(AddAssociation(c.ext, "C:\\v.exe", "C:\\i.ico"), c.message) << c.ext;
    EXPECT_EQ(RemoveAssociation(c.ext), c.message) << c.ext;
  }
  EXPECT_EQ(notifications, 0) << "a refusal changes nothing";
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "..txt"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ".txt "));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ".txtfile"));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "."));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "file\\shell\\open\\command"));
  EXPECT_EQ(Default(".exe"), exeType);
  EXPECT_EQ(Default(".lnk"), lnkType);
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "exefile\\DefaultIcon") &&
               Default("exefile\\DefaultIcon") == "C:\\i.ico");
}

// Remove after Add, with or without another program's change in between.
TEST_F(AssociationTest, RemoveCases) {
  struct Case {
    const char* what;
    bool add;
    std::function<void(const std::string& ext)> between;
    int removes;
    bool extensionKeyStays;
    std::function<std::string(const std::string& ext)> extensionValue;  // empty: none
  } cases[] = {
      {"a fresh extension leaves nothing", true, nullptr, 1, false, nullptr},
      {"twice: the second finds nothing of ours", true, nullptr, 2, false, nullptr},
      {"never associated", false, nullptr, 1, false, nullptr},
      {"the extension taken by another program stays", true,
       [](const std::string& ext) { SetText(HKEY_CLASSES_ROOT, "." + ext, "", "OtherApp.Document"); }, 1, true,
       [](const std::string&) { return std::string("OtherApp.Document"); }},
      {"our type in other letters is still ours", true,
       [](const std::string& ext) { SetText(HKEY_CLASSES_ROOT, "." + ext, "", "TNV" + ext.substr(3) + "FILE"); }, 1,
       false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string ext = FreshExtension();
    if (c.add) ASSERT_EQ(AddAssociation(ext, "C:\\Tools\\view.exe", "C:\\Icons\\t.ico"), messages::kAddSucceeded);
    if (c.between) c.between(ext);
    notifications = 0;
    // Only a Remove that finds something of ours says it cleared it.
    for (int i = 0; i < c.removes; ++i) {
      EXPECT_EQ(RemoveAssociation(ext),
                c.add && i == 0 ? std::string(messages::kRemoveSucceeded) : messages::NothingOfOursNote(ext));
    }
    EXPECT_EQ(notifications, c.add ? 1 : 0) << "one notification for the Remove that changed something";
    EXPECT_EQ(KeyExists(HKEY_CLASSES_ROOT, "." + ext), c.extensionKeyStays);
    if (c.extensionValue) EXPECT_EQ(Default("." + ext), c.extensionValue(ext));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ext + "file"));
  }
}

// The registry refuses the open command's key (as it does a key path that
// is too long): the steps before it are undone.
LONG WINAPI RefuseCommandKey(HKEY parent, LPCSTR path, DWORD reserved, LPSTR cls, DWORD options, REGSAM access,
                             LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition) {
  std::string p = path;
  if (p.size() >= 8 && p.compare(p.size() - 8, 8, "\\command") == 0) return *result = nullptr, ERROR_FILENAME_EXCED_RANGE;
  return RealRegistryCalls().createKey(parent, path, reserved, cls, options, access, security, result, disposition);
}

TEST_F(AssociationTest, AnAddThatFailsHalfWayIsUndone) {
  // The extension already names another type: Add writes the extension and
  // the icon, then fails on the command.
  std::string ext = FreshExtension();
  SetText(HKEY_CLASSES_ROOT, "." + ext, "", "Other.Type");
  RegistryCalls refusing = RealRegistryCalls();
  refusing.createKey = RefuseCommandKey;
  UseRegistryCalls(&refusing);
  std::string message = AddAssociation(ext, "C:\\Tools\\view.exe", "C:\\Icons\\t.ico");
  UseRegistryCalls(nullptr);
  EXPECT_EQ(message, messages::kAddFailed);
  EXPECT_EQ(notifications, 0) << "nothing changed";
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, "." + ext).AsText(), "Other.Type");
  EXPECT_FALSE(ReadValue(HKEY_CLASSES_ROOT, "." + ext, "TarnovaV1.0.Previous").valueExists);
  EXPECT_TRUE(Subkeys(HKEY_CLASSES_ROOT, "." + ext).empty());
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ext + "file"));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, "Software\\Classes\\." + ext));
  // And Remove, which once failed at every try here, has nothing to undo.
  EXPECT_EQ(RemoveAssociation(ext), messages::NothingOfOursNote(ext));
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, "." + ext).AsText(), "Other.Type");
}

TEST_F(AssociationTest, AnExtensionTooLongForTheRegistryChangesNothing) {
  // 240 letters: the open command's key path is longer than the registry
  // takes. Refused up front; the registry is as it was.
  std::string ext(240, 'w');
  Cleanup(HKEY_CLASSES_ROOT, "." + ext);
  Cleanup(HKEY_CLASSES_ROOT, ext + "file");
  SetText(HKEY_CLASSES_ROOT, "." + ext, "", "Other.Type");
  std::string message = AddAssociation(ext, "C:\\Tools\\view.exe", "C:\\Icons\\t.ico");
  EXPECT_EQ(message, messages::kExtensionTooLong);
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, "." + ext).AsText(), "Other.Type");
  EXPECT_TRUE(Subkeys(HKEY_CLASSES_ROOT, "." + ext).empty());
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ext + "file"));
}

TEST_F(AssociationTest, PerUserWhenTheMachineRefuses) {
  // The longest extensions too: the user's classes are 17 characters
  // deeper than the machine's, which the ANSI calls' path buffer must not
  // feel.
  for (std::string ext : {FreshExtension(), std::string(237, 'u')}) {
    SCOPED_TRACE(ext.size());
    Cleanup(HKEY_CLASSES_ROOT, "." + ext);
    CleanupPerUser(ext);
    {
      MachineClassesClosedScope closed;
      notifications = 0;
      EXPECT_EQ(AddAssociation(ext, "C:\\Tools\\view.exe", "C:\\Icons\\t.ico"),
                std::string(messages::kAddSucceeded) + "\n" + messages::kPerUserNote);
      EXPECT_EQ(notifications, 1);
    }
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "." + ext));
    // Read from the user's classes key: the whole path would be too long
    // for the ANSI calls with the longest extension.
    HKEY classes = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Classes", 0, KEY_READ, &classes), ERROR_SUCCESS);
    EXPECT_EQ(ReadValue(classes, "." + ext).AsText(), ext + "file");
    EXPECT_EQ(ReadValue(classes, ext + "file\\DefaultIcon").AsText(), "C:\\Icons\\t.ico");
    EXPECT_EQ(Subkeys(classes, ext + "file\\shell\\open"), std::vector<std::string>{"command"});
    EXPECT_TRUE(ReadValue(classes, "." + ext + "\\OpenWithProgids", ext + "file").valueExists);
    notifications = 0;
    EXPECT_EQ(RemoveAssociation(ext), messages::kRemoveSucceeded);
    EXPECT_EQ(notifications, 1);
    EXPECT_FALSE(KeyExists(classes, "." + ext));
    EXPECT_FALSE(KeyExists(classes, ext + "file"));
    RegCloseKey(classes);
  }
}

TEST_F(AssociationTest, WindowsOwnChoiceIsNamed) {
  std::string ext = FreshExtension();
  const std::string fileExts = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\." + ext;
  Cleanup(HKEY_CURRENT_USER, fileExts);
  struct Case { const char* key; const char* progId; std::string expected; } cases[] = {
      {"UserChoice", "Other.App", std::string(messages::kAddSucceeded) + "\n" + messages::WindowsChoiceNote(ext, "Other.App")},
      {"UserChoiceLatest", "Newer.App", std::string(messages::kAddSucceeded) + "\n" + messages::WindowsChoiceNote(ext, "Newer.App")},
      // Windows' choice is our own type already: nothing to say.
      {"UserChoice", "", messages::kAddSucceeded},
  };
  for (const Case& c : cases) {
    DeleteTree(HKEY_CURRENT_USER, fileExts);
    SetText(HKEY_CURRENT_USER, fileExts + "\\" + c.key, "ProgId", *c.progId ? c.progId : ext + "FILE");
    EXPECT_EQ(AddAssociation(ext, "C:\\Tools\\view.exe", ""), c.expected) << c.key;
    // Read only: the choice is as it was.
    EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, fileExts + "\\" + c.key, "ProgId").AsText(), *c.progId ? c.progId : ext + "FILE");
  }
}

TEST_F(AssociationTest, APerUserTieIsNamed) {
  std::string ext = FreshExtension();
  SetText(HKEY_CURRENT_USER, "Software\\Classes\\." + ext, "", "Mine.Type");
  EXPECT_EQ(AddAssociation(ext, "C:\\Tools\\view.exe", ""),
            std::string(messages::kAddSucceeded) + "\n" + messages::PerUserTieNote(ext, "Mine.Type"));
  EXPECT_EQ(ReadValue(HKEY_CURRENT_USER, "Software\\Classes\\." + ext).AsText(), "Mine.Type");
}

}  // namespace
