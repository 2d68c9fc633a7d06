// What the real program has loaded once its window is up and waiting for
// the user, read from another process (the loader's module list, as
// EnumProcessModules reads it): the libraries it needs only for writing an
// association or for a file dialog wait until then. A single shell call at
// start-up (splitting the command line) once brought shell32, with the
// libraries it pulls in, back into every start while the delay-load stayed
// in place; nothing else would have told.
#include <windows.h>
#include <psapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The build folder, a Unix path, as Wine's drive Z: sees it.
std::string ProgramPath() {
  const char* dir = std::getenv("TARNOVA_BUILD_DIR");
  std::string path = std::string("Z:") + (dir ? dir : "") + "/tarnova.exe";
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

struct WindowSearch {
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindVisibleWindowOf(HWND window, LPARAM lParam) {
  auto* search = reinterpret_cast<WindowSearch*>(lParam);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->process || !IsWindowVisible(window)) return TRUE;
  search->found = window;
  return FALSE;
}

std::vector<std::string> LoadedModules(HANDLE process) {
  std::vector<HMODULE> modules(512);
  DWORD bytes = 0;
  if (!EnumProcessModules(process, modules.data(), DWORD(modules.size() * sizeof(HMODULE)), &bytes)) return {};
  modules.resize(std::min<size_t>(modules.size(), bytes / sizeof(HMODULE)));
  std::vector<std::string> names;
  for (HMODULE module : modules) {
    char name[MAX_PATH] = {};
    if (!GetModuleBaseNameA(process, module, name, sizeof name)) continue;
    std::string lower(name);
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    names.push_back(lower);
  }
  return names;
}

TEST(StartupModules, TheWindowComesUpWithoutTheLibrariesOfLaterActions) {
#ifndef _WIN64
  GTEST_SKIP() << "the 32-bit build imports shell32 at start (see cmake/DelayImport.cmake)";
#endif
  const std::string program = ProgramPath();
  std::string command = "\"" + program + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessA(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                             &process))
      << program;
  WindowSearch search{process.dwProcessId, nullptr};
  // A limit only against a hang; the window is polled for.
  for (DWORD start = GetTickCount(); !search.found && GetTickCount() - start < 60000; Sleep(10)) {
    EnumWindows(FindVisibleWindowOf, reinterpret_cast<LPARAM>(&search));
  }
  std::vector<std::string> modules;
  if (search.found) {
    // Idle: the start-up is over, the loop waits for input.
    WaitForInputIdle(process.hProcess, 60000);
    modules = LoadedModules(process.hProcess);
    PostMessageA(search.found, WM_CLOSE, 0, 0);
  }
  if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  ASSERT_NE(search.found, nullptr) << "no window of the program showed";

  auto loaded = [&](const char* name) { return std::find(modules.begin(), modules.end(), name) != modules.end(); };
  ASSERT_TRUE(loaded("user32.dll")) << "the module list was not read";
  for (const char* later : {"shell32.dll", "comdlg32.dll"}) {
    EXPECT_FALSE(loaded(later)) << later << " was loaded before the user did anything";
  }
}

}  // namespace
