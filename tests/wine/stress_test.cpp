// Long batches against the real program code under Wine, each printing its
// figures: association cycles on the real registry, preview loads of every
// kind and switches away from playing GIFs in the real main window. After
// each batch nothing may be left behind (kernel handles, GDI objects,
// threads) and the window must still answer WM_GETTEXT at once.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "association/association.h"
#include "association/messages.h"
#include "association/shell_notification.h"
#include "preview_pixels.h"
#include "support/gdi_objects.h"
#include "support/process_handles.h"
#include "support/registry_fixture.h"
#include "support/ui_driver.h"

namespace {

// Wine keeps the DCs of GetDC and BeginPaint in a cache that grows to the
// most that were ever out at once (the worker's and a paint's may meet); a
// cached DC is 3 objects. A leak of one object per load would show 1000.
constexpr int kGdiCacheSlack = 2 * 3;
constexpr double kAnswerLimitMs = 100;

double NowMs() {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

void DispatchPending() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

struct Probe {
  HWND window;
  double ms;
  LRESULT length;
  char title[64];
};

DWORD WINAPI SendGetText(void* parameter) {
  Probe* probe = static_cast<Probe*>(parameter);
  const double start = NowMs();
  DWORD_PTR length = 0;
  const LRESULT answered = SendMessageTimeoutA(probe->window, WM_GETTEXT, sizeof probe->title,
                                               reinterpret_cast<LPARAM>(probe->title), SMTO_NORMAL, 5000, &length);
  probe->ms = NowMs() - start;
  probe->length = answered ? LRESULT(length) : -1;
  return 0;
}

// How long the window takes to answer WM_GETTEXT sent from another thread
// while this (its) thread handles messages as the program's loop does.
Probe AskTitle(HWND window) {
  Probe probe{window, -1, -1, {}};
  HANDLE thread = CreateThread(nullptr, 0, SendGetText, &probe, 0, nullptr);
  if (!thread) return probe;
  while (MsgWaitForMultipleObjects(1, &thread, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) DispatchPending();
  CloseHandle(thread);
  return probe;
}

// What the process holds; taken before and after a batch.
struct Holdings {
  int handles;
  int gdi;
  std::set<DWORD> threads;
};

Holdings Take() { return Holdings{KernelHandleCount(), GdiObjectCount(), ThreadIds()}; }

class StressTest : public PreviewBoxTest {
 protected:
  // Prints the figures of one batch and checks what it left and that the
  // window still answers.
  void Finish(const char* batch, int count, double started, const Holdings& before, bool gdiCounts) {
    const double took = NowMs() - started;
    const Holdings after = Take();
    // One answer can come late from scheduling alone on a shared machine; a
    // window left stuck or slow by the batch is late every time.
    Probe probe = AskTitle(window_);
    for (int retry = 0; retry < 4 && !(probe.length > 0 && probe.ms < kAnswerLimitMs); ++retry) {
      probe = AskTitle(window_);
    }
    std::printf("%s: %d in %.0f ms (%.2f ms each); kernel handles %d -> %d; GDI objects %d -> %d; "
                "threads %zu -> %zu; WM_GETTEXT answered in %.1f ms\n",
                batch, count, took, took / count, before.handles, after.handles, before.gdi, after.gdi,
                before.threads.size(), after.threads.size(), probe.ms);
    std::fflush(stdout);
    EXPECT_GT(before.handles, 0);
    EXPECT_EQ(after.handles, before.handles) << batch;
    if (gdiCounts) {
      EXPECT_GT(before.gdi, 0);
      EXPECT_LE(after.gdi, before.gdi + kGdiCacheSlack) << batch;
    }
    EXPECT_TRUE(after.threads == before.threads) << batch;
    EXPECT_GT(probe.length, 0) << batch;
    EXPECT_EQ(std::string(probe.title), "TarnovaV1.0") << batch;
    EXPECT_LT(probe.ms, kAnswerLimitMs) << batch;
  }

  void SettleBox() {
    Show({});
    Pump(window_, 50);
  }
};

int shellNotifications = 0;
void CountNotification() { ++shellNotifications; }

TEST_F(StressTest, AddAndRemoveTenThousandTimes) {
  const std::string ext = "tarnovastress";
  DeleteTree(HKEY_CLASSES_ROOT, "." + ext);
  DeleteTree(HKEY_CLASSES_ROOT, ext + "file");
  auto cycle = [&] {
    EXPECT_EQ(AddAssociation(ext, "C:\\Tools\\view.exe", "C:\\Icons\\t.ico"), messages::kAddSucceeded);
    EXPECT_EQ(RemoveAssociation(ext), messages::kRemoveSucceeded);
  };
  // The first cycle lets the system open what it keeps for good.
  cycle();
  // With the real shell notification (some 40 ms each under Wine)...
  Holdings before = Take();
  double start = NowMs();
  const int kNotifiedCycles = 100;
  for (int i = 0; i < kNotifiedCycles && !HasFailure(); ++i) cycle();
  Finish("add/remove cycles, shell notified", kNotifiedCycles, start, before, false);
  // ...and the long batch with a counter in its place.
  shellNotifications = 0;
  UseShellNotification(CountNotification);
  before = Take();
  start = NowMs();
  const int kCycles = 10000;
  for (int i = 0; i < kCycles && !HasFailure(); ++i) cycle();
  UseShellNotification(nullptr);
  Finish("add/remove cycles", kCycles, start, before, false);
  EXPECT_EQ(shellNotifications, 2 * kCycles);
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, "." + ext));
  EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, ext + "file"));
  DeleteTree(HKEY_CLASSES_ROOT, "." + ext);
  DeleteTree(HKEY_CLASSES_ROOT, ext + "file");
}

