// The open command built from what the user gave as the program, with real
// files asked for: relative texts resolved against the current folder, a
// program followed by arguments, missing files, half a character at the end.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "association/association.h"
#include "association/messages.h"
#include "association/program_command.h"
#include "support/notification_counter.h"
#include "support/registry_fixture.h"

namespace {

// A folder of its own, current while the test runs, holding
// "V Dir\v.exe" and "plain.exe".
class ProgramCommandTest : public RegistryTest {
 protected:
  void SetUp() override {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    folder_ = std::string(temp) + "tnvprog" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder_.c_str(), nullptr);
    CreateDirectoryA((folder_ + "\\V Dir").c_str(), nullptr);
    std::ofstream(folder_ + "\\V Dir\\v.exe") << "MZ";
    std::ofstream(folder_ + "\\plain.exe") << "MZ";
    GetCurrentDirectoryA(MAX_PATH, previous_);
    ASSERT_TRUE(SetCurrentDirectoryA(folder_.c_str()));
  }
  void TearDown() override {
    SetCurrentDirectoryA(previous_);
    DeleteFileA((folder_ + "\\V Dir\\v.exe").c_str());
    DeleteFileA((folder_ + "\\plain.exe").c_str());
    RemoveDirectoryA((folder_ + "\\V Dir").c_str());
    RemoveDirectoryA(folder_.c_str());
    RegistryTest::TearDown();
  }
  std::string folder_;

 private:
  char previous_[MAX_PATH] = {};
};

TEST_F(ProgramCommandTest, Cases) {
  const std::string v = folder_ + "\\V Dir\\v.exe";
  struct Case { std::string program, command; } cases[] = {
      {"plain.exe", folder_ + "\\plain.exe  \"%1\""},
      {"V Dir\\v.exe", "\"" + v + "\"  \"%1\""},
      {"V Dir\\v.exe /view", "\"" + v + "\" /view  \"%1\""},
      {v + " /view", "\"" + v + "\" /view  \"%1\""},
      {v, "\"" + v + "\"  \"%1\""},
      {"\"plain.exe\" -x", "\"" + folder_ + "\\plain.exe\" -x  \"%1\""},
      // No such file, or a folder: as typed.
      {"missing.exe", "missing.exe  \"%1\""},
      {"V Dir\\missing.exe /view", "V Dir\\missing.exe /view  \"%1\""},
      {"V Dir", "V Dir  \"%1\""},
  };
  for (const Case& c : cases) {
    std::string command = "unchanged";
    EXPECT_EQ(BuildOpenCommand(c.program, &command), nullptr) << c.program;
    EXPECT_EQ(command, c.command) << c.program;
  }
}

TEST_F(ProgramCommandTest, HalfACharacterAtTheEndIsRefused) {
  std::string command = "unchanged";
  EXPECT_STREQ(BuildOpenCommand("C:\\Tools\\\xCE", &command), messages::kProgramTextCutOff);
  EXPECT_EQ(command, "unchanged");

  // Add refuses it before writing anything, and tells the shell nothing.
  std::string ext = FreshExtension();
  NotificationCounter notifications;
  EXPECT_EQ(AddAssociation(ext, "C:\\Tools\\\xCE", ""), messages::kProgramTextCutOff);
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "." + ext));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ext + "file"));
  EXPECT_EQ(notifications.count(), 0);
}

TEST_F(ProgramCommandTest, AddStoresTheFullPathOfARelativeProgram) {
  std::string ext = FreshExtension();
  EXPECT_EQ(AddAssociation(ext, "V Dir\\v.exe /view", ""), messages::kAddSucceeded);
  // Read back by Windows' own command-line tool.
  std::string out = CommandOutput("cmd /c ftype " + ext + "file");
  EXPECT_NE(out.find("\"" + folder_ + "\\V Dir\\v.exe\" /view  \"%1\""), std::string::npos) << out;
}

}  // namespace
