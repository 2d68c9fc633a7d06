// The preview box's GIF player. A GIF of one image is a still picture,
// composed once at load and painted like any other. A GIF of several images
// plays on a worker thread of its own, started by the first paint: it
// composes frame after frame on a canvas of the logical screen size, shrinks
// each once to the size the box shows it at, and copies that straight into
// the box through its own window DC. The paint handler copies the same
// shown frame; the busy flag keeps the two from meeting on it. Once a whole
// pass of an animation that repeats exactly has been shown, its shown frames
// are kept and shown again from memory (within a few megabytes).
//
// Stopping is a handshake the GUI thread waits for, so the worker must never
// wait for the GUI thread in turn: it sends no message and asks for no paint.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "gif/data_bound.h"
#include "gif/frame_replay.h"
#include "gif/gif_compositor.h"
#include "gif/gif_reader.h"
#include "gif/shrink.h"
#include "picture/placement.h"
#include "ui/gdi_handles.h"
#include "ui/picture_box_state.h"
#include "ui/quiet_allocation.h"

namespace {

// The busy flag over the shown frame, shared by the worker and the paint
// handler:
// a lock rather than a spinning flag, since either side may hold it for a
// whole frame's decoding and drawing.
class BusyFlag {
 public:
  BusyFlag() { InitializeCriticalSection(&section_); }
  ~BusyFlag() { DeleteCriticalSection(&section_); }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;

  void Set() { EnterCriticalSection(&section_); }
  void Clear() { LeaveCriticalSection(&section_); }

 private:
  CRITICAL_SECTION section_;
};

// Holds the busy flag for a scope, also when a step fails half-way.
class Busy {
 public:
  explicit Busy(BusyFlag& flag) : flag_(flag) { flag_.Set(); }
  ~Busy() { flag_.Clear(); }
  Busy(const Busy&) = delete;
  Busy& operator=(const Busy&) = delete;

 private:
  BusyFlag& flag_;
};

// A thread or an event we created; the handle is closed with the owner.
// Joining a thread is the owner's business, before it goes.
class KernelHandle {
 public:
  KernelHandle() = default;
  ~KernelHandle() { Reset(); }
  KernelHandle(const KernelHandle&) = delete;
  KernelHandle& operator=(const KernelHandle&) = delete;

  void Reset(HANDLE handle = nullptr) {
    if (handle_) CloseHandle(handle_);
    handle_ = handle;
  }
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

// A 32-bit picture in the compositor's canvas layout (B, G, R, unused; rows
// top-down without padding), in memory of our own, drawn with
// SetDIBitsToDevice.
class Pixels32 {
 public:
  Pixels32() = default;
  Pixels32(const Pixels32&) = delete;
  Pixels32& operator=(const Pixels32&) = delete;

  // False, and empty, when the size is refused or the memory cannot be had.
  bool Create(int width, int height) {
    const size_t bytes = gif::CanvasByteCount(width, height);
    if (bytes == 0) return false;
    try {
      bits_.assign(bytes, 0);
    } catch (...) {
      return false;
    }
    view_ = gif::CanvasView{bits_.data(), width, height};
    return true;
  }

  void Free() {
    std::vector<uint8_t>().swap(bits_);
    view_ = gif::CanvasView{nullptr, 0, 0};
  }

  gif::CanvasView view() const { return view_; }

 private:
  std::vector<uint8_t> bits_;
  gif::CanvasView view_{nullptr, 0, 0};
};

// Copies a picture of the shown size, 32 bits a pixel top-down, into the
// box at the placement: one plain copy, no stretching.
void DrawShown(HDC dc, const picture::Placement& at, const uint8_t* bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = at.width;
  info.bmiHeader.biHeight = -at.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc, at.x, at.y, DWORD(at.width), DWORD(at.height), 0, 0, 0, UINT(at.height), bits, &info,
                    DIB_RGB_COLORS);
  // The worker writes the next frame into the same memory; a batched copy
  // must have read it by then.
  GdiFlush();
}

// Frames kept for replaying an animation take at most this much memory.
constexpr size_t kMaxKeptFrameBytes = size_t{4} << 20;

enum class WorkerState { kIdle, kRunning, kStopRequested, kStopped };

}  // namespace

