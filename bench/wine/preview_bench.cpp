// The preview as the user feels it, under Wine, each figure beside a
// baseline run the same way in the same kind of process. One command per
// run; each prints "name value unit" lines for scripts/bench.
//
//   startup PROGRAM TITLE   starts PROGRAM (tarnova.exe, or the minimal
//                           window program) and waits until a visible
//                           top-level window titled TITLE exists: the time
//                           from CreateProcess, seen from this other process.
//   load FILE               the real main window; FILE read whole and handed
//                           to the preview box, which is then painted: the
//                           time until the paint is done, and the process's
//                           peak memory.
//   bare FILE               the baseline of load: the same main window, the
//                           same read, then a bare libjpeg loop decoding the
//                           file into one buffer.
//   repaint FILE COUNT      FILE shown in the box, then COUNT repaints of the
//                           box, each timed: the best and the median.
//   peak FILE               the peak working set of a process that shows
//                           FILE in the real main window (- for none: the
//                           window idle), read from outside: this process
//                           starts `show FILE` and asks the system for the
//                           other process's peak once its box is painted.
//   show FILE               (started by peak) FILE read, shown and painted,
//                           then the window stays until peak ends it.
//   play FILE SECONDS       FILE (an animated GIF) shown and played while the
//                           message loop runs: the process's CPU time per
//                           second over SECONDS after one second of warm-up.
//                           Without FILE ("-") the same window stands idle.
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../bare_jpeg.h"

#include "ui/control_table.h"
#include "ui/main_window.h"
#include "ui/picture_box.h"
#include "ui/read_whole_file.h"

