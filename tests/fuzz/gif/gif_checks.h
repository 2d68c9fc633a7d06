// What the GIF fuzz entry points check after every step, whatever the bytes;
// the GIF unit tests check the same on every prefix of their fixtures.
#pragma once

#include <cstdlib>
#include <string>

#include "gif/gif_compositor.h"
#include "gif/gif_types.h"
#include "gif/image_decoder.h"

namespace gif_fuzz {

inline void Require(bool condition) {
  if (!condition) std::abort();
}

// A frame is shown at least 10 ms, and an image's decoded pixels lie
// inside it: pixels of its own size, no more decoded than it has, every
// row's decoded part within the row. Empty when all holds, else the first
// thing that does not.
inline std::string StepFault(const gif::FrameStep& step, const gif::GifImage& image) {
  if (step.delay_ms < 10) return "shown " + std::to_string(step.delay_ms) + " ms";
  if (!step.has_image) return "";
  if (image.width < 0 || image.height < 0) return "negative size";
  if (image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
    return "pixels not of the image's size";
  if (image.decoded > image.pixels.size()) return "more decoded than the image has";
  for (int y = 0; y < image.height; ++y) {
    const int columns = gif::DecodedColumns(image, y);
    if (columns < 0 || columns > image.width) return "row " + std::to_string(y) + " decoded beyond its width";
  }
  return "";
}

inline void CheckStep(const gif::FrameStep& step, const gif::GifImage& image) {
  Require(StepFault(step, image).empty());
}

}  // namespace gif_fuzz
