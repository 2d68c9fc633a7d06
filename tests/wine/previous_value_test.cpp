// What was there before Add comes back after Remove, byte for byte, whatever
// other programs do in between. Values are planted and read back through
// the wide registry calls (RegSetValueExW, RegEnumValueW), which move bytes
// without passing them through the ANSI code page, and exported by Wine's
// own reg.exe as an independent reader.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

#include "association/association.h"
#include "association/messages.h"
#include "support/registry_fixture.h"

namespace {

std::string Sz(const std::string& text) { return text + '\0'; }

void SetValue(const std::string& key, const std::string& name, DWORD type, const std::string& bytes) {
  SetWide(HKEY_CLASSES_ROOT, Wide(key), Wide(name), type, bytes);
}

// Both keys of an association, the extension's letters replaced by "EXT"
// so that two extensions can be compared.
std::string State(const std::string& ext) {
  std::string out;
  DumpKey(HKEY_CLASSES_ROOT, Wide("." + ext), &out);
  DumpKey(HKEY_CLASSES_ROOT, Wide(ext + "file"), &out);
  std::string hex;  // the letters inside a value, as UTF-16LE bytes
  for (char c : ext) {
    char pair[16];
    std::snprintf(pair, sizeof pair, " %02X 00", static_cast<unsigned char>(c));
    hex += pair;
  }
  for (const std::string& name : {ext, hex}) {
    for (size_t at; (at = out.find(name)) != std::string::npos;) out.replace(at, name.size(), " EXT");
  }
  return out;
}

class PreviousValueTest : public RegistryTest {
 protected:
  // An extension and its type as another program left them: the extension
  // names the very type Add writes, with values of its own on both keys;
  // icon and command are REG_EXPAND_SZ, as the system's are.
  void ExistingAssociation(const std::string& ext) {
    std::string type = ext + "file";
    SetValue("." + ext, "", REG_SZ, WideSz(Wide(type)));
    SetValue("." + ext, "Content Type", REG_SZ, WideSz(L"text/plain"));
    SetValue(type, "", REG_SZ, WideSz(L"Text Document"));
    SetValue(type, "EditFlags", REG_DWORD, std::string("\0\0\1\0", 4));
    SetValue(type + "\\DefaultIcon", "", REG_EXPAND_SZ, WideSz(L"%SystemRoot%\\system32\\imageres.dll,-102"));
    SetValue(type + "\\shell\\open\\command", "", REG_EXPAND_SZ, WideSz(L"%SystemRoot%\\system32\\NOTEPAD.EXE %1"));
    SetValue(type + "\\shell\\print\\command", "", REG_SZ, WideSz(L"print.exe \"%1\""));
  }

  // Both keys as Wine's reg.exe exports them (empty for a missing key).
  std::string Export(const std::string& ext) { return ExportKey("." + ext) + "\n" + ExportKey(ext + "file"); }

  std::string ExportKey(const std::string& key) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string file = std::string(temp) + "tarnova-export.reg";
    DeleteFileA(file.c_str());
    CommandOutput("reg export \"HKEY_CLASSES_ROOT\\" + key + "\" \"" + file + "\" /y");
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    DeleteFileA(file.c_str());
    return bytes;
  }
};

TEST_F(PreviousValueTest, RemoveAfterAddGivesBackTheAssociationThatWasThere) {
  std::string ext = FreshExtension();
  ExistingAssociation(ext);
  std::string before = Export(ext);
  ASSERT_FALSE(before.empty());

  EXPECT_EQ(AddAssociation(ext, "C:\\Tools\\view.exe", "C:\\Icons\\t.ico"), messages::kAddSucceeded);
  std::string type = ext + "file";
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, type + "\\shell\\open\\command").AsText(), "C:\\Tools\\view.exe  \"%1\"");
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, type + "\\DefaultIcon").AsText(), "C:\\Icons\\t.ico");

  EXPECT_EQ(RemoveAssociation(ext), messages::kRemoveSucceeded);
  RegistryValue command = ReadValue(HKEY_CLASSES_ROOT, type + "\\shell\\open\\command");
  EXPECT_EQ(command.type, DWORD(REG_EXPAND_SZ));
  EXPECT_EQ(command.AsText(), "%SystemRoot%\\system32\\NOTEPAD.EXE %1");
  EXPECT_EQ(Export(ext), before);
}

