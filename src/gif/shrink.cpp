#include "gif/shrink.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace gif {

namespace {
constexpr size_t kPixelBytes = 4;

// How the source pixels along one side fall into the target pixels. In
// units of 1 / (source size * target size) of the side: source pixel s
// spans [s * to, (s + 1) * to), target pixel t spans [t * from, (t + 1) *
// from), and a source pixel's weight in a target pixel is their overlap.
// Each target pixel then gathers weights that add up to from.
struct Span {
  int first;    // first source pixel
  int count;    // source pixels it covers, at least 1
  int weights;  // index of the first weight in Spans::weights
};

struct Spans {
  std::vector<Span> spans;
  std::vector<uint32_t> weights;
};

Spans MakeSpans(int from, int to) {
  Spans out;
  out.spans.resize(static_cast<size_t>(to));
  for (int t = 0; t < to; ++t) {
    const uint64_t begin = uint64_t(t) * uint64_t(from), end = begin + uint64_t(from);
    const int first = static_cast<int>(begin / uint64_t(to));
    int last = static_cast<int>((end - 1) / uint64_t(to));
    Span& span = out.spans[static_cast<size_t>(t)];
    span.first = first;
    span.count = last - first + 1;
    span.weights = static_cast<int>(out.weights.size());
    for (int s = first; s <= last; ++s) {
      const uint64_t s_begin = uint64_t(s) * uint64_t(to), s_end = s_begin + uint64_t(to);
      const uint64_t overlap = (s_end < end ? s_end : end) - (s_begin > begin ? s_begin : begin);
      out.weights.push_back(static_cast<uint32_t>(overlap));
    }
  }
  return out;
}
}  // namespace

void ShrinkCanvas(CanvasView from, CanvasView to) {
  if (from.width <= 0 || from.height <= 0 || to.width <= 0 || to.height <= 0) return;
  if (to.width > from.width || to.height > from.height) return;
  if (to.width == from.width && to.height == from.height) {
    std::memcpy(to.bits, from.bits, size_t(from.width) * size_t(from.height) * kPixelBytes);
    return;
  }
  const Spans across = MakeSpans(from.width, to.width);
  const Spans down = MakeSpans(from.height, to.height);
  // A row's weighted sums per target pixel and channel: at most
  // 255 * from.width (the weights of a target pixel add up to from.width),
  // below 2^24. Summed over the rows with their weights, below 2^40.
  std::vector<uint32_t> row(size_t(to.width) * 3);
  std::vector<uint64_t> sums(size_t(to.width) * 3);
  const uint64_t total = uint64_t(from.width) * uint64_t(from.height);
  for (int ty = 0; ty < to.height; ++ty) {
    const Span& vertical = down.spans[size_t(ty)];
    std::fill(sums.begin(), sums.end(), 0);
    for (int i = 0; i < vertical.count; ++i) {
      const uint8_t* source = from.bits + size_t(vertical.first + i) * size_t(from.width) * kPixelBytes;
      for (int tx = 0; tx < to.width; ++tx) {
        const Span& horizontal = across.spans[size_t(tx)];
        uint32_t b = 0, g = 0, r = 0;
        const uint8_t* p = source + size_t(horizontal.first) * kPixelBytes;
        const uint32_t* w = across.weights.data() + horizontal.weights;
        for (int j = 0; j < horizontal.count; ++j, p += kPixelBytes) {
          b += w[j] * p[0];
          g += w[j] * p[1];
          r += w[j] * p[2];
        }
        row[size_t(tx) * 3] = b;
        row[size_t(tx) * 3 + 1] = g;
        row[size_t(tx) * 3 + 2] = r;
      }
      const uint64_t weight = down.weights[size_t(vertical.weights + i)];
      for (size_t k = 0; k < sums.size(); ++k) sums[k] += weight * row[k];
    }
    uint8_t* target = to.bits + size_t(ty) * size_t(to.width) * kPixelBytes;
    for (int tx = 0; tx < to.width; ++tx, target += kPixelBytes) {
      for (int c = 0; c < 3; ++c) target[c] = static_cast<uint8_t>((sums[size_t(tx) * 3 + c] + total / 2) / total);
      target[3] = 0;
    }
  }
}

}  // namespace gif
