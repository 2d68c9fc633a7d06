#include "picture/area_scale.h"

#include <algorithm>
#include <new>
#include <utility>

namespace picture {

namespace {

inline uint8_t Divide(uint64_t sum, uint64_t total) { return static_cast<uint8_t>((sum + total / 2) / total); }

}  // namespace

bool AreaScaler::Start(int source_width, int source_height, Pixels pixels, bool bottom_up, int width, int height,
                       uint8_t* out, size_t stride) {
  const Extent across{1, static_cast<uint64_t>(source_width > 0 ? source_width : 0)};
  const Extent down{1, static_cast<uint64_t>(source_height > 0 ? source_height : 0)};
  return Start(source_width, source_height, across, down, pixels, bottom_up, width, height, out, stride);
}

// The picture's length and the result are laid over one axis of length
// length * result: source pixel i covers [i * unit * result, (i + 1) *
// unit * result) as far as length * result, result pixel j covers
// [j * length, (j + 1) * length). Overlaps are whole numbers, so the sums
// are exact and every result pixel's weights add up to `length`.
bool AreaScaler::Start(int source_width, int source_height, Extent across, Extent down, Pixels pixels,
                       bool bottom_up, int width, int height, uint8_t* out, size_t stride) {
  if (source_width <= 0 || source_height <= 0 || width <= 0 || height <= 0 || !out) return false;
  if (width > 65535 || height > 65535) return false;
  const uint64_t sw = static_cast<uint64_t>(source_width), sh = static_cast<uint64_t>(source_height);
  for (const auto& [extent, count] : {std::pair<Extent, uint64_t>{across, sw}, {down, sh}}) {
    if (extent.unit == 0 || extent.unit > 65536 || extent.length > count * extent.unit ||
        extent.length <= (count - 1) * extent.unit) {
      return false;
    }
  }
  // The weights of one result pixel add up to the product of the lengths,
  // so a colour sum is at most 255 * 255 * 2^32 and stays exact in 64 bits.
  if (across.length > (uint64_t{1} << 32) / down.length) return false;
  try {
    spans_.resize(static_cast<size_t>(width));
    row_sums_.resize(static_cast<size_t>(width));
    result_row_.assign(static_cast<size_t>(width), Sums{0, 0, 0, 0});
  } catch (const std::bad_alloc&) {
    return false;
  }
  const uint64_t result = static_cast<uint64_t>(width);
  const uint64_t pixel = across.unit * result;  // one source pixel on this axis
  for (uint64_t j = 0; j < result; ++j) {
    const uint64_t begin = j * across.length, end = begin + across.length;
    Span& s = spans_[static_cast<size_t>(j)];
    s.first = static_cast<size_t>(begin / pixel);
    s.last = static_cast<size_t>((end - 1) / pixel);
    if (s.first == s.last) {
      s.first_part = across.length;
      s.last_part = 0;
    } else {
      s.first_part = (s.first + 1) * pixel - begin;
      s.last_part = end - s.last * pixel;
    }
  }
  pixels_ = pixels;
  bottom_up_ = bottom_up;
  source_height_ = sh;
  across_ = across;
  down_ = down;
  width_ = result;
  height_ = static_cast<uint64_t>(height);
  out_ = out;
  stride_ = stride;
  y_ = 0;
  k_ = 0;
  return true;
}

namespace {

// Per result column: blue, green and red weighted by alpha, and alpha. An
// opaque source leaves alpha out: every pixel weighs the same.
template <bool kOpaque, typename Sums>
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

}  // namespace

// One source row summed into the result's columns.
template <bool kOpaque, size_t kBytes>
void AreaScaler::SumRow(const uint8_t* row) {
  const uint64_t middle_weight = across_.unit * width_;
  Sums* out = row_sums_.data();
  for (const Span& s : spans_) {
    Sums sum{0, 0, 0, 0};
    Add<kOpaque>(&sum, row + s.first * kBytes, s.first_part);
    if (s.last != s.first) {
      // Pixels wholly inside the result pixel all weigh the same: add them
      // plainly and weight once.
      Sums middle{0, 0, 0, 0};
      for (size_t i = s.first + 1; i < s.last; ++i) Add<kOpaque>(&middle, row + i * kBytes, 1);
      sum.b += middle.b * middle_weight;
      sum.g += middle.g * middle_weight;
      sum.r += middle.r * middle_weight;
      sum.a += middle.a * middle_weight;
      Add<kOpaque>(&sum, row + s.last * kBytes, s.last_part);
    }
    *out++ = sum;
  }
}

template <bool kOpaque>
void AreaScaler::WriteRow(uint8_t* out) const {
  const uint64_t total = across_.length * down_.length;  // the weight of every result pixel
  for (const Sums& s : result_row_) {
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

void AreaScaler::WriteResultRow() {
  const uint64_t row = bottom_up_ ? height_ - 1 - k_ : k_;
  uint8_t* out = out_ + static_cast<size_t>(row) * stride_;
  if (pixels_ == Pixels::kBgra) {
    WriteRow<false>(out);
  } else {
    WriteRow<true>(out);
  }
  std::fill(result_row_.begin(), result_row_.end(), Sums{0, 0, 0, 0});
  ++k_;
}

void AreaScaler::AddRow(const uint8_t* row) {
  if (y_ >= source_height_ || k_ >= height_) return;
  switch (pixels_) {
    case Pixels::kBgra:
      SumRow<false, 4>(row);
      break;
    case Pixels::kBgrx:
      SumRow<true, 4>(row);
      break;
    case Pixels::kBgr:
      SumRow<true, 3>(row);
      break;
  }
  // Source row y covers [y * unit * height, (y + 1) * unit * height) as far
  // as length * height; result row k covers [k * length, (k + 1) * length).
  // When enlarging, one source row fills several.
  const uint64_t source_row = down_.unit * height_;
  uint64_t at = y_ * source_row;
  const uint64_t end = std::min(at + source_row, down_.length * height_);
  while (at < end) {
    const uint64_t row_end = (k_ + 1) * down_.length;
    const uint64_t part_end = std::min(end, row_end);
    const uint64_t weight = part_end - at;
    for (size_t j = 0; j < result_row_.size(); ++j) {
      result_row_[j].b += row_sums_[j].b * weight;
      result_row_[j].g += row_sums_[j].g * weight;
      result_row_[j].r += row_sums_[j].r * weight;
      result_row_[j].a += row_sums_[j].a * weight;
    }
    at = part_end;
    if (part_end == row_end) WriteResultRow();
  }
  ++y_;
}

bool ScaleArea(const BgraRows& source, int width, int height, uint8_t* out, size_t stride) {
  if (!source.row) return false;
  try {
    AreaScaler scaler;
    const AreaScaler::Pixels pixels = source.opaque ? AreaScaler::Pixels::kBgrx : AreaScaler::Pixels::kBgra;
    if (!scaler.Start(source.width, source.height, pixels, false, width, height, out, stride)) return false;
    std::vector<uint8_t> scratch(static_cast<size_t>(source.width) * 4);
    for (int y = 0; y < source.height; ++y) scaler.AddRow(source.row(source.context, y, scratch.data()));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace picture
