// Fuzz entry point of the compositor on a canvas of the real logical screen
// size, as the preview's player makes it, whenever that screen is small
// enough to keep the runs fast: the first image placed on the screen as a
// still picture is, then the animation's steps, with images clipped at the
// real screen edge and disposal areas saved and restored against it; each
// step checked (gif_checks.h).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gif/gif_compositor.h"
#include "gif/gif_reader.h"
#include "gif_checks.h"

namespace {

constexpr uint64_t kMaxFuzzedScreenPixels = 512 * 512;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gif::GifReader reader;
  if (!gif::OpenGif(data, size, &reader)) return 0;
  const int width = reader.header.screen_width;
  const int height = reader.header.screen_height;
  if (gif::CanvasByteCount(width, height) == 0 ||
      static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > kMaxFuzzedScreenPixels)
    return 0;

  std::vector<uint8_t> bits(gif::CanvasByteCount(width, height));
  const gif::CanvasView canvas{bits.data(), width, height};
  gif::GifImage first;
  if (gif::ReadFirstImage(reader, &first).has_image) gif::DrawStillScreen(first, canvas);
  gif::FillCanvasWhite(canvas);
  gif::Compositor compositor;
  gif::StartCompositor(&compositor);
  for (int step = 0; step < 20; ++step) {
    gif_fuzz::CheckStep(gif::ComposeNextFrame(reader, compositor, canvas), compositor.image);
  }
  return 0;
}
