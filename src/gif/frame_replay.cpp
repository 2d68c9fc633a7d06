/*
 * Keeps the shown frames of one animation pass that is known to repeat exactly, and shows them
 * again instead of composing anew. StartReplay sets the byte budget and must come first.
 * StepStartsRepeatingPass judges each composed step, and KeepFrame moves the FrameReplay from
 * kWaiting to kRecording to kReplaying, or to kOff. NextKeptFrame then cycles through the kept
 * frames and their delays. Drop frees the kept frames whenever the replay restarts or gives up.
 */
#include "gif/frame_replay.h"

namespace gif {

namespace {
constexpr uint8_t kExtension = 0x21;
constexpr uint8_t kImage = 0x2C;
constexpr uint8_t kGraphicControl = 0xF9;

// Whether a graphic control extension with its four values comes before the
// first image of the data, reading only blocks the reader would read.
bool ControlPrecedesFirstImage(const std::vector<uint8_t>& data) {
  size_t p = 0;
  // Only the extensions at the very start are looked at; any other first byte, such as an image,
  // ends the search with false.
  while (p < data.size() && data[p] == kExtension) {
    if (data.size() - p < 3) return false;
    // The first sub-block must hold at least four bytes, the same rule the reader uses before it
    // takes the control values.
    if (data[p + 1] == kGraphicControl && data[p + 2] >= 4) return true;
    // Skip the extension's sub-blocks.
    p += 2;
    while (p < data.size() && data[p] != 0) {
      const size_t length = data[p];
      // A sub-block running past the end of the data means the reader would stop there too.
      if (length >= data.size() - p) return false;
      p += length + 1;
    }
    ++p;
  }
  return false;
}

bool CoversCanvas(const GifImage& image, CanvasView canvas) {
  return image.left == 0 && image.top == 0 && image.width >= canvas.width && image.height >= canvas.height &&
         image.decoded == image.pixels.size() && !image.pixels.empty();
}

size_t FrameBytes(CanvasView view) { return size_t(view.width) * size_t(view.height) * 4; }

void Drop(FrameReplay& replay, FrameReplay::Phase phase) {
  replay.phase = phase;
  replay.frames.clear();
  replay.frames.shrink_to_fit();
  replay.delays_ms.clear();
  replay.bytes = 0;
}
}  // namespace

void StartReplay(FrameReplay* replay, size_t max_bytes) {
  Drop(*replay, FrameReplay::Phase::kWaiting);
  replay->max_bytes = max_bytes;
  replay->next = 0;
}

bool StepStartsRepeatingPass(const GifReader& reader, const Compositor& compositor, const FrameStep& step,
                             CanvasView canvas, unsigned passes_before, bool first_step) {
  if (!step.has_image) return false;
  // After the first step, passes must have grown by exactly one during this step, meaning the step
  // wrapped back to the data's start.
  if (!first_step && reader.passes != passes_before + 1) return false;
  const GifImage& image = compositor.image;
  return CoversCanvas(image, canvas) && !image.transparent && image.disposal != 2 && image.disposal != 3 &&
         ControlPrecedesFirstImage(reader.data);
}

bool KeepFrame(FrameReplay& replay, const FrameStep& step, bool pass_start, bool repeating_pass,
               CanvasView shown) {
  using Phase = FrameReplay::Phase;
  // kOff and kReplaying take no more frames.
  if (replay.phase == Phase::kOff || replay.phase == Phase::kReplaying) return false;
  if (!step.has_image) {
    Drop(replay, Phase::kOff);
    return false;
  }
  if (pass_start && replay.phase == Phase::kRecording) {
    // A whole pass is kept; this step began the next, the same again.
    replay.phase = Phase::kReplaying;
    // The frame just shown equals frames[0], so replay continues with frame 1; with a single kept
    // frame it stays at 0.
    replay.next = replay.frames.size() > 1 ? 1 : 0;
    return true;
  }
  if (pass_start && repeating_pass) {
    Drop(replay, Phase::kRecording);
  } else if (replay.phase != Phase::kRecording) {
    return false;
  }
  const size_t bytes = FrameBytes(shown);
  // Comparing against the room left cannot overflow, since bytes never exceeds max_bytes. For
  // example, a 100 x 100 box needs 40000 bytes per frame.
  if (bytes > replay.max_bytes - replay.bytes || bytes == 0) {
    Drop(replay, Phase::kOff);
    return false;
  }
  replay.frames.emplace_back(shown.bits, shown.bits + bytes);
  replay.delays_ms.push_back(step.delay_ms);
  replay.bytes += bytes;
  return false;
}

const std::vector<uint8_t>& NextKeptFrame(FrameReplay& replay, unsigned* delay_ms) {
  const size_t i = replay.next;
  // kReplaying is reached only from kRecording, which always holds at least one frame, so the
  // modulo never divides by zero.
  replay.next = (i + 1) % replay.frames.size();
  *delay_ms = replay.delays_ms[i];
  return replay.frames[i];
}

}  // namespace gif
