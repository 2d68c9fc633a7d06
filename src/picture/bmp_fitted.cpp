#include "picture/bmp_fitted.h"

#include <cstring>
#include <new>
#include <vector>

#include "picture/area_scale.h"
#include "picture/bmp.h"
#include "picture/bmp_layout.h"
#include "picture/bmp_rows.h"

namespace picture {

namespace {

// The colour table as blue, green, red for every index a row can hold;
// indexes past the table show black, as DecodeBmp's palette makes them.
std::vector<uint8_t> ColourLookup(const uint8_t* data, const BmpLayout& layout) {
  std::vector<uint8_t> lookup(256 * 3, 0);
  const uint8_t* entry = data + layout.table_offset;
  for (size_t i = 0; i < layout.table_entries && i < 256; ++i, entry += layout.table_entry_bytes) {
    std::memcpy(&lookup[i * 3], entry, 3);  // stored blue, green, red
  }
  return lookup;
}

// One stored row of 1-, 4- or 8-bit indexes (leftmost in the highest
// bits) into blue, green, red.
void IndexedRow(const uint8_t* src, size_t width, unsigned bits, const std::vector<uint8_t>& lookup, uint8_t* bgr) {
  for (size_t x = 0; x < width; ++x, bgr += 3) {
    const size_t bit = x * bits;
    const unsigned index = (src[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
    std::memcpy(bgr, &lookup[index * 3], 3);
  }
}

// Whether the rows can be scaled as they are stored.
bool ScalesRowByRow(const BmpLayout& layout) {
  switch (layout.rows) {
    case BmpRows::kTriples:
    case BmpRows::kIndexed:
      return true;
    case BmpRows::kMasked:
      // With alpha, a picture whose alpha is 0 throughout shows opaque
      // (DecodeBmp): that is known only at its end.
      return layout.alpha.mask == 0;
    case BmpRows::kRle8:
    case BmpRows::kRle4:
      break;
  }
  return false;
}

// Every stored row, in the order stored, into scaler; rows that need
// converting go through bgr (width * 3 bytes).
void ScaleRows(const uint8_t* data, const BmpLayout& layout, AreaScaler* scaler, std::vector<uint8_t>* bgr) {
  const size_t width = static_cast<size_t>(layout.width);
  const size_t height = static_cast<size_t>(layout.height);
  const uint8_t* row = data + layout.rows_offset;
  if (layout.rows == BmpRows::kTriples) {
    for (size_t y = 0; y < height; ++y, row += layout.stride) scaler->AddRow(row);
    return;
  }
  if (layout.rows == BmpRows::kIndexed) {
    const std::vector<uint8_t> lookup = ColourLookup(data, layout);
    for (size_t y = 0; y < height; ++y, row += layout.stride) {
      IndexedRow(row, width, layout.bit_count, lookup, bgr->data());
      scaler->AddRow(bgr->data());
    }
    return;
  }
  const MaskedPixels pixels(layout);
  for (size_t y = 0; y < height; ++y, row += layout.stride) {
    pixels.Row(row, width, false, bgr->data());
    scaler->AddRow(bgr->data());
  }
}

bool ShrinkRows(const uint8_t* data, const BmpLayout& layout, PictureSize to, FittedPicture* out) {
  PixelBytes bgra(size_t(to.width) * size_t(to.height) * 4);
  std::vector<uint8_t> bgr(static_cast<size_t>(layout.width) * 3);
  const AreaScaler::Pixels pixels = layout.rows == BmpRows::kTriples && layout.bit_count == 32
                                        ? AreaScaler::Pixels::kBgrx
                                        : AreaScaler::Pixels::kBgr;
  AreaScaler scaler;
  if (!scaler.Start(static_cast<int>(layout.width), static_cast<int>(layout.height), pixels, !layout.top_down,
                    to.width, to.height, bgra.data(), size_t(to.width) * 4)) {
    return false;
  }
  ScaleRows(data, layout, &scaler, &bgr);
  if (!ResizePicture(&out->picture, to.width, to.height, PixelFormat::kBgr24)) return false;
  BgraToBgr(bgra, &out->picture);
  return true;
}

}  // namespace

bool DecodeBmpFitted(const uint8_t* data, size_t size, const WantedSize& wanted, FittedPicture* out) {
  ClearPicture(&out->picture);
  out->width = out->height = 0;
  BmpLayout layout;
  if (data == nullptr || !ReadBmpLayout(data, size, &layout)) return false;
  const int width = static_cast<int>(layout.width), height = static_cast<int>(layout.height);
  const PictureSize to = ShrunkSize(wanted, width, height);
  const uint64_t pixels = uint64_t(layout.width) * uint64_t(layout.height);
  const bool whole =
      to == PictureSize{width, height} || (wanted.fit == WantedSize::Fit::kInBox && pixels <= kDrawnWhole);
  if (whole || !ScalesRowByRow(layout)) {
    if (!DecodeBmp(data, size, &out->picture)) return false;
    if (!whole && !ShrinkWhole(&out->picture, to)) return false;
  } else if (!ShrinkRows(data, layout, to, out)) {
    return false;
  }
  out->width = width;
  out->height = height;
  return true;
}

}  // namespace picture
