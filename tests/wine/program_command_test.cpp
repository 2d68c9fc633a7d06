// The open command built from what the user gave as the program, with real
// files asked for: relative texts resolved against the current folder, a
// program followed by arguments, missing files, half a character at the end.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "association/association.h"
#include "association/messages.h"
#include "association/program_command.h"
#include "support/notification_counter.h"
#include "support/registry_fixture.h"

#include <shellapi.h>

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
      // No such file, or a folder: as typed, the program part in quotes
      // when it holds a space.
      {"missing.exe", "missing.exe  \"%1\""},
      {"V Dir\\missing.exe /view", "\"V Dir\\missing.exe\" /view  \"%1\""},
      {"V Dir", "\"V Dir\"  \"%1\""},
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

// A program that writes the arguments it was started with beside itself
// (tests/e2e/args_recorder.cpp), as Windows split its command line.
std::string Recorder() {
  std::string path = std::string("Z:") + TARNOVA_ARGS_RECORDER;
  for (char& c : path) c = c == '/' ? '\\' : c;
  return path;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Opens the document as Explorer does and waits for the program started.
// False when the shell started nothing.
bool OpenThroughShell(const std::string& document) {
  SHELLEXECUTEINFOA info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.lpVerb = "open";
  info.lpFile = document.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExA(&info)) return false;
  if (info.hProcess) {
    WaitForSingleObject(info.hProcess, 30000);
    CloseHandle(info.hProcess);
  }
  return true;
}

// What the user gives as the program, the open command stored (read back by
// Windows' own ftype), and what happens when the shell opens a document of
// the type (the shell's own reading of the command, not ours). Beside a
// folder "Tool Dir" lies Tool.exe: a command that leaves "Tool Dir\..."
// unquoted makes Windows run Tool.exe, another program than the one meant.
TEST_F(ProgramCommandTest, StoredCommandsRunOnlyTheProgramMeant) {
  CreateDirectoryA((folder_ + "\\Tool Dir").c_str(), nullptr);
  const std::string tool = folder_ + "\\Tool.exe";
  const std::string rec = folder_ + "\\V Dir\\rec.exe";
  ASSERT_TRUE(CopyFileA(Recorder().c_str(), tool.c_str(), FALSE)) << Recorder();
  ASSERT_TRUE(CopyFileA(Recorder().c_str(), rec.c_str(), FALSE));
  const std::string missing = folder_ + "\\Tool Dir\\recorder.exe";
  struct Case {
    std::string program;
    const char* refusal;  // null: stored
    std::string command;  // as ftype shows it after "type="
    std::string recorded;  // what rec.exe gets, a line each; empty: it does not run
  };
  const std::string doc = folder_ + "\\doc one.";
  const Case cases[] = {
      // Not there yet: in quotes, so it is this program once it is installed.
      {missing, nullptr, "\"" + missing + "\"  \"%1\"", ""},
      {missing + " /x", nullptr, "\"" + missing + "\" /x  \"%1\"", ""},
      {folder_ + "\\Tool Dir\\recorder /x", nullptr, "\"" + folder_ + "\\Tool Dir\\recorder /x\"  \"%1\"", ""},
      // There: its path in quotes, the arguments after it.
      {rec, nullptr, "\"" + rec + "\"  \"%1\"", "%doc\n"},
      {rec + " /view", nullptr, "\"" + rec + "\" /view  \"%1\"", "/view\n%doc\n"},
      // A share (Wine has none to run from: the stored text only).
      {"\\\\server\\share\\Tool Dir\\r.exe", nullptr, "\"\\\\server\\share\\Tool Dir\\r.exe\"  \"%1\"", ""},
      {"\\\\server\\share\\r.exe /x", nullptr, "\\\\server\\share\\r.exe /x  \"%1\"", ""},
      // Half a character inside: its lead byte would take the quote after
      // it, or the space, for its second byte. Refused, nothing written.
      {"\"" + rec + "\xCE\" /x", messages::kProgramTextCutOff, "", ""},
      {folder_ + "\\V Dir\\\xCE rec.exe", messages::kProgramTextCutOff, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    const std::string ext = FreshExtension();
    DeleteFileA((tool + ".args").c_str());
    DeleteFileA((rec + ".args").c_str());
    const std::string message = AddAssociation(ext, c.program, "");
    if (c.refusal) {
      EXPECT_EQ(message, c.refusal);
      EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ext + "file"));
      continue;
    }
    // A program that is not there yet is written all the same; the box
    // then adds that it was not found.
    const std::string marked = messages::ProgramNotFoundNote("\x01");
    const std::string notFound = std::string(messages::kAddSucceeded) + "\n" + marked.substr(0, marked.find('\x01'));
    EXPECT_TRUE(message == messages::kAddSucceeded || message.rfind(notFound, 0) == 0) << message;
    const std::string ftype = CommandOutput("cmd /c ftype " + ext + "file");
    EXPECT_NE(ftype.find(ext + "file=" + c.command), std::string::npos) << ftype;
    if (c.program.rfind("\\\\", 0) == 0) continue;
    const std::string document = doc + ext;
    std::ofstream(document) << "x";
    const bool started = OpenThroughShell(document);
    DeleteFileA(document.c_str());
    EXPECT_EQ(ReadAll(tool + ".args"), "") << "the shell ran Tool.exe";
    std::string recorded = c.recorded;
    if (size_t at = recorded.find("%doc"); at != std::string::npos) recorded.replace(at, 4, document);
    EXPECT_EQ(ReadAll(rec + ".args"), recorded);
    if (!recorded.empty()) {
      EXPECT_TRUE(started);
    }
  }
  DeleteFileA(tool.c_str());
  DeleteFileA((tool + ".args").c_str());
  DeleteFileA(rec.c_str());
  DeleteFileA((rec + ".args").c_str());
  RemoveDirectoryA((folder_ + "\\Tool Dir").c_str());
}

}  // namespace
