#include "picture/pcx.h"

#include "picture/byte_order.h"

#include <cstring>

namespace picture {

namespace {

constexpr size_t kHeaderSize = 128;
constexpr size_t kPaletteBlock = 1 + kPaletteBytes;  // 0x0C marker, then 256 triples
constexpr uint8_t kPaletteMarker = 0x0C;
// The longest run is two bytes for 63 line bytes, so no data byte can stand
// for more than 63 line bytes.
constexpr uint64_t kMaxLineBytesPerDataByte = 63;

struct PcxHeader {
  int64_t width = 0;
  int64_t height = 0;
  size_t bytes_per_line = 0;
};

// The fields common to both kinds; bits is the bits per pixel expected.
bool ReadHeader(const uint8_t* data, size_t size, unsigned bits, PcxHeader* header) {
  if (data == nullptr || size <= kHeaderSize) return false;
  if (data[0] != 0x0A || data[2] != 1 || data[3] != bits) return false;
  const unsigned planes = data[65];
  if (planes != 1) return false;
  // Signed 16-bit corners; their difference fits easily in 64 bits.
  header->width = int64_t{ReadI16Le(data + 8)} - ReadI16Le(data + 4) + 1;
  header->height = int64_t{ReadI16Le(data + 10)} - ReadI16Le(data + 6) + 1;
  header->bytes_per_line = ReadU16Le(data + 66);
  if (header->width <= 0 || header->height <= 0) return false;
  const uint64_t line_need = bits == 8 ? static_cast<uint64_t>(header->width)
                                       : (static_cast<uint64_t>(header->width) + 7) / 8;
  return header->bytes_per_line >= line_need;
}

// A header may claim lines that its data could never fill: refused before
// the picture is allocated, so a tiny file cannot take hundreds of
// megabytes. Data that merely ends early still shows what it holds.
bool DataCanFillLines(const PcxHeader& header, size_t size) {
  const uint64_t data_bytes = size - kHeaderSize;
  const uint64_t most = data_bytes * kMaxLineBytesPerDataByte;
  return header.bytes_per_line == 0 || static_cast<uint64_t>(header.height) <= most / header.bytes_per_line;
}

// Bytes of the run-length coded lines. A byte above 0xC0 repeats the next
// byte (byte - 0xC0) times, any other byte stands for itself. Runs carry on
// across line ends. The reader stops for good at the end of the data, also
// when a run count is the last byte.
class RunLengthReader {
 public:
  RunLengthReader(const uint8_t* begin, const uint8_t* end) : p_(begin), end_(end) {}

  // Decodes the next n bytes of the stream; the first keep of them (keep <=
  // n) go to dst, the rest are read past. Returns how many of the n came
  // before the data ended (n when it did not).
  size_t Line(uint8_t* dst, size_t keep, size_t n) {
    size_t x = 0;
    while (x < n) {
      if (run_left_ == 0) {
        x = ShortRuns(dst, x, keep);
        if (x == n) break;
        if (p_ == end_) return x;
        const uint8_t code = *p_++;
        if (code <= 0xC0) {
          if (x < keep) dst[x] = code;
          ++x;
          continue;
        }
        if (p_ == end_) return x;
        run_value_ = *p_++;
        run_left_ = code - 0xC0u;
      }
      const size_t take = run_left_ < n - x ? run_left_ : n - x;
      if (x < keep) std::memset(dst + x, run_value_, (take < keep - x ? take : keep - x));
      x += take;
      run_left_ -= static_cast<unsigned>(take);
    }
    return x;
  }

 private:
  // Literals and runs of up to 4 bytes, which make up nearly all of
  // photo-like data, while at least 4 bytes of dst and 2 of data are left:
  // each is one 4-byte store (the next one overwrites what lies past the
  // run), and literal or run is a select rather than a branch, which this
  // data would mispredict. Returns where the line stands; a longer run and
  // a line's last bytes are left to Line.
  size_t ShortRuns(uint8_t* dst, size_t x, size_t keep) {
    while (x < keep && keep - x >= 4 && end_ - p_ >= 2) {
      const unsigned code = p_[0];
      const bool counted = code > 0xC0;
      const unsigned count = counted ? code - 0xC0 : 1;
      if (count > 4) break;
      const uint32_t value = (counted ? p_[1] : code) * 0x01010101u;
      std::memcpy(dst + x, &value, 4);
      x += count;
      p_ += counted ? 2 : 1;
    }
    return x;
  }

  const uint8_t* p_;
  const uint8_t* end_;
  unsigned run_left_ = 0;
  uint8_t run_value_ = 0;
};

void SetPalette(const uint8_t* data, size_t size, Picture* out) {
  if (size >= kHeaderSize + kPaletteBlock && data[size - kPaletteBlock] == kPaletteMarker) {
    const uint8_t* triples = data + size - kPaletteBytes;
    out->palette.assign(triples, triples + kPaletteBytes);
    return;
  }
  // No palette at the end: show the indices as grey levels rather than
  // nothing, so the picture's shapes are still recognisable.
  for (size_t i = 0; i < 256; ++i) {
    out->palette[i * 3] = out->palette[i * 3 + 1] = out->palette[i * 3 + 2] = static_cast<uint8_t>(i);
  }
}

}  // namespace

bool DecodePcx8(const uint8_t* data, size_t size, Picture* out) {
  ClearPicture(out);
  PcxHeader header;
  if (!ReadHeader(data, size, 8, &header)) return false;
  if (!DataCanFillLines(header, size)) return false;
  if (!ResizePicture(out, header.width, header.height, PixelFormat::kIndexed8)) return false;
  SetPalette(data, size, out);

  RunLengthReader reader(data + kHeaderSize, data + size);
  const size_t width = static_cast<size_t>(header.width);
  const size_t height = static_cast<size_t>(header.height);
  uint8_t* row = out->pixels.data();
  for (size_t y = 0; y < height; ++y, row += width) {
    const size_t got = reader.Line(row, width, header.bytes_per_line);
    if (got < header.bytes_per_line) {
      // The data ended: the rest stays index 0.
      const size_t filled = y * width + (got < width ? got : width);
      std::memset(out->pixels.data() + filled, 0, out->pixels.size() - filled);
      return true;
    }
  }
  return true;
}

bool DecodePcxMono(const uint8_t* data, size_t size, Picture* out) {
  ClearPicture(out);
  PcxHeader header;
  if (!ReadHeader(data, size, 1, &header)) return false;
  if (!DataCanFillLines(header, size)) return false;
  if (!AllocatePicture(out, header.width, header.height, PixelFormat::kMono)) return false;

  RunLengthReader reader(data + kHeaderSize, data + size);
  const size_t width = static_cast<size_t>(header.width);
  const size_t height = static_cast<size_t>(header.height);
  PixelBytes line(header.bytes_per_line);
  uint8_t* row = out->pixels.data();
  for (size_t y = 0; y < height; ++y, row += width) {
    const size_t got = reader.Line(line.data(), line.size(), line.size());
    // The leftmost pixel is the byte's highest bit; a line cut short by the
    // end of the data is shown as far as it came, the rest stays black.
    for (size_t x = 0; x < got && x * 8 < width; ++x) {
      for (size_t bit = 0; bit < 8 && x * 8 + bit < width; ++bit) {
        row[x * 8 + bit] = (line[x] >> (7 - bit)) & 1;
      }
    }
    if (got < line.size()) return true;
  }
  return true;
}

}  // namespace picture
