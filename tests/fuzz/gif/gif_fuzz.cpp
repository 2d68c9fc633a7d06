// Fuzz entry point of the GIF reader and compositor: the header check, the
// still check, then twenty composition steps on a canvas capped at 64 x 64
// (parts of images outside it are clipped like parts outside the screen),
// each step checked (gif_checks.h). Then a prefix of the bytes, cut where
// the last byte says: wherever its first image was decoded, it must have
// the pixels of the whole file's first image, and compose the same canvas
// pixels there.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gif/gif_compositor.h"
#include "gif/gif_reader.h"
#include "gif/image_decoder.h"
#include "gif_checks.h"

namespace {

using gif_fuzz::Require;

constexpr int kCanvasSide = 64;

struct FirstStep {
  gif::GifReader reader;
  gif::Compositor compositor;
  std::vector<uint8_t> bits;
  gif::CanvasView canvas{nullptr, 0, 0};
  gif::FrameStep step{false, 0};
};

bool ComposeFirst(const uint8_t* data, size_t size, FirstStep* out) {
  if (!gif::OpenGif(data, size, &out->reader)) return false;
  const int width = std::min(out->reader.header.screen_width, kCanvasSide);
  const int height = std::min(out->reader.header.screen_height, kCanvasSide);
  out->bits.resize(gif::CanvasByteCount(width, height));
  if (out->bits.empty()) return false;
  out->canvas = gif::CanvasView{out->bits.data(), width, height};
  gif::FillCanvasWhite(out->canvas);
  gif::StartCompositor(&out->compositor);
  out->step = gif::ComposeNextFrame(out->reader, out->compositor, out->canvas);
  return true;
}

void CheckPrefix(const uint8_t* data, size_t size) {
  const size_t cut = size / 2 + (size / 2) * data[size - 1] / 256;
  FirstStep whole, part;
  if (!ComposeFirst(data, size, &whole) || !ComposeFirst(data, cut, &part)) return;
  if (!part.step.has_image) return;
  Require(whole.step.has_image);
  const gif::GifImage& a = whole.compositor.image;
  const gif::GifImage& b = part.compositor.image;
  // A descriptor the shorter data could not fill is read as empty: nothing
  // of it to compare.
  if (a.width != b.width || a.height != b.height || a.left != b.left || a.top != b.top) return;
  Require(b.decoded <= a.decoded);
  for (int y = 0; y < b.height; ++y) {
    const int columns = gif::DecodedColumns(b, y);
    if (columns == 0) continue;
    const size_t row = static_cast<size_t>(y) * static_cast<size_t>(b.width);
    Require(std::memcmp(a.pixels.data() + row, b.pixels.data() + row, static_cast<size_t>(columns)) == 0);
    // The same canvas pixels wherever the prefix decoded its image (the
    // colours themselves may differ only where the colour table was cut,
    // and then nothing was decoded).
    const int canvas_y = b.top + y;
    if (canvas_y >= part.canvas.height) continue;
    for (int x = 0; x < columns; ++x) {
      const int canvas_x = b.left + x;
      if (canvas_x >= part.canvas.width) break;
      const size_t at = (static_cast<size_t>(canvas_y) * static_cast<size_t>(part.canvas.width) +
                         static_cast<size_t>(canvas_x)) * 4;
      Require(std::memcmp(whole.bits.data() + at, part.bits.data() + at, 4) == 0);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gif::GifReader reader;
  if (!gif::OpenGif(data, size, &reader)) return 0;

  gif::GifImage image;
  const gif::FirstImage first = gif::ReadFirstImage(reader, &image);
  if (first.single) {
    if (first.has_image && gif::CanvasByteCount(image.width, image.height) != 0 && image.width <= 256 &&
        image.height <= 256) {
      std::vector<uint8_t> still(gif::CanvasByteCount(image.width, image.height));
      gif::DrawStillImage(image, gif::CanvasView{still.data(), image.width, image.height});
    }
    reader.position = 0;
  }

  const int width = std::min(reader.header.screen_width, kCanvasSide);
  const int height = std::min(reader.header.screen_height, kCanvasSide);
  std::vector<uint8_t> bits(gif::CanvasByteCount(width, height));
  const gif::CanvasView canvas{bits.empty() ? nullptr : bits.data(), bits.empty() ? 0 : width,
                               bits.empty() ? 0 : height};
  gif::FillCanvasWhite(canvas);
  gif::Compositor compositor;
  gif::StartCompositor(&compositor);
  for (int step = 0; step < 20; ++step) {
    gif_fuzz::CheckStep(gif::ComposeNextFrame(reader, compositor, canvas), compositor.image);
  }
  CheckPrefix(data, size);
  return 0;
}
