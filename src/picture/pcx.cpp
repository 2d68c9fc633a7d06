#include "picture/pcx.h"

#include "picture/area_scale.h"
#include "picture/byte_order.h"

#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define TARNOVA_PCX_SSE2 1
#endif

namespace picture {

namespace {

constexpr size_t kHeaderSize = 128;
constexpr size_t kPaletteBlock = 1 + kPaletteBytes;  // 0x0C marker, then 256 triples
constexpr uint8_t kPaletteMarker = 0x0C;
// The longest run is two bytes for 63 line bytes, so no data byte can stand
// for more than 63 line bytes.
constexpr uint64_t kMaxLineBytesPerDataByte = 63;
// Data bytes looked at together by RunLengthReader::Block.
constexpr size_t kBlockBytes = 64;
// Data bytes that RunLengthReader::Block may read: a block, the value of a
// run on its last byte, and the 16-byte copy of literals up to its end.
constexpr size_t kBlockRead = kBlockBytes + 16;
// Line bytes that one step of RunLengthReader::Block may write: 63
// literals copied 16 at a time (64), then a run of 63.
constexpr size_t kStepRoom = 128;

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

// Bit i set where byte i of the 64 at p is above 0xC0, i.e. would be a run
// count if a token started there.
uint64_t HighBytes(const uint8_t* p) {
  uint64_t mask = 0;
#ifdef TARNOVA_PCX_SSE2
  const __m128i least = _mm_set1_epi8(static_cast<char>(0xC1));
  for (int i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const __m128i high = _mm_cmpeq_epi8(_mm_max_epu8(v, least), v);
    mask |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(high)) & 0xFFFFu} << (16 * i);
  }
#else
  for (size_t i = 0; i < kBlockBytes; ++i) mask |= uint64_t{p[i] > 0xC0} << i;
#endif
  return mask;
}

// For 64 bytes that start at a token, with high their HighBytes: the bytes
// that are a run's value rather than a token of their own. A high byte is a
// count unless it is itself a value, so in each stretch of high bytes counts
// and values take turns from the stretch's first byte on: the values are the
// stretch moved on by one, on the positions whose parity differs from that
// of its first byte. A value moved past bit 63 drops out.
uint64_t ValueBytes(uint64_t high) {
  constexpr uint64_t kEven = 0x5555555555555555u;
  const uint64_t firsts = high & ~(high << 1);
  // Adding their first bits clears the stretches that start on an odd bit
  // (each carry stops on the low byte after its stretch): what is left of
  // high are the stretches that start on an even one.
  const uint64_t from_even = (high + (firsts & ~kEven)) & high;
  const uint64_t from_odd = high & ~from_even;
  return ((from_even << 1) & ~kEven) | ((from_odd << 1) & kEven);
}

