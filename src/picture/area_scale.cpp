#include "picture/area_scale.h"

#include <algorithm>
#include <new>
#include <vector>

namespace picture {

namespace {

// Source and result are laid over one axis of length source * result: source
// pixel i covers [i * result, (i + 1) * result), result pixel j covers
// [j * source, (j + 1) * source). Overlaps are whole numbers, so the sums are
// exact and every result pixel's weights add up to `source`.
struct Span {
  size_t first;         // first source pixel touched
  size_t last;          // last source pixel touched
  uint64_t first_part;  // overlap of first (all of it when first == last)
  uint64_t last_part;   // overlap of last
};

std::vector<Span> Spans(uint64_t source, uint64_t result) {
  std::vector<Span> spans(static_cast<size_t>(result));
  for (uint64_t j = 0; j < result; ++j) {
    const uint64_t begin = j * source, end = begin + source;
    Span& s = spans[static_cast<size_t>(j)];
    s.first = static_cast<size_t>(begin / result);
    s.last = static_cast<size_t>((end - 1) / result);
    if (s.first == s.last) {
      s.first_part = source;
      s.last_part = 0;
    } else {
      s.first_part = (s.first + 1) * result - begin;
      s.last_part = end - s.last * result;
    }
  }
  return spans;
}

// Per result column: blue, green and red weighted by alpha, and alpha. An
// opaque source leaves alpha out: every pixel weighs the same.
struct Sums {
  uint64_t b, g, r, a;
};

template <bool kOpaque>
inline void Add(Sums* s, const uint8_t* p, uint64_t weight) {
  if (kOpaque) {
    s->b += weight * p[0];
    s->g += weight * p[1];
    s->r += weight * p[2];
  } else {
    const uint64_t wa = weight * p[3];
    s->b += wa * p[0];
    s->g += wa * p[1];
    s->r += wa * p[2];
    s->a += wa;
  }
}

// One source row summed into the result's columns.
template <bool kOpaque>
void SumRow(const uint8_t* row, const std::vector<Span>& spans, uint64_t middle_weight, Sums* out) {
  for (const Span& s : spans) {
    Sums sum{0, 0, 0, 0};
    Add<kOpaque>(&sum, row + s.first * 4, s.first_part);
    if (s.last != s.first) {
      // Pixels wholly inside the result pixel all weigh the same: add them
      // plainly and weight once.
      Sums middle{0, 0, 0, 0};
      for (size_t i = s.first + 1; i < s.last; ++i) Add<kOpaque>(&middle, row + i * 4, 1);
      sum.b += middle.b * middle_weight;
      sum.g += middle.g * middle_weight;
      sum.r += middle.r * middle_weight;
      sum.a += middle.a * middle_weight;
      Add<kOpaque>(&sum, row + s.last * 4, s.last_part);
    }
    *out++ = sum;
  }
}

inline uint8_t Divide(uint64_t sum, uint64_t total) { return static_cast<uint8_t>((sum + total / 2) / total); }

// total: the weight of every result pixel (source width * source height).
template <bool kOpaque>
void WriteRow(const std::vector<Sums>& sums, uint64_t total, uint8_t* out) {
  for (const Sums& s : sums) {
    if (kOpaque) {
      out[0] = Divide(s.b, total);
      out[1] = Divide(s.g, total);
      out[2] = Divide(s.r, total);
      out[3] = 255;
    } else if (s.a == 0) {
      out[0] = out[1] = out[2] = out[3] = 0;
    } else {
      out[0] = Divide(s.b, s.a);
      out[1] = Divide(s.g, s.a);
      out[2] = Divide(s.r, s.a);
      out[3] = Divide(s.a, total);
    }
    out += 4;
  }
}

template <bool kOpaque>
void Scale(const BgraRows& source, size_t width, uint64_t height, uint8_t* out, size_t stride,
           std::vector<uint8_t>& scratch, std::vector<Sums>& row_sums, std::vector<Sums>& result_row) {
  const uint64_t sw = static_cast<uint64_t>(source.width), sh = static_cast<uint64_t>(source.height);
  const std::vector<Span> spans = Spans(sw, width);
  const uint64_t total = sw * sh;  // the weight of every result pixel
  uint64_t k = 0;                        // result row being summed
  for (uint64_t y = 0; y < sh && k < height; ++y) {
    SumRow<kOpaque>(source.row(source.context, static_cast<int>(y), scratch.data()), spans, width, row_sums.data());
    // Source row y covers [y * height, (y + 1) * height); result row k covers
    // [k * sh, (k + 1) * sh). When enlarging, one source row fills several.
    uint64_t at = y * height;
    const uint64_t end = at + height;
    while (at < end) {
      const uint64_t row_end = (k + 1) * sh;
      const uint64_t part_end = std::min(end, row_end);
      const uint64_t weight = part_end - at;
      for (size_t j = 0; j < width; ++j) {
        result_row[j].b += row_sums[j].b * weight;
        result_row[j].g += row_sums[j].g * weight;
        result_row[j].r += row_sums[j].r * weight;
        result_row[j].a += row_sums[j].a * weight;
      }
      at = part_end;
      if (part_end == row_end) {
        WriteRow<kOpaque>(result_row, total, out + static_cast<size_t>(k) * stride);
        std::fill(result_row.begin(), result_row.end(), Sums{0, 0, 0, 0});
        ++k;
      }
    }
  }
}

}  // namespace

bool ScaleArea(const BgraRows& source, int width, int height, uint8_t* out, size_t stride) {
  if (source.width <= 0 || source.height <= 0 || width <= 0 || height <= 0 || !source.row) return false;
  if (width > 65535 || height > 65535) return false;
  const uint64_t sw = static_cast<uint64_t>(source.width), sh = static_cast<uint64_t>(source.height);
  if (sw > (uint64_t{1} << 32) / sh) return false;
  // The weights of one result pixel add up to sw * sh, so a colour sum is at
  // most 255 * 255 * 2^32 and stays exact in 64 bits.
  try {
    std::vector<uint8_t> scratch(static_cast<size_t>(sw) * 4);
    std::vector<Sums> row_sums(static_cast<size_t>(width));
    std::vector<Sums> result_row(static_cast<size_t>(width), Sums{0, 0, 0, 0});
    if (source.opaque) {
      Scale<true>(source, static_cast<size_t>(width), static_cast<uint64_t>(height), out, stride, scratch, row_sums,
                  result_row);
    } else {
      Scale<false>(source, static_cast<size_t>(width), static_cast<uint64_t>(height), out, stride, scratch,
                   row_sums, result_row);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace picture