TEST_F(PreviousValueTest, KeysThatHoldValuesOfOthersStay) {
  // A fresh extension, but after Add another program puts values of its own
  // beside ours: Remove takes back what Add wrote and leaves the rest.
  std::string ext = FreshExtension();
  AddAssociation(ext, "C:\\Tools\\view.exe", "C:\\Icons\\t.ico");
  SetValue("." + ext, "Content Type", REG_SZ, WideSz(L"text/plain"));
  SetValue(ext + "file\\shell\\open\\command", "DelegateExecute", REG_SZ, WideSz(L"{0}"));
  EXPECT_EQ(RemoveAssociation(ext), messages::kRemoveSucceeded);
  RegistryValue extension = ReadValue(HKEY_CLASSES_ROOT, "." + ext);
  EXPECT_TRUE(extension.keyExists);
  EXPECT_FALSE(extension.valueExists);
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, "." + ext, "Content Type").AsText(), "text/plain");
  EXPECT_FALSE(ReadValue(HKEY_CLASSES_ROOT, ext + "file\\shell\\open\\command").valueExists);
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, ext + "file\\shell\\open\\command", "DelegateExecute").AsText(), "{0}");
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ext + "file\\DefaultIcon"));
}

// What another program does between the steps. The extension's letters
// stand for ext.
using Change = std::function<void(const std::string& ext)>;
struct Step {
  enum Kind { kAdd, kRemove, kRemoveFindingNothing, kOther } kind;
  Change other;
};
const Step kAdd{Step::kAdd, nullptr};
const Step kRemove{Step::kRemove, nullptr};
const Step kRemoveFindingNothing{Step::kRemoveFindingNothing, nullptr};
Step Other(Change change) { return {Step::kOther, std::move(change)}; }

// Values outside code page 936, as another program stores them.
const std::wstring kForeignCommand = L"\"C:\\Users\\J\u00FCrgen\\\uD55C\u0141\\app.exe\" \"%1\"";
const std::wstring kForeignIcon = L"C:\\\u00C5ngstr\u00F6m\\\u20AC.ico";

void PlantForeign(const std::string& ext) {
  SetValue(ext + "file\\shell\\open\\command", "", REG_EXPAND_SZ, WideSz(kForeignCommand));
  SetValue(ext + "file\\DefaultIcon", "", REG_SZ, WideSz(kForeignIcon));
}
void PlantOddLength(const std::string& ext) {
  SetValue(ext + "file\\shell\\open\\command", "", REG_SZ, std::string("a\0b\0c", 5));
}
void PlantEmptyNone(const std::string& ext) { SetValue("." + ext, "", REG_NONE, ""); }
void OtherCommand(const std::string& ext) {
  SetValue(ext + "file\\shell\\open\\command", "", REG_SZ, WideSz(L"other.exe \u00E9 %1"));
}
void OtherType(const std::string& ext) { SetValue("." + ext, "", REG_SZ, WideSz(L"Other.Type")); }
void EmptyKeysOfOthers(const std::string& ext) {
  HKEY k = nullptr;
  for (const std::string& key : {"." + ext, ext + "file\\shell\\open\\command"}) {
    RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    RegCloseKey(k);
  }
}
void PlantedRecord(const std::string& ext) {
  SetValue(ext + "file\\shell\\open\\command", "", REG_SZ, WideSz(L"theirs.exe %1"));
  SetValue(ext + "file\\shell\\open\\command", "TarnovaV1.0.Previous", REG_NONE, "");
  SetValue("." + ext, "", REG_SZ, WideSz(Wide(ext + "file")));
  SetValue("." + ext, "TarnovaV1.0.Previous", REG_SZ, WideSz(L"Planted.Type"));
}

