#include "picture/bmp_layout.h"

#include "picture/byte_order.h"
#include "picture/picture.h"

namespace picture {

namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;       // BITMAPCOREHEADER: 16-bit sizes, 3-byte colours
constexpr uint32_t kInfoHeaderSize = 40;       // BITMAPINFOHEADER; V2 to V5 extend it
constexpr uint32_t kHeaderWithMasks = 52;      // V2: the three colour masks inside the header
constexpr uint32_t kHeaderWithAlphaMask = 56;  // V3 on: the alpha mask too
constexpr uint32_t kOs2Header = 64;            // OS/2 2.x: its compression 3 and 4 mean something else
constexpr uint32_t kMaxColourTableEntries = 256;

enum Compression : uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitfields = 3,
  kAlphaBitfields = 6,
};

struct Headers {
  uint32_t off_bits = 0;
  uint32_t info_size = 0;
  int64_t width = 0;
  int64_t height = 0;  // negative: rows stored top-down
  unsigned bit_count = 0;
  uint32_t compression = kRgb;
  uint32_t colours_used = 0;
};

bool ReadHeaders(const uint8_t* data, size_t size, Headers* h) {
  if (size < kFileHeaderSize + 4) return false;
  h->off_bits = ReadU32Le(data + 10);
  h->info_size = ReadU32Le(data + 14);
  if (h->info_size > size - kFileHeaderSize) return false;
  if (h->info_size == kCoreHeaderSize) {
    h->width = ReadU16Le(data + 18);
    h->height = ReadU16Le(data + 20);
    h->bit_count = ReadU16Le(data + 24);
    return true;
  }
  if (h->info_size < kInfoHeaderSize) return false;
  h->width = ReadI32Le(data + 18);
  h->height = ReadI32Le(data + 22);
  h->bit_count = ReadU16Le(data + 28);
  h->compression = ReadU32Le(data + 30);
  h->colours_used = ReadU32Le(data + 46);
  return true;
}

// A mask's bits must be one run inside the pixel; an empty mask reads 0.
bool MakeChannel(uint32_t mask, unsigned bit_count, BmpChannel* channel) {
  *channel = BmpChannel{};
  if (mask == 0) return true;
  if (bit_count < 32 && (mask >> bit_count) != 0) return false;
  unsigned shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const uint64_t run = uint64_t{mask} >> shift;
  if ((run & (run + 1)) != 0) return false;  // not all ones: a gap in the mask
  channel->mask = mask;
  channel->shift = shift;
  for (uint64_t r = run; r != 0; r >>= 1) ++channel->bits;
  return true;
}

// Where the masks are: inside a V2 or later header, else in the 12 or 16
// bytes right after a 40-byte one (which the colour table then follows).
bool ReadMasks(const uint8_t* data, size_t size, const Headers& h, BmpLayout* layout) {
  uint32_t masks[4] = {0, 0, 0, 0};
  const bool with_alpha = h.compression == kAlphaBitfields;
  if (h.compression == kRgb) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;  // 16 bits: 5-5-5
  } else if (h.info_size >= kHeaderWithMasks) {
    for (int i = 0; i < 3; ++i) masks[i] = ReadU32Le(data + kFileHeaderSize + kInfoHeaderSize + 4 * i);
    if (h.info_size >= kHeaderWithAlphaMask) masks[3] = ReadU32Le(data + kFileHeaderSize + kInfoHeaderSize + 12);
  } else {
    const size_t count = with_alpha ? 4 : 3;
    if (count * 4 > size - layout->table_offset) return false;
    for (size_t i = 0; i < count; ++i) masks[i] = ReadU32Le(data + layout->table_offset + 4 * i);
    layout->table_offset += count * 4;
  }
  BmpChannel* channels[4] = {&layout->red, &layout->green, &layout->blue, &layout->alpha};
  for (int i = 0; i < 4; ++i) {
    if (!MakeChannel(masks[i], layout->bit_count, channels[i])) return false;
  }
  if ((masks[0] & masks[1]) | (masks[0] & masks[2]) | (masks[1] & masks[2]) | (masks[3] & (masks[0] | masks[1] | masks[2]))) {
    return false;
  }
  // 32-bit pixels with the usual masks and no alpha take the fast path.
  if (layout->bit_count == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF && masks[3] == 0) {
    layout->rows = BmpRows::kTriples;
  }
  return true;
}

// How the rows are stored, from bit count and compression; false for what
// Windows does not read either (or only prints: JPEG and PNG inside a BMP).
bool ChooseRows(const Headers& h, BmpLayout* layout) {
  const unsigned bits = h.bit_count;
  const bool os2 = h.info_size == kOs2Header;
  switch (h.compression) {
    case kRgb:
      if (bits == 1 || bits == 4 || bits == 8) layout->rows = BmpRows::kIndexed;
      else if (bits == 24 || bits == 32) layout->rows = BmpRows::kTriples;
      else if (bits == 16) layout->rows = BmpRows::kMasked;
      else return false;
      return true;
    case kRle8:
      layout->rows = BmpRows::kRle8;
      return bits == 8;
    case kRle4:
      layout->rows = BmpRows::kRle4;
      return bits == 4;
    case kBitfields:
    case kAlphaBitfields:
      layout->rows = BmpRows::kMasked;
      return !os2 && (bits == 16 || bits == 32);
    default:
      return false;
  }
}

}  // namespace

bool ReadBmpLayout(const uint8_t* data, size_t size, BmpLayout* layout) {
  Headers h;
  if (!ReadHeaders(data, size, &h)) return false;
  if (h.info_size == kCoreHeaderSize && h.bit_count == 16) return false;  // the core header has no 16 bits
  if (!ChooseRows(h, layout)) return false;

  layout->width = h.width < 0 ? -h.width : h.width;
  layout->height = h.height < 0 ? -h.height : h.height;
  layout->top_down = h.height < 0;
  if (layout->width == 0 || layout->height == 0) return false;
  if (static_cast<uint64_t>(layout->width) > kMaxPicturePixels / static_cast<uint64_t>(layout->height)) {
    return false;
  }
  const bool rle = layout->rows == BmpRows::kRle8 || layout->rows == BmpRows::kRle4;
  // Run-length coded rows are always stored bottom-up.
  if (rle && layout->top_down) return false;

  layout->bit_count = h.bit_count;
  layout->table_offset = kFileHeaderSize + h.info_size;
  if (layout->rows == BmpRows::kMasked && !ReadMasks(data, size, h, layout)) return false;
  if (h.bit_count <= 8) {
    const bool core = h.info_size == kCoreHeaderSize;
    layout->table_entry_bytes = core ? 3 : 4;
    const uint32_t entries = h.colours_used != 0 ? h.colours_used : (1u << h.bit_count);
    if (entries > kMaxColourTableEntries) return false;
    if (size_t{entries} * layout->table_entry_bytes > size - layout->table_offset) return false;
    layout->table_entries = entries;
  }
  const size_t headers_end = layout->table_offset + layout->table_entries * layout->table_entry_bytes;
  if (h.off_bits < headers_end || h.off_bits > size) return false;
  layout->rows_offset = h.off_bits;
  if (rle) return true;  // the codes say themselves where they end

  // width is at most 2^26, so this cannot overflow 64 bits.
  const uint64_t stride = (static_cast<uint64_t>(layout->width) * h.bit_count + 31) / 32 * 4;
  if (stride > (size - layout->rows_offset) / static_cast<uint64_t>(layout->height)) return false;
  layout->stride = static_cast<size_t>(stride);
  return true;
}

}  // namespace picture