// Lives from LoadGif to DiscardGif, which joins the worker before freeing it.
struct GifState {
  HWND box = nullptr;
  gif::GifReader reader;  // the data copy and its read position: the worker's only
  int width = 0;          // logical screen
  int height = 0;
  picture::Placement at;  // where the box shows the screen, and how large
  bool single = false;
  bool started = false;  // GUI thread only
  // The screen at the shown size: a still picture's, made at load and never
  // changed; or the frame an animation's worker composed last. shown points
  // at what the box shows now: frame's pixels, or a kept frame of a replay.
  // Under the busy flag while a worker may run.
  Pixels32 frame;
  const uint8_t* shown = nullptr;
  BusyFlag busy;
  std::atomic<WorkerState> worker{WorkerState::kIdle};
  // Set with the stop request, so that a worker waiting out a frame's delay
  // wakes at once.
  KernelHandle stop;
  KernelHandle thread;
};

namespace {

picture::Placement PlaceScreen(HWND box, int width, int height) {
  RECT client{};
  GetClientRect(box, &client);
  return picture::FitPlacement(width, height, client.right, client.bottom);
}

// Makes the frame of the shown size; false when there is nothing to show
// or no memory for it.
bool MakeFrame(GifState& gif) {
  return gif.at.width > 0 && gif.at.height > 0 && gif.frame.Create(gif.at.width, gif.at.height);
}

// A still picture shows the logical screen as an animation's first frame
// would (see DrawStillScreen), composed on a canvas of the screen's size
// that lives only until it is shrunk to the shown size.
void ComposeStillPicture(GifState& gif, const gif::GifImage& image) {
  Pixels32 screen;
  if (!screen.Create(gif.width, gif.height) || !MakeFrame(gif)) return;  // no room: the background shows
  gif::DrawStillScreen(image, screen.view());
  gif::ShrinkCanvas(screen.view(), gif.frame.view());
  gif.shown = gif.frame.view().bits;
}

// Brings the frame just drawn to the screen, then waits out the rest of its
// delay, counted from start; a stop request ends the wait at once. Wine
// shows a window's drawing when a thread of the process enters a
// message-aware wait, not when GDI is flushed, so a frame drawn while the GUI
// thread is idle would otherwise show only at Wine's next periodic flush,
// late and out of step. So the wait is a message-aware one that asks for no
// input (wake mask 0): one call shows the frame and waits, and the worker
// still never waits for the GUI thread. On Windows, where the drawing is on
// the screen already, it is a plain wait on the stop event.
void ShowAndWait(const GifState& gif, DWORD start, unsigned delayMs) {
  const DWORD elapsed = GetTickCount() - start;  // unsigned: right across the wrap
  HANDLE stop = gif.stop.get();
  MsgWaitForMultipleObjects(1, &stop, FALSE, elapsed >= delayMs ? 0 : delayMs - elapsed, 0);
}

// One frame composed on the canvas and shrunk to the shown size; its delay.
struct Composed {
  gif::FrameStep step;
  bool pass_start;
  bool repeating_pass;
};

Composed ComposeFrame(GifState& gif, gif::Compositor& compositor, Pixels32& canvas, bool first) {
  const unsigned passes = gif.reader.passes;
  Composed c;
  c.step = gif::ComposeNextFrame(gif.reader, compositor, canvas.view());
  c.pass_start = first || gif.reader.passes != passes;
  c.repeating_pass = gif::StepStartsRepeatingPass(gif.reader, compositor, c.step, canvas.view(), passes, first);
  gif::ShrinkCanvas(canvas.view(), gif.frame.view());
  return c;
}

void Play(GifState& gif) {
  WindowDC window(gif.box);
  if (!window.get()) return;
  // The worker's own canvas of the screen's size; the paint handler sees
  // only the shown frame.
  Pixels32 canvas;
  if (!canvas.Create(gif.width, gif.height)) return;
  gif::FillCanvasWhite(canvas.view());
  {
    Busy busy(gif.busy);
    if (!MakeFrame(gif)) return;
  }
  gif::Compositor compositor;  // the saved area goes with the worker
  gif::StartCompositor(&compositor);
  gif::FrameReplay replay;
  gif::StartReplay(&replay, kMaxKeptFrameBytes);
  // The kept frames go with the worker, however it ends: before they do,
  // the paint handler is pointed back at the frame composed last.
  struct ShownFrameBack {
    GifState& gif;
    ~ShownFrameBack() {
      Busy busy(gif.busy);
      gif.shown = gif.frame.view().bits;
    }
  } shownFrameBack{gif};
  bool first = true;
  while (gif.worker.load() != WorkerState::kStopRequested) {
    const DWORD start = GetTickCount();
    unsigned delayMs;
    {
      Busy busy(gif.busy);
      if (replay.phase == gif::FrameReplay::Phase::kReplaying) {
        gif.shown = gif::NextKeptFrame(replay, &delayMs).data();
      } else {
        const Composed c = ComposeFrame(gif, compositor, canvas, first);
        delayMs = c.step.delay_ms;
        gif.shown = gif.frame.view().bits;
        if (gif::KeepFrame(replay, c.step, c.pass_start, c.repeating_pass, gif.frame.view())) {
          // From now on the canvas is not needed: the kept frames are all
          // there is to show.
          canvas.Free();
        }
      }
      if (IsWindow(gif.box)) DrawShown(window.get(), gif.at, gif.shown);
    }
    first = false;
    ShowAndWait(gif, start, delayMs);
  }
}

DWORD WINAPI PlayGif(void* parameter) {
  GifState& gif = *static_cast<GifState*>(parameter);
  try {
    // A frame too large for the memory left stops the animation where it
    // stands, rather than ending the program.
    QuietAllocationFailure tooLargeStopsPlaying;
    Play(gif);
  } catch (...) {
    // Nothing may leave the thread procedure.
  }
  // The DCs and the saved area are gone by now; only then may DiscardGif
  // free the rest.
  gif.worker.store(WorkerState::kStopped);
  return 0;
}

void StartWorker(GifState& gif) {
  if (gif.worker.load() != WorkerState::kIdle) return;
  gif.stop.Reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  if (!gif.stop.get()) return;  // no thread: the box shows its background
  gif.worker.store(WorkerState::kRunning);
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, PlayGif, &gif, 0, &id);
  if (!thread) {
    gif.worker.store(WorkerState::kIdle);  // no thread: the box shows its background
    return;
  }
  gif.thread.Reset(thread);
}

