// A decoded still picture as plain pixel data. The preview box turns it into
// a bitmap of the matching kind (24-bit DIB, 8-, 4- or 1-bit DIB with its
// palette, or a monochrome bitmap); nothing here knows about Windows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace picture {

// An allocator whose elements start out uninitialised when the vector makes
// them by itself (resize): the decoders write every pixel anyway, and
// zero-filling a large picture first costs as much as copying it.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <typename U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}

  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

using PixelBytes = std::vector<uint8_t, UninitializedAllocator<uint8_t>>;

enum class PixelFormat {
  kBgr24,     // 3 bytes per pixel: blue, green, red
  kIndexed8,  // 1 byte per pixel, an index into palette
  kMono,      // 1 byte per pixel: 0 black, 1 white
  // Palette pictures kept as their files store them (BMP of 4 and 1 bits):
  kIndexed4,  // 2 pixels per byte, the left one in the high 4 bits; indexes into palette
  kIndexed1,  // 8 pixels per byte, the leftmost in the highest bit; indexes 0 and 1 into palette
  // Pictures that carry their own transparency (PNG, BMP with an alpha mask):
  kBgra32,    // 4 bytes per pixel: blue, green, red, alpha (straight, not premultiplied)
};

// Rows run top-down and are tightly packed: a row is RowBytes(format, width)
// bytes with no padding to any word size, so pixels holds
// RowBytes(format, width) * height bytes. In the last byte of a kIndexed4 or
// kIndexed1 row, the bits past the width are 0.
struct Picture {
  int width = 0;
  int height = 0;
  PixelFormat format = PixelFormat::kBgr24;
  PixelBytes pixels;
  // kIndexed8, kIndexed4 and kIndexed1 (IsIndexed): 256 triples in the order
  // red, green, blue (768 bytes), whatever the format's largest index;
  // entries the file does not give are black. Empty for the other formats.
  std::vector<uint8_t> palette;
};

// No decoder makes a picture of more pixels than this (8192 x 8192): the
// header numbers of a damaged file must not decide how much is allocated.
constexpr uint64_t kMaxPicturePixels = uint64_t{1} << 26;

constexpr size_t kPaletteBytes = 256 * 3;

inline bool IsIndexed(PixelFormat format) {
  return format == PixelFormat::kIndexed8 || format == PixelFormat::kIndexed4 || format == PixelFormat::kIndexed1;
}

// Bits one pixel takes in the rows: 32, 24, 8, 8 (kMono), 4 or 1.
inline unsigned BitsPerPixel(PixelFormat format) {
  switch (format) {
    case PixelFormat::kBgra32:
      return 32;
    case PixelFormat::kBgr24:
      return 24;
    case PixelFormat::kIndexed4:
      return 4;
    case PixelFormat::kIndexed1:
      return 1;
    case PixelFormat::kIndexed8:
    case PixelFormat::kMono:
      break;
  }
  return 8;
}

// Bytes of one tightly packed row (width at most kMaxPicturePixels, so no
// overflow).
inline size_t RowBytes(PixelFormat format, uint64_t width) {
  return static_cast<size_t>((width * BitsPerPixel(format) + 7) / 8);
}

// Empties the picture (width and height 0, no pixels, no palette). The
// pixels' memory is kept for the next picture decoded into this one.
void ClearPicture(Picture* picture);

// Makes picture a black width x height picture of the given format (an
// all-zero palette for the indexed formats). Returns false, with the picture cleared,
// when a side is not above 0, the size passes kMaxPicturePixels or the memory
// cannot be had.
bool AllocatePicture(Picture* picture, int64_t width, int64_t height, PixelFormat format);

// AllocatePicture for a decoder that writes every pixel itself: the same
// checks and the same palette, but the pixels are left as they come.
bool ResizePicture(Picture* picture, int64_t width, int64_t height, PixelFormat format);

}  // namespace picture