TEST_F(PreviousValueTest, OtherProgramsChangeThingsBetweenTheSteps) {
  struct Case {
    const char* what;
    Change plant;                // before the first step
    std::vector<Step> steps;
    Change expected;             // what should be left, made directly on a fresh extension
  } cases[] = {
      {"values outside the code page and REG_EXPAND_SZ come back byte for byte", PlantForeign,
       {kAdd, kRemove}, PlantForeign},
      {"an odd-length REG_SZ comes back", PlantOddLength, {kAdd, kRemove}, PlantOddLength},
      {"a zero-length REG_NONE default value is a value, not a marker", PlantEmptyNone, {kAdd, kRemove},
       PlantEmptyNone},
      {"another program's command and type after Add stay", nullptr,
       {kAdd, Other(OtherCommand), Other(OtherType), kRemove},
       [](const std::string& ext) { OtherCommand(ext); OtherType(ext); }},
      {"a second Add over another program's command keeps that command", PlantForeign,
       {kAdd, Other(OtherCommand), kAdd, kRemove},
       [](const std::string& ext) { PlantForeign(ext); OtherCommand(ext); }},
      {"a second Add over another program's type keeps that type", nullptr,
       {kAdd, Other(OtherType), kAdd, kRemove}, OtherType},
      {"Remove without Add leaves other programs' empty keys", EmptyKeysOfOthers, {kRemoveFindingNothing},
       EmptyKeysOfOthers},
      {"Remove without Add leaves other programs' empty keys after an Add elsewhere", EmptyKeysOfOthers,
       {kAdd, kRemove}, EmptyKeysOfOthers},
      {"a planted record is not trusted", PlantedRecord, {kRemoveFindingNothing}, PlantedRecord},
      {"an association that was there, Add twice", [this](const std::string& ext) { ExistingAssociation(ext); },
       {kAdd, kAdd, kRemove}, [this](const std::string& ext) { ExistingAssociation(ext); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string ext = FreshExtension();
    if (c.plant) c.plant(ext);
    for (const Step& step : c.steps) {
      if (step.kind == Step::kAdd) EXPECT_EQ(AddAssociation(ext, "C:\\Tools\\view.exe", "C:\\Icons\\t.ico"), messages::kAddSucceeded);
      if (step.kind == Step::kRemove) EXPECT_EQ(RemoveAssociation(ext), messages::kRemoveSucceeded);
      if (step.kind == Step::kRemoveFindingNothing) EXPECT_EQ(RemoveAssociation(ext), messages::NothingOfOursNote(ext));
      if (step.kind == Step::kOther) step.other(ext);
    }
    std::string wanted = FreshExtension();
    if (c.expected) c.expected(wanted);
    EXPECT_EQ(State(ext), State(wanted));
  }
}

TEST_F(PreviousValueTest, LetterCaseAsTheRegistryFoldsIt) {
  // Greek alpha in GBK: small A6C1, capital A6A1. The registry names one key
  // for both; the second Add is over our own type, not another program's.
  const std::string small = "\xA6\xC1zq" + FreshExtension().substr(3);
  const std::string capital = "\xA6\xA1zq" + small.substr(4);
  Cleanup(HKEY_CLASSES_ROOT, "." + small);
  Cleanup(HKEY_CLASSES_ROOT, small + "file");
  CleanupPerUser(small);
  SetValue("." + small, "Content Type", REG_SZ, WideSz(L"text/x-test"));
  std::string before = State(small);
  EXPECT_EQ(AddAssociation(small, "C:\\Tools\\view.exe", ""), messages::kAddSucceeded);
  EXPECT_EQ(AddAssociation(capital, "C:\\Tools\\view.exe", ""), messages::kAddSucceeded);
  EXPECT_EQ(RemoveAssociation(capital), messages::kRemoveSucceeded);
  EXPECT_EQ(State(small), before);
}

}  // namespace
