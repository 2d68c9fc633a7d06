#include "picture/bmp.h"

#include "picture/bmp_layout.h"
#include "picture/bmp_rows.h"

#include <cstring>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
// 8- and 4-byte stores past the cache (SSE2, part of every x86-64).
#define TARNOVA_BMP_STREAMED_WORDS 1
#endif

namespace picture {

namespace {

// The colour table as the palette: red, green, blue per entry, where the
// file stores blue, green, red and (but for the core header) a reserved
// byte. Entries past the table stay black, so indexes the table does not
// cover show black.
void ReadPalette(const uint8_t* data, const BmpLayout& layout, std::vector<uint8_t>* palette) {
  const uint8_t* entry = data + layout.table_offset;
  for (size_t i = 0; i < layout.table_entries; ++i, entry += layout.table_entry_bytes) {
    (*palette)[i * 3] = entry[2];
    (*palette)[i * 3 + 1] = entry[1];
    (*palette)[i * 3 + 2] = entry[0];
  }
}

PixelFormat IndexedFormat(unsigned bit_count) {
  return bit_count == 8 ? PixelFormat::kIndexed8 : bit_count == 4 ? PixelFormat::kIndexed4 : PixelFormat::kIndexed1;
}

// Palette pictures keep their rows as stored: each row is one copy (top-down
// in the picture), the bits past the width in its last byte cleared.
void CopyIndexedRows(const uint8_t* data, const BmpLayout& layout, Picture* out) {
  const size_t height = static_cast<size_t>(layout.height);
  const size_t row_bytes = RowBytes(out->format, static_cast<uint64_t>(layout.width));
  const unsigned used_bits = static_cast<unsigned>((static_cast<uint64_t>(layout.width) * layout.bit_count) % 8);
  const uint8_t last_byte_mask = used_bits == 0 ? 0xFF : static_cast<uint8_t>(0xFF << (8 - used_bits));
  for (size_t stored_row = 0; stored_row < height; ++stored_row) {
    const size_t y = layout.top_down ? stored_row : height - 1 - stored_row;
    uint8_t* dst = out->pixels.data() + y * row_bytes;
    std::memcpy(dst, data + layout.rows_offset + stored_row * layout.stride, row_bytes);
    dst[row_bytes - 1] &= last_byte_mask;
  }
}

// Writes width three-byte pixels, each taken from the first three of four
// bytes that pixel(x) points at. Four pixels go as one 8-byte and one 4-byte
// store; the rest, all but the row's last pixel, as one four-byte store
// whose fourth byte the next pixel overwrites, so nothing lands past the row.
template <typename FourBytes>
void PutTriples(size_t width, uint8_t* dst, FourBytes pixel) {
  if (width == 0) return;
  size_t x = 0;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  for (; x + 4 <= width; x += 4, dst += 12) {
    uint32_t p[4];
    for (int i = 0; i < 4; ++i) std::memcpy(&p[i], pixel(x + i), 4);
    // b0 g0 r0 b1 g1 r1 b2 g2 | r2 b3 g3 r3
    const uint64_t first = (p[0] & 0xFFFFFFu) | (uint64_t{p[1] & 0xFFFFFFu} << 24) | (uint64_t{p[2]} << 48);
    const uint32_t second = ((p[2] >> 16) & 0xFFu) | ((p[3] & 0xFFFFFFu) << 8);
    std::memcpy(dst, &first, 8);
    std::memcpy(dst + 8, &second, 4);
  }
  if (x == width) return;
#endif
  for (; x + 1 < width; ++x, dst += 3) std::memcpy(dst, pixel(x), 4);
  std::memcpy(dst, pixel(width - 1), 3);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define TARNOVA_BMP_SSSE3 1
// 32-bit rows with SSSE3's byte shuffle: four pixels a step, their first
// three bytes each, stored as 16 bytes of which the next step overwrites the
// last four. It stops while two pixels are left, so no store goes past the
// row; returns how many pixels it wrote.
__attribute__((target("ssse3"))) size_t DropFourthBytesSsse3(const uint8_t* src, size_t width, uint8_t* dst) {
  const __m128i order = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  size_t x = 0;
  for (; x + 6 <= width; x += 4, src += 16, dst += 12) {
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(four, order));
  }
  return x;
}

// The same for a picture too big to stay in the cache (kStreamedPicture):
// sixteen pixels a step as three aligned 16-byte stores that go past the
// cache. An ordinary store first reads the line it fills, 3 of the 10
// bytes that each pixel of these rows moves, and the picture's first rows
// leave the cache before its last are written anyway. The pixels before the
// first aligned byte go one by one. Returns how many pixels it wrote, 0
// when the row is too short; the caller fences once after the last row.
__attribute__((target("ssse3"))) size_t DropFourthBytesStreamed(const uint8_t* src, size_t width, uint8_t* dst) {
  // Pixels to the first 16-byte boundary: 3 * head = -dst (mod 16), and
  // 11 * 3 = 1 (mod 16).
  const size_t head = (0u - reinterpret_cast<uintptr_t>(dst)) % 16 * 11 % 16;
  if (width < head + 16) return 0;
  PutTriples(head, dst, [&](size_t x) { return src + 4 * x; });
  src += 4 * head;
  dst += 3 * head;
  // Four shuffles' worth of bytes make three stores: each output word is two
  // shuffled inputs ORed, the lanes a shuffle has no byte for being zero.
  const __m128i a0 = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  const __m128i b0 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 2, 4);
  const __m128i b1 = _mm_setr_epi8(5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i c1 = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8, 9);
  const __m128i c2 = _mm_setr_epi8(10, 12, 13, 14, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m128i d2 = _mm_setr_epi8(-1, -1, -1, -1, 0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14);
  size_t x = head;
  for (; x + 16 <= width; x += 16, src += 64, dst += 48) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 48));
    __m128i* out = reinterpret_cast<__m128i*>(dst);
    _mm_stream_si128(out, _mm_or_si128(_mm_shuffle_epi8(a, a0), _mm_shuffle_epi8(b, b0)));
    _mm_stream_si128(out + 1, _mm_or_si128(_mm_shuffle_epi8(b, b1), _mm_shuffle_epi8(c, c1)));
    _mm_stream_si128(out + 2, _mm_or_si128(_mm_shuffle_epi8(c, c2), _mm_shuffle_epi8(d, d2)));
  }
  return x;
}