namespace {

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return double(t.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

void Pump() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

// Runs a message loop as the program's own does until the time given (in
// Now() milliseconds): GetMessage, asleep until a message comes; a thread
// timer is the message that ends it. A loop that woke on its own to look at
// the clock would add its own wake-ups to every CPU figure.
void PumpUntil(double until) {
  for (;;) {
    const double left = until - Now();
    if (left <= 0) return;
    const UINT_PTR timer = SetTimer(nullptr, 0, UINT(left) + 1, nullptr);
    if (!timer) return;
    MSG message;
    BOOL got;
    while ((got = GetMessageA(&message, nullptr, 0, 0)) > 0) {
      if (message.message == WM_TIMER && !message.hwnd && message.wParam == timer) break;
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    KillTimer(nullptr, timer);
    if (got <= 0) return;
  }
}

double PeakMegabytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
  return double(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

double CpuMilliseconds() {
  FILETIME created, exited, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
  auto ms = [](const FILETIME& t) { return double((uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 1e4; };
  return ms(kernel) + ms(user);
}

struct Window {
  HWND main = nullptr;
  HWND box = nullptr;
};

Window OpenMainWindow() {
  Window w;
  MainWindow* mainWindow = CreateMainWindow(GetModuleHandleA(nullptr));
  if (!mainWindow) return w;
  w.main = WindowOf(mainWindow);
  w.box = ControlOf(w.main, ControlIndex::k图片框1);
  UpdateWindow(w.main);
  Pump();
  return w;
}

// The bytes handed over as the program's Load icon action does: moved into
// the box where it takes them so, copied by an older tree measured beside
// ours (scripts/bench --before), whose box only copies.
template <typename Bytes>
auto HandOver(HWND box, Bytes& bytes, int) -> decltype(SetPicture(box, std::move(bytes))) {
  return SetPicture(box, std::move(bytes));
}
template <typename Bytes>
void HandOver(HWND box, Bytes& bytes, long) {
  SetPicture(box, bytes.data(), bytes.size());
}

void Show(const Window& w, ByteSet bytes) {
  HandOver(w.box, bytes, 0);
  UpdateWindow(w.box);
  GdiFlush();
}

int Startup(const char* program, const char* title) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::string command = std::string("\"") + program + "\"";
  const double start = Now();
  if (!CreateProcessA(program, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    std::fprintf(stderr, "cannot start %s\n", program);
    return 1;
  }
  HWND window = nullptr;
  while (Now() - start < 30000) {
    window = FindWindowA(nullptr, title);
    if (window && IsWindowVisible(window)) break;
    window = nullptr;
    Sleep(1);
  }
  const double shown = Now() - start;
  if (window) PostMessageA(window, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (!window) {
    std::fprintf(stderr, "no window titled %s\n", title);
    return 1;
  }
  std::printf("startup_ms %.2f\n", shown);
  return 0;
}

int Load(const char* file, bool bare) {
  const Window w = OpenMainWindow();
  if (!w.box) return 1;
  const double start = Now();
  ByteSet bytes = ReadWholeFile(file);
  if (bare) {
    BareJpeg j;
    picture::PixelBytes rows;
    if (!DecodeBare(&j, bytes, 1, &rows)) return 1;
  } else {
    Show(w, std::move(bytes));
  }
  const double took = Now() - start;
  std::printf("%s_ms %.2f\n", bare ? "bare" : "load", took);
  std::printf("%s_peak_mb %.1f\n", bare ? "bare" : "load", PeakMegabytes());
  DestroyWindow(w.main);
  return 0;
}

int Repaint(const char* file, int count) {
  const Window w = OpenMainWindow();
  if (!w.box) return 1;
  Show(w, ReadWholeFile(file));
  std::vector<double> times;
  for (int i = 0; i < count; ++i) {
    const double start = Now();
    RedrawWindow(w.box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    GdiFlush();
    times.push_back(Now() - start);
  }
  std::sort(times.begin(), times.end());
  std::printf("repaint_best_ms %.3f\n", times.front());
  std::printf("repaint_median_ms %.3f\n", times[times.size() / 2]);
  DestroyWindow(w.main);
  return 0;
}

// The event by which `show` tells `peak` that its box is painted.
constexpr char kShownEvent[] = "TarnovaPreviewBenchShown";

int ShowAndStay(const char* file) {
  const Window w = OpenMainWindow();
  if (!w.box) return 1;
  if (std::strcmp(file, "-") != 0) Show(w, ReadWholeFile(file));
  HANDLE shown = OpenEventA(EVENT_MODIFY_STATE, FALSE, kShownEvent);
  if (!shown) return 1;
  SetEvent(shown);
  CloseHandle(shown);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}

int Peak(const char* file) {
  HANDLE shown = CreateEventA(nullptr, TRUE, FALSE, kShownEvent);
  if (!shown) return 1;
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string command = std::string("\"") + self + "\" show \"" + file + "\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(self, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    CloseHandle(shown);
    return 1;
  }
  HANDLE both[] = {shown, process.hProcess};
  const DWORD waited = WaitForMultipleObjects(2, both, FALSE, 60000);
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  const bool got = waited == WAIT_OBJECT_0 && GetProcessMemoryInfo(process.hProcess, &counters, sizeof counters);
  TerminateProcess(process.hProcess, 0);
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  CloseHandle(shown);
  if (!got) {
    std::fprintf(stderr, "no peak for %s\n", file);
    return 1;
  }
  std::printf("peak_mb %.1f\n", double(counters.PeakWorkingSetSize) / (1024.0 * 1024.0));
  return 0;
}

int Play(const char* file, double seconds) {
  const Window w = OpenMainWindow();
  if (!w.box) return 1;
  if (std::strcmp(file, "-") != 0) Show(w, ReadWholeFile(file));
  PumpUntil(Now() + 1000);
  const double cpu = CpuMilliseconds(), start = Now();
  PumpUntil(start + seconds * 1000);
  const double wall = Now() - start;
  std::printf("cpu_ms_per_s %.3f\n", (CpuMilliseconds() - cpu) / (wall / 1000));
  DestroyWindow(w.main);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "startup" && argc == 4) return Startup(argv[2], argv[3]);
  if (command == "load" && argc == 3) return Load(argv[2], false);
  if (command == "bare" && argc == 3) return Load(argv[2], true);
  if (command == "repaint" && argc == 4) return Repaint(argv[2], std::atoi(argv[3]));
  if (command == "play" && argc == 4) return Play(argv[2], std::atof(argv[3]));
  if (command == "peak" && argc == 3) return Peak(argv[2]);
  if (command == "show" && argc == 3) return ShowAndStay(argv[2]);
  std::fprintf(stderr,
               "usage: preview_bench startup PROGRAM TITLE | load FILE | bare FILE | repaint FILE COUNT | "
               "play FILE|- SECONDS | peak FILE|-\n");
  return 2;
}
