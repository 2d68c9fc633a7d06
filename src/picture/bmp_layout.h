// What the headers of a BMP file say about its pixels, checked against the
// data before anything is allocated. Shared by the decoder's row paths.
#pragma once

#include <cstddef>
#include <cstdint>

namespace picture {

enum class BmpRows {
  kIndexed,   // 1, 4 or 8 bits, indexes into the colour table
  kTriples,   // 24 bits, or 32 bits whose fourth byte plays no part
  kMasked,    // 16 or 32 bits whose channels the masks pick out
  kRle8,      // run-length coded 8-bit indexes
  kRle4,      // run-length coded 4-bit indexes
};

// One colour channel of a masked pixel: its bits, moved down and widened
// (or narrowed) to 8 bits.
struct BmpChannel {
  uint32_t mask = 0;
  unsigned shift = 0;  // position of the mask's lowest bit
  unsigned bits = 0;   // how many bits the mask has (they are contiguous)
};

struct BmpLayout {
  int64_t width = 0;
  int64_t height = 0;
  bool top_down = false;
  unsigned bit_count = 0;
  BmpRows rows = BmpRows::kTriples;
  size_t table_offset = 0;  // colour table right after the headers (and masks)
  size_t table_entries = 0;
  size_t table_entry_bytes = 4;  // 3 in files with the 12-byte core header
  size_t rows_offset = 0;   // bfOffBits
  size_t stride = 0;        // bytes per stored row, a multiple of 4 (not for RLE)
  BmpChannel red, green, blue, alpha;  // kMasked; alpha.mask 0: no alpha
};

// Reads and checks the headers: false for anything the decoder does not
// take (see DecodeBmp).
bool ReadBmpLayout(const uint8_t* data, size_t size, BmpLayout* layout);

}  // namespace picture