bool HasSsse3() {
  static const bool has = __builtin_cpu_supports("ssse3");
  return has;
}

// Stores past the cache are ordered with later ones only after a fence.
__attribute__((target("sse2"))) void FenceStreamedStores() { _mm_sfence(); }
#endif

// Decoded pictures above this many bytes are written past the cache where
// that is done (32-bit rows): bigger than most last-level caches, so
// that a picture which would still be in the cache for the preview to read
// is written the ordinary way.
constexpr size_t kStreamedPicture = size_t{24} << 20;

// 24- and 32-bit rows into three-byte pixels. stream: the picture is
// bigger than kStreamedPicture.
void ConvertRow(const uint8_t* src, size_t width, unsigned bit_count, bool stream, uint8_t* dst) {
  if (bit_count == 24) {
    // Stored rows are already blue, green, red.
    std::memcpy(dst, src, width * 3);
    return;
  }
  // The fourth byte (alpha or unused) plays no part.
  size_t done = 0;
  static_cast<void>(stream);  // used only where SSSE3 can be
#ifdef TARNOVA_BMP_SSSE3
  if (HasSsse3()) {
    if (stream) done = DropFourthBytesStreamed(src, width, dst);
    done += DropFourthBytesSsse3(src + 4 * done, width - done, dst + 3 * done);
  }
#endif
  PutTriples(width - done, dst + 3 * done, [&](size_t x) { return src + 4 * (done + x); });
}


// A picture with an alpha mask whose every alpha is 0 was written by a
// program that fills the mask but not the channel: it is shown opaque, as
// the file's author saw it, rather than not at all.
void OpaqueWhenNoAlpha(Picture* out) {
  uint8_t* pixels = out->pixels.data();
  const size_t bytes = out->pixels.size();
  for (size_t i = 3; i < bytes; i += 4) {
    if (pixels[i] != 0) return;
  }
  for (size_t i = 3; i < bytes; i += 4) pixels[i] = 255;
}

bool DecodeMasked(const uint8_t* data, const BmpLayout& layout, Picture* out) {
  const bool with_alpha = layout.alpha.mask != 0;
  if (!ResizePicture(out, layout.width, layout.height, with_alpha ? PixelFormat::kBgra32 : PixelFormat::kBgr24)) {
    return false;
  }
  const MaskedPixels pixels(layout);
  const size_t width = static_cast<size_t>(layout.width);
  const size_t height = static_cast<size_t>(layout.height);
  const size_t row_bytes = RowBytes(out->format, width);
  for (size_t stored_row = 0; stored_row < height; ++stored_row) {
    const size_t y = layout.top_down ? stored_row : height - 1 - stored_row;
    pixels.Row(data + layout.rows_offset + stored_row * layout.stride, width, with_alpha,
               out->pixels.data() + y * row_bytes);
  }
  if (with_alpha) OpaqueWhenNoAlpha(out);
  return true;
}

bool DecodeRle(const uint8_t* data, size_t size, const BmpLayout& layout, Picture* out) {
  if (!AllocatePicture(out, layout.width, layout.height, PixelFormat::kIndexed8)) return false;
  ReadPalette(data, layout, &out->palette);
  if (DecodeBmpRle(data, size, layout, out)) return true;
  ClearPicture(out);
  return false;
}

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, Picture* out) {
  ClearPicture(out);
  BmpLayout layout;
  if (data == nullptr || !ReadBmpLayout(data, size, &layout)) return false;
  switch (layout.rows) {
    case BmpRows::kMasked:
      return DecodeMasked(data, layout, out);
    case BmpRows::kRle8:
    case BmpRows::kRle4:
      return DecodeRle(data, size, layout, out);
    case BmpRows::kIndexed:
      if (!ResizePicture(out, layout.width, layout.height, IndexedFormat(layout.bit_count))) return false;
      ReadPalette(data, layout, &out->palette);
      CopyIndexedRows(data, layout, out);
      return true;
    case BmpRows::kTriples:
      break;
  }
  if (!ResizePicture(out, layout.width, layout.height, PixelFormat::kBgr24)) return false;

  const size_t width = static_cast<size_t>(layout.width);
  const size_t height = static_cast<size_t>(layout.height);
  const bool stream = layout.bit_count == 32 && out->pixels.size() > kStreamedPicture;
  // Rows are stored bottom-up unless the height is negative. They are read
  // in the order stored: reading the data backwards, row by row, left the
  // hardware's prefetching behind and cost more than writing the picture
  // backwards does.
  for (size_t stored_row = 0; stored_row < height; ++stored_row) {
    const size_t y = layout.top_down ? stored_row : height - 1 - stored_row;
    const uint8_t* src = data + layout.rows_offset + stored_row * layout.stride;
    ConvertRow(src, width, layout.bit_count, stream, out->pixels.data() + y * width * 3);
  }
#ifdef TARNOVA_BMP_SSSE3
  if (stream) FenceStreamedStores();
#endif
  return true;
}

}  // namespace picture