unsigned LowestBit(uint64_t bits) {
#if defined(__GNUC__) || defined(__clang__)
  return static_cast<unsigned>(__builtin_ctzll(bits));
#else
  unsigned i = 0;
  while ((bits & 1) == 0) bits >>= 1, ++i;
  return i;
#endif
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
        x = Blocks(dst, x, keep);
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
  // Whole blocks of data while enough data is left and the line has room
  // for a step of Block. The runs of a block are found from bit masks
  // (ValueBytes) rather than each token from the byte before it, and the
  // literals between two runs go as one copy: the plain loop waited on
  // each token's load and mispredicted literal against run. Returns where
  // the line stands; its last bytes are left to the others.
  size_t Blocks(uint8_t* dst, size_t x, size_t keep) {
    if (keep < kStepRoom) return x;
    const size_t last_x = keep - kStepRoom;
    while (x <= last_x && static_cast<size_t>(end_ - p_) >= kBlockRead) x = Block(dst, x, last_x);
    return x;
  }

  // The tokens that start in the next 64 data bytes, while x is at most
  // last_x, as steps of the literals up to a run and the run. A run's value
  // may be the byte after the 64. Returns the new x, with p_ on the first
  // token not taken.
  size_t Block(uint8_t* dst, size_t x, size_t last_x) {
    const uint8_t* block = p_;
    const uint64_t high = HighBytes(block);
    uint64_t runs = high & ~ValueBytes(high);
    size_t at = 0;  // the next token
    while (runs != 0) {
      if (x > last_x) {
        p_ = block + at;
        return x;
      }
      const size_t run = LowestBit(runs);
      x = Literals(block + at, run - at, dst, x);
      // One 8-byte store, which the next step overwrites past a shorter run.
      const size_t count = block[run] - 0xC0u;
      const uint64_t value = block[run + 1] * uint64_t{0x0101010101010101u};
      std::memcpy(dst + x, &value, 8);
      if (count > 8) std::memset(dst + x + 8, block[run + 1], count - 8);
      x += count;
      at = run + 2;
      runs &= runs - 1;
    }
    if (at < kBlockBytes) {
      if (x > last_x) {
        p_ = block + at;
        return x;
      }
      x = Literals(block + at, kBlockBytes - at, dst, x);
      at = kBlockBytes;
    }
    p_ = block + at;
    return x;
  }

  // n literal bytes (at most 64), 16 a copy: up to 15 bytes past them are
  // written too, and overwritten by what comes next.
  static size_t Literals(const uint8_t* src, size_t n, uint8_t* dst, size_t x) {
    size_t done = 0;
    do {
      std::memcpy(dst + x + done, src + done, 16);
      done += 16;
    } while (done < n);
    return x + n;
  }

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

// palette holds kPaletteBytes.
void SetPalette(const uint8_t* data, size_t size, std::vector<uint8_t>* palette) {
  if (size >= kHeaderSize + kPaletteBlock && data[size - kPaletteBlock] == kPaletteMarker) {
    const uint8_t* triples = data + size - kPaletteBytes;
    palette->assign(triples, triples + kPaletteBytes);
    return;
  }
  // No palette at the end: show the indices as grey levels rather than
  // nothing, so the picture's shapes are still recognisable.
  for (size_t i = 0; i < 256; ++i) {
    (*palette)[i * 3] = (*palette)[i * 3 + 1] = (*palette)[i * 3 + 2] = static_cast<uint8_t>(i);
  }
}

// The leftmost pixel is the byte's highest bit; set bits white. Only the
// first `got` bytes of line were decoded, the rest of the row is black.
void MonoLineToBgr(const uint8_t* line, size_t got, size_t width, uint8_t* bgr) {
  std::memset(bgr, 0, width * 3);
  for (size_t x = 0; x < got && x * 8 < width; ++x) {
    for (size_t bit = 0; bit < 8 && x * 8 + bit < width; ++bit) {
      const uint8_t level = ((line[x] >> (7 - bit)) & 1) ? 255 : 0;
      uint8_t* p = bgr + (x * 8 + bit) * 3;
      p[0] = p[1] = p[2] = level;
    }
  }
}

// Palette indexes into blue, green, red; palette is red, green, blue.
void IndexesToBgr(const uint8_t* line, size_t width, const std::vector<uint8_t>& palette, uint8_t* bgr) {
  for (size_t x = 0; x < width; ++x, bgr += 3) {
    const uint8_t* c = palette.data() + size_t{line[x]} * 3;
    bgr[0] = c[2];
    bgr[1] = c[1];
    bgr[2] = c[0];
  }
}

// Every line of the picture, decoded in turn and handed to scaler as blue,
// green, red: the same pixels DecodePcx8 and DecodePcxMono make, with
// lines the data does not reach index 0 or black.
void ScaleLines(const uint8_t* data, size_t size, const PcxHeader& header, bool mono, AreaScaler* scaler,
                std::vector<uint8_t>* line, std::vector<uint8_t>* bgr, const std::vector<uint8_t>& palette) {
  RunLengthReader reader(data + kHeaderSize, data + size);
  const size_t width = static_cast<size_t>(header.width);
  const size_t height = static_cast<size_t>(header.height);
  // Mono lines are kept whole (their bits); 8-bit ones to the width.
  const size_t keep = mono ? header.bytes_per_line : width;
  bool ended = false;
  for (size_t y = 0; y < height; ++y) {
    size_t got = 0;
    if (!ended) {
      got = reader.Line(line->data(), keep, header.bytes_per_line);
      ended = got < header.bytes_per_line;
    }
    if (mono) {
      MonoLineToBgr(line->data(), got, width, bgr->data());
    } else {
      if (got < width) std::memset(line->data() + got, 0, width - got);
      IndexesToBgr(line->data(), width, palette, bgr->data());
    }
    scaler->AddRow(bgr->data());
  }
}

}  // namespace

bool DecodePcx8(const uint8_t* data, size_t size, Picture* out) {
  ClearPicture(out);
  PcxHeader header;
  if (!ReadHeader(data, size, 8, &header)) return false;
  if (!DataCanFillLines(header, size)) return false;
  if (!ResizePicture(out, header.width, header.height, PixelFormat::kIndexed8)) return false;
  SetPalette(data, size, &out->palette);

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

bool DecodePcxFitted(PictureKind kind, const uint8_t* data, size_t size, const WantedSize& wanted,
                     FittedPicture* out) {
  ClearPicture(&out->picture);
  out->width = out->height = 0;
  const bool mono = kind == PictureKind::kPcxMono;
  PcxHeader header;
  if (!ReadHeader(data, size, mono ? 1 : 8, &header)) return false;
  if (!DataCanFillLines(header, size)) return false;
  if (static_cast<uint64_t>(header.width) > kMaxPicturePixels / static_cast<uint64_t>(header.height)) return false;
  const int width = static_cast<int>(header.width), height = static_cast<int>(header.height);
  const PictureSize shrunk = ShrunkSize(wanted, width, height);
  const uint64_t pixels = uint64_t(header.width) * uint64_t(header.height);
  if (shrunk == PictureSize{width, height} || (wanted.fit == WantedSize::Fit::kInBox && pixels <= kDrawnWhole)) {
    if (!(mono ? DecodePcxMono(data, size, &out->picture) : DecodePcx8(data, size, &out->picture))) return false;
  } else {
    std::vector<uint8_t> palette(kPaletteBytes, 0);
    if (!mono) SetPalette(data, size, &palette);
    std::vector<uint8_t> line(header.bytes_per_line + kStepRoom);
    std::vector<uint8_t> bgr(static_cast<size_t>(header.width) * 3);
    PixelBytes bgra(size_t(shrunk.width) * size_t(shrunk.height) * 4);
    AreaScaler scaler;
    if (!scaler.Start(width, height, AreaScaler::Pixels::kBgr, false, shrunk.width, shrunk.height, bgra.data(),
                      size_t(shrunk.width) * 4)) {
      return false;
    }
    ScaleLines(data, size, header, mono, &scaler, &line, &bgr, palette);
    if (!ResizePicture(&out->picture, shrunk.width, shrunk.height, PixelFormat::kBgr24)) return false;
    BgraToBgr(bgra, &out->picture);
  }
  out->width = width;
  out->height = height;
  return true;
}

}  // namespace picture
