#include "picture/icon_writer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "picture/bgra_picture.h"
#include "picture/png.h"

namespace picture {

namespace {

constexpr size_t kDirectoryHeader = 6;
constexpr size_t kDirectoryEntry = 16;
constexpr size_t kInfoHeader = 40;

size_t MaskRowBytes(int side) { return (static_cast<size_t>(side) + 31) / 32 * 4; }

size_t EntryBytes(int side) {
  const size_t s = static_cast<size_t>(side);
  return kInfoHeader + s * s * kBgraBytes + MaskRowBytes(side) * s;
}

void Put16(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}

void Put32(uint8_t* at, uint32_t v) {
  Put16(at, v);
  Put16(at + 2, v >> 16);
}

const uint8_t* BgraPictureRow(const void* context, int y, uint8_t*) {
  const BgraPicture& p = *static_cast<const BgraPicture*>(context);
  return p.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(p.width) * kBgraBytes;
}

BgraRows RowsOf(const BgraPicture& p) { return BgraRows{p.width, p.height, p.opaque, BgraPictureRow, &p}; }

// The picture fitted and centred in a transparent side x side square.
bool Square(const BgraRows& picture, int side, BgraPicture* square) {
  if (!AllocateBgraPicture(square, side, side)) return false;
  const Size fit = FitInSquare(picture.width, picture.height, side);
  const size_t stride = static_cast<size_t>(side) * kBgraBytes;
  uint8_t* at = square->pixels.data() + static_cast<size_t>((side - fit.height) / 2) * stride +
                static_cast<size_t>((side - fit.width) / 2) * kBgraBytes;
  return ScaleArea(picture, fit.width, fit.height, at, stride);
}

// The picture as it is, when it is small enough to be read whole.
bool ReadWhole(const BgraRows& picture, BgraPicture* copy) {
  if (!AllocateBgraPicture(copy, picture.width, picture.height)) return false;
  copy->opaque = picture.opaque;
  std::vector<uint8_t> scratch(static_cast<size_t>(picture.width) * kBgraBytes);
  const size_t row_bytes = scratch.size();
  for (int y = 0; y < picture.height; ++y) {
    std::memcpy(copy->pixels.data() + static_cast<size_t>(y) * row_bytes, picture.row(picture.context, y, scratch.data()),
                row_bytes);
  }
  return true;
}

// One BMP entry: info header, colour rows bottom-up, AND mask bottom-up.
void WriteEntry(const BgraPicture& square, uint8_t* out) {
  const int side = square.width;
  std::memset(out, 0, EntryBytes(side));
  Put32(out, kInfoHeader);
  Put32(out + 4, static_cast<uint32_t>(side));
  Put32(out + 8, static_cast<uint32_t>(side) * 2);  // colour rows and mask rows
  Put16(out + 12, 1);                                // planes
  Put16(out + 14, 32);                               // bits per pixel
  const size_t row_bytes = static_cast<size_t>(side) * kBgraBytes;
  Put32(out + 20, static_cast<uint32_t>(EntryBytes(side) - kInfoHeader));
  uint8_t* colour = out + kInfoHeader;
  uint8_t* mask = colour + row_bytes * static_cast<size_t>(side);
  for (int y = 0; y < side; ++y) {
    const uint8_t* row = square.pixels.data() + static_cast<size_t>(side - 1 - y) * row_bytes;
    std::memcpy(colour + static_cast<size_t>(y) * row_bytes, row, row_bytes);
    uint8_t* mask_row = mask + static_cast<size_t>(y) * MaskRowBytes(side);
    for (int x = 0; x < side; ++x) {
      if (row[static_cast<size_t>(x) * kBgraBytes + 3] < 128) mask_row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    }
  }
}

// The entries the shell draws from its 256-pixel image on are stored as
// PNG, as Windows' own icons store theirs: a tenth of the bitmap's size or
// less, and read by every Windows since Vista.
constexpr int kPngEntrySide = 256;

// One entry's image for a square picture.
bool EntryImage(const BgraPicture& square, std::vector<uint8_t>* image) {
  const int side = square.width;
  if (side >= kPngEntrySide) return EncodeBgraPng(square.pixels.data(), side, side, image);
  image->assign(EntryBytes(side), 0);
  WriteEntry(square, image->data());
  return true;
}

bool Write(const BgraRows& picture, std::vector<uint8_t>* ico) {
  // The picture is read once: shrunk to the 256 entry's size when it is
  // larger, as it is otherwise. Every entry is made from that.
  BgraPicture fitted;
  const Size fit = FitInSquare(picture.width, picture.height, 256);
  if (int64_t{fit.width} * fit.height < int64_t{picture.width} * picture.height) {
    if (!AllocateBgraPicture(&fitted, fit.width, fit.height)) return false;
    fitted.opaque = picture.opaque;
    if (!ScaleArea(picture, fit.width, fit.height, fitted.pixels.data(), static_cast<size_t>(fit.width) * kBgraBytes)) {
      return false;
    }
  } else if (!ReadWhole(picture, &fitted)) {
    return false;
  }
  const BgraRows source = RowsOf(fitted);

  std::vector<uint8_t> images[kIconSizeCount];
  size_t total = kDirectoryHeader + kDirectoryEntry * kIconSizeCount;
  BgraPicture square;
  for (int i = 0; i < kIconSizeCount; ++i) {
    if (!Square(source, kIconSizes[i], &square) || !EntryImage(square, &images[i])) return false;
    total += images[i].size();
  }

  ico->assign(total, 0);
  uint8_t* directory = ico->data();
  Put16(directory + 2, 1);  // type: icon
  Put16(directory + 4, kIconSizeCount);
  size_t offset = kDirectoryHeader + kDirectoryEntry * kIconSizeCount;
  for (int i = 0; i < kIconSizeCount; ++i) {
    const int side = kIconSizes[i];
    uint8_t* e = directory + kDirectoryHeader + kDirectoryEntry * static_cast<size_t>(i);
    e[0] = e[1] = static_cast<uint8_t>(side & 0xFF);  // 0 stands for 256
    Put16(e + 4, 1);                                 // planes
    Put16(e + 6, 32);                                // bits per pixel
    Put32(e + 8, static_cast<uint32_t>(images[i].size()));
    Put32(e + 12, static_cast<uint32_t>(offset));
    std::memcpy(ico->data() + offset, images[i].data(), images[i].size());
    offset += images[i].size();
  }
  return true;
}

}  // namespace

Size FitInSquare(int width, int height, int side) {
  if (width <= 0 || height <= 0) return Size{0, 0};
  if (width >= height) {
    const int64_t h = (int64_t{height} * side + width / 2) / width;
    return Size{side, static_cast<int>(std::max<int64_t>(h, 1))};
  }
  const int64_t w = (int64_t{width} * side + height / 2) / height;
  return Size{static_cast<int>(std::max<int64_t>(w, 1)), side};
}

bool WriteIconFile(const BgraRows& picture, std::vector<uint8_t>* ico) {
  bool ok = false;
  try {
    ok = Write(picture, ico);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  if (!ok) ico->clear();
  return ok;
}

}  // namespace picture
