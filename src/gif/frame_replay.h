// Shown frames kept for the next passes of an animation: once a whole pass
// has been composed and shrunk to the box, and every pass is bound to look
// the same, the player shows the kept frames again instead of decoding and
// composing each one anew.
//
// A pass looks the same whatever came before it when its first image covers
// the whole screen, fully decoded and without transparency, and leaves no
// area to restore (disposal other than 2 and 3): it then hides all that the
// last pass left on the canvas. The graphic control values must not come
// from the pass before either: a graphic control extension precedes the
// first image. Passes that are not known to repeat are composed each time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gif/gif_compositor.h"
#include "gif/gif_reader.h"

namespace gif {

// What one player keeps; plain data, owned by the player's thread.
struct FrameReplay {
  enum class Phase {
    kWaiting,    // for the start of a pass that repeats
    kRecording,  // frames of such a pass being kept
    kReplaying,  // the kept frames are shown in turn
    kOff,        // never: an odd step, or more than the memory allowed
  };
  Phase phase = Phase::kWaiting;
  size_t max_bytes = 0;
  size_t bytes = 0;
  std::vector<std::vector<uint8_t>> frames;  // box-sized pixels, CanvasView layout
  std::vector<unsigned> delays_ms;
  size_t next = 0;  // kReplaying: the frame to show next
};

// A replay that keeps at most max_bytes of frames.
void StartReplay(FrameReplay* replay, size_t max_bytes);

// True when the step just composed began a pass that will look the same
// every time: see above. passes_before: reader.passes before the step;
// first_step: the worker's first step (the start of the data).
bool StepStartsRepeatingPass(const GifReader& reader, const Compositor& compositor, const FrameStep& step,
                             CanvasView canvas, unsigned passes_before, bool first_step);

// Hands the frame just composed and shown (shown: box-sized pixels) to the
// replay, with the step's facts. Returns true when the replay takes over
// from the next step on (phase kReplaying): this step ended a recorded pass,
// and the frame shown equals the first kept one.
bool KeepFrame(FrameReplay& replay, const FrameStep& step, bool pass_start, bool repeating_pass,
               CanvasView shown);

// kReplaying: the next kept frame to show and its delay; moves on by one,
// round and round.
const std::vector<uint8_t>& NextKeptFrame(FrameReplay& replay, unsigned* delay_ms);

}  // namespace gif
