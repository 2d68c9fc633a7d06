// Scaling by area: every pixel of the result is the average of the part of
// the source that it covers, weighted by how much of each source pixel lies
// inside it. Shrinking therefore averages all source pixels (nothing is
// skipped, so small sizes stay faithful); enlarging repeats each source pixel
// over its area and blends only where two of them meet a result pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace picture {

// A picture read one row at a time, top to bottom, as BGRA pixels with
// straight alpha. row(context, y, scratch) returns row y: either a pointer
// into the picture itself or scratch (width * 4 bytes), which it fills.
struct BgraRows {
  int width = 0;
  int height = 0;
  bool opaque = true;  // every alpha is 255: colours need no weighting by alpha
  const uint8_t* (*row)(const void* context, int y, uint8_t* scratch) = nullptr;
  const void* context = nullptr;
};

// Writes source scaled to width x height into out, whose rows are stride
// bytes apart (BGRA, straight alpha). Colours are averaged weighted by alpha,
// so transparent pixels lend no colour to their neighbours.
// False, with out untouched, when a size is not above 0, the source has more
// than 2^32 pixels, or the result has a side above 65535; or when the
// working rows cannot be had.
bool ScaleArea(const BgraRows& source, int width, int height, uint8_t* out, size_t stride);

// The same scaling fed by whoever has the rows, one row at a time in the
// order a decoder meets them: a picture never has to exist whole at its own
// size. The result is the same as ScaleArea's, also for rows that come
// bottom to top (the filter is the same both ways up).
class AreaScaler {
 public:
  // How the source's pixels are laid out in a row.
  enum class Pixels {
    kBgra,    // 4 bytes, blue, green, red, alpha
    kBgrx,    // 4 bytes, the fourth ignored: opaque
    kBgr,     // 3 bytes: opaque
  };

  // Where the source's pixels lie on one axis of the picture, in units of
  // the caller's choice: each covers `unit`, the last one only as far as
  // the picture's `length` goes ((count - 1) * unit < length <= count *
  // unit). A decoder's reduced output is such a source: at scale M/8 each
  // pixel covers 8/M of the picture's, and the last one less where the
  // picture's side is not a multiple of 8/M. Scaling by where the pixels
  // really lie keeps the result in place. Plain pixels: unit 1, length
  // the count.
  struct Extent {
    uint64_t unit = 1;
    uint64_t length = 0;
  };

  // The result goes to out (width x height BGRA, rows stride bytes apart);
  // bottom_up: the source's first row is its bottom one. False, as
  // ScaleArea, for sizes it cannot take (also extents that do not fit their
  // counts, or whose lengths multiplied pass 2^32) or memory it cannot have.
  bool Start(int source_width, int source_height, Pixels pixels, bool bottom_up, int width, int height,
             uint8_t* out, size_t stride);
  bool Start(int source_width, int source_height, Extent across, Extent down, Pixels pixels, bool bottom_up,
             int width, int height, uint8_t* out, size_t stride);
  // The next source row: source_width pixels laid out as Start was told.
  // Rows past the source's height are ignored.
  void AddRow(const uint8_t* row);

 private:
  struct Span {
    size_t first;         // first source pixel touched
    size_t last;          // last source pixel touched
    uint64_t first_part;  // overlap of first (all of it when first == last)
    uint64_t last_part;   // overlap of last
  };
  struct Sums {
    uint64_t b, g, r, a;
  };
  template <bool kOpaque, size_t kBytes>
  void SumRow(const uint8_t* row);
  template <bool kOpaque>
  void WriteRow(uint8_t* out) const;
  void WriteResultRow();

  Pixels pixels_ = Pixels::kBgra;
  bool bottom_up_ = false;
  uint64_t source_height_ = 0;
  Extent across_, down_;
  uint64_t width_ = 0, height_ = 0;
  uint8_t* out_ = nullptr;
  size_t stride_ = 0;
  uint64_t y_ = 0;  // source rows added
  uint64_t k_ = 0;  // result rows written
  std::vector<Span> spans_;
  std::vector<Sums> row_sums_;
  std::vector<Sums> result_row_;
};

}  // namespace picture
