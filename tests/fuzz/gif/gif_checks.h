// What the GIF fuzz entry points check after every step, whatever the bytes.
#pragma once

#include <cstdlib>

#include "gif/gif_compositor.h"
#include "gif/gif_types.h"
#include "gif/image_decoder.h"

namespace gif_fuzz {

inline void Require(bool condition) {
  if (!condition) std::abort();
}

// A frame is shown at least 10 ms, and an image's decoded pixels lie
// inside it: pixels of its own size, no more decoded than it has, every
// row's decoded part within the row.
inline void CheckStep(const gif::FrameStep& step, const gif::GifImage& image) {
  Require(step.delay_ms >= 10);
  if (!step.has_image) return;
  Require(image.width >= 0 && image.height >= 0);
  Require(image.pixels.size() == static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
  Require(image.decoded <= image.pixels.size());
  for (int y = 0; y < image.height; ++y) {
    const int columns = gif::DecodedColumns(image, y);
    Require(columns >= 0 && columns <= image.width);
  }
}

}  // namespace gif_fuzz