TEST_F(StressTest, AThousandLoadsOfEachKind) {
  const char* const kinds[] = {"bmp24_13x9.bmp", "bmp1_13x9.bmp",  "jpeg_24x18.jpg",  "ico_16x16.ico",
                               "cur_12x10.cur",  "pcx8_15x11.pcx", "pcxmono_17x7.pcx", "gif/still.gif",
                               "gif/three_frames.gif"};
  for (const char* kind : kinds) {
    const Bytes bytes = Fixture(kind);
    ASSERT_FALSE(bytes.empty()) << kind;
    // A first round, so that the system's caches for this kind are made.
    for (int i = 0; i < 10; ++i) Show(bytes), UpdateWindow(box_);
    SettleBox();
    const Holdings before = Take();
    const double start = NowMs();
    for (int i = 0; i < 1000; ++i) {
      Show(bytes);
      UpdateWindow(box_);  // the paint; for an animation it starts the worker
    }
    SettleBox();
    Finish((std::string("loads of ") + kind).c_str(), 1000, start, before, true);
  }
}

TEST_F(StressTest, AThousandSwitchesAwayFromAPlayingGif) {
  const Bytes gif = Fixture("gif/three_frames.gif");
  const Bytes other = Fixture("bmp24_13x9.bmp");
  ASSERT_FALSE(gif.empty());
  ASSERT_FALSE(other.empty());
  auto round = [&](int i) {
    Show(gif);
    UpdateWindow(box_);
    // Let it play for 0 to 4 ms, so that the switch meets the worker at
    // every point of a frame: waiting, drawing, or not started yet.
    Sleep(DWORD(i % 5));
    DispatchPending();
    Show(other);
    UpdateWindow(box_);
  };
  for (int i = 0; i < 10; ++i) round(i);
  SettleBox();
  const Holdings before = Take();
  const double start = NowMs();
  for (int i = 0; i < 1000; ++i) round(i);
  SettleBox();
  Finish("switches away from a playing GIF", 1000, start, before, true);
}

}  // namespace