// Asks a running worker to stop and waits for it to finish. Its end is
// awaited on the thread itself, which ends right after it says stopped.
void StopWorker(GifState& gif) {
  if (!gif.thread.get()) return;
  WorkerState running = WorkerState::kRunning;
  gif.worker.compare_exchange_strong(running, WorkerState::kStopRequested);
  SetEvent(gif.stop.get());
  WaitForSingleObject(gif.thread.get(), INFINITE);
  gif.thread.Reset();
}

}  // namespace

bool LoadGif(PictureBox& box) {
  std::unique_ptr<GifState> gif(new GifState);
  gif->box = box.window;
  if (!gif::OpenGif(box.bytes.data(), box.bytes.size(), &gif->reader)) return false;
  gif->width = gif->reader.header.screen_width;
  gif->height = gif->reader.header.screen_height;
  // No canvas could hold it: no picture, rather than one that never shows.
  if (gif::CanvasByteCount(gif->width, gif->height) == 0) return false;
  // A large screen that all the data could not fill: a tiny file must not
  // take a canvas of hundreds of megabytes.
  if (!gif::ScreenFitsData(gif->width, gif->height, gif->reader.data.size())) return false;

  gif::GifImage first;
  gif::FirstImage read;
  try {
    // A first image too large for the memory left: no picture.
    QuietAllocationFailure tooLargeIsNoPicture;
    read = gif::ReadFirstImage(gif->reader, &first);
  } catch (...) {
    return false;  // nothing may leave for the window procedure
  }
  gif->single = read.single;
  gif->at = PlaceScreen(gif->box, gif->width, gif->height);
  // An animation starts over from the first block with its first paint; a
  // still picture without an image shows the background.
  if (read.single && read.has_image) ComposeStillPicture(*gif, first);

  box.width = gif->width;
  box.height = gif->height;
  box.gif = gif.release();
  return true;
}

void PaintGif(PictureBox& box, HDC dc) {
  GifState* gif = box.gif;
  if (!gif) return;
  if (!gif->single && !gif->started) {
    // This paint shows the background; the worker draws from now on.
    gif->started = true;
    StartWorker(*gif);
    return;
  }
  if (gif->single) {
    if (gif->shown) DrawShown(dc, gif->at, gif->shown);
    return;
  }
  Busy busy(gif->busy);
  if (gif->shown) DrawShown(dc, gif->at, gif->shown);
}

void DiscardGif(PictureBox& box) {
  std::unique_ptr<GifState> gif(box.gif);
  box.gif = nullptr;
  if (gif) StopWorker(*gif);
}
