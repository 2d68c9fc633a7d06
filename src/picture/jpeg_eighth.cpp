#include "picture/jpeg_eighth.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

// The functions of the inner loops are inlined also where the optimizer
// would not (-O2 keeps them calls): their state then stays in registers.
#if defined(__GNUC__)
#define EIGHTH_INLINE inline __attribute__((always_inline))
#elif defined(_MSC_VER)
#define EIGHTH_INLINE __forceinline
#else
#define EIGHTH_INLINE inline
#endif

namespace picture {

namespace {

// Codes up to this long are found with one look-up; longer ones (rare:
// only optimized tables have them) one length at a time.
constexpr int kLookBits = 10;

// One Huffman table made ready for decoding.
struct HuffmanTable {
  // (length << 8) | symbol for each kLookBits-bit prefix that starts with a
  // code of at most kLookBits bits; 0 where the code is longer.
  uint16_t decode[1 << kLookBits];
  // For AC coefficients that are only stepped over: the bits to drop (the
  // code and the coefficient's own bits) in the low 5 bits, and how far the
  // position moves above them (0 for the end of the block); 0 where the
  // code is longer.
  uint16_t skip[1 << kLookBits];
  int32_t maxcode[18];   // largest code of each length, -1 for none
  int32_t valoffset[17]; // symbol index minus code, per length
  uint8_t symbols[256];
};

// The same checks as libjpeg's table builder: at most 256 codes, none of
// them all ones, and DC categories of at most 15. A table it refuses makes
// the whole picture fail there, so it is left to it.
bool BuildTable(const HuffmanDefinition& codes, bool dc, HuffmanTable* t) {
  int count = 0;
  for (int l = 1; l <= 16; ++l) count += codes.counts[l];
  if (count > 256) return false;
  std::memcpy(t->symbols, codes.symbols, sizeof t->symbols);
  if (dc) {
    for (int i = 0; i < count; ++i) {
      if (codes.symbols[i] > 15) return false;
    }
  }
  std::memset(t->decode, 0, sizeof t->decode);
  std::memset(t->skip, 0, sizeof t->skip);
  int32_t code = 0;
  int p = 0;
  for (int l = 1; l <= 16; ++l) {
    const int n = codes.counts[l];
    if (n == 0) {
      t->maxcode[l] = -1;
      t->valoffset[l] = 0;
    } else {
      t->valoffset[l] = p - code;
      for (int i = 0; i < n; ++i, ++p, ++code) {
        // An all-ones code, or more codes than the length has: a table
        // libjpeg refuses.
        if (code + 1 >= (int32_t{1} << l)) return false;
        if (l > kLookBits) continue;
        const uint8_t symbol = codes.symbols[p];
        const int run = symbol >> 4, bits = symbol & 15;
        const int advance = bits ? run + 1 : (run == 15 ? 16 : 0);
        const uint16_t decode = static_cast<uint16_t>((l << 8) | symbol);
        const uint16_t skip = static_cast<uint16_t>((l + bits) | (advance << 5));
        const int first = code << (kLookBits - l), last = first + (1 << (kLookBits - l));
        for (int i2 = first; i2 < last; ++i2) {
          t->decode[i2] = decode;
          t->skip[i2] = skip;
        }
      }
      t->maxcode[l] = code - 1;
    }
    if (code >= (int32_t{1} << l)) return false;
    code <<= 1;
  }
  t->maxcode[17] = INT32_MAX;
  return true;
}

// The entropy-coded data, most significant bit first, its stuffed zero
// bytes taken out. At a marker or the end of the data the buffer is filled
// with zero bits, and how many is counted: data that needs any of them is
// not clean.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
  // Reads the bits themselves, a block at a time.
  friend class BlockBits;

  // Whether no filled zero bit has been used.
  bool Clean() const { return count_ >= zeros_; }

  // At a restart marker: whatever is left of the last byte is padding; the
  // marker must come next and be the expected one.
  bool Restart(int number) {
    if (!Clean() || count_ - zeros_ >= 8) return false;
    if (end_ - p_ < 2 || p_[0] != 0xFF || p_[1] != 0xD0 + number) return false;
    p_ += 2;
    buffer_ = 0;
    count_ = zeros_ = 0;
    at_marker_ = false;
    return true;
  }
  // After the last MCU: the end-of-image marker next.
  bool AtEnd() const {
    return Clean() && count_ - zeros_ < 8 && end_ - p_ >= 2 && p_[0] == 0xFF && p_[1] == 0xD9;
  }

 private:
  void Fill() {
    // Eight bytes at once while none of them is 0xFF.
    if (!at_marker_ && end_ - p_ >= 8) {
      uint64_t w = 0;
      for (int i = 0; i < 8; ++i) w = (w << 8) | p_[i];
      const uint64_t ones = ~w;
      if ((((ones - 0x0101010101010101u) & ~ones) & 0x8080808080808080u) == 0) {
        const int n = (64 - count_) >> 3;  // whole bytes that fit: 4 to 8
        const uint64_t bytes = n == 8 ? w : w >> (64 - 8 * n);
        buffer_ |= bytes << (64 - count_ - 8 * n);
        p_ += n;
        count_ += 8 * n;
        return;
      }
    }
    while (count_ <= 56) {
      uint64_t byte = 0;
      if (at_marker_ || p_ >= end_) {
        zeros_ += 8;
      } else if (p_[0] != 0xFF) {
        byte = *p_++;
      } else if (end_ - p_ >= 2 && p_[1] == 0) {
        byte = 0xFF;
        p_ += 2;
      } else {
        at_marker_ = true;  // p_ stays on the marker
        zeros_ += 8;
      }
      buffer_ |= byte << (56 - count_);
      count_ += 8;
    }
  }

  const uint8_t* p_;
  const uint8_t* end_;
  uint64_t buffer_ = 0;
  int count_ = 0;  // bits in buffer_, from the top
  int zeros_ = 0;  // of them, filled zeros at the bottom
  bool at_marker_ = false;
};

// The reader's buffer held in locals while a row of MCUs is decoded, so
// that it stays in registers in the loops that do most of the work; the
// reader gets it back for restart markers and when the row is done.
class BlockBits {
 public:
  explicit BlockBits(BitReader& reader) : reader_(reader), buffer_(reader.buffer_), count_(reader.count_) {}
  ~BlockBits() { Flush(); }
  BlockBits(const BlockBits&) = delete;
  BlockBits& operator=(const BlockBits&) = delete;

  void Flush() {
    reader_.buffer_ = buffer_;
    reader_.count_ = count_;
  }
  void Load() {
    buffer_ = reader_.buffer_;
    count_ = reader_.count_;
  }

  // At least 32 bits in the buffer afterwards (counting filled zeros).
  EIGHTH_INLINE void Need32() {
    if (count_ >= 32) return;
    reader_.buffer_ = buffer_;
    reader_.count_ = count_;
    reader_.Fill();
    buffer_ = reader_.buffer_;
    count_ = reader_.count_;
  }
  EIGHTH_INLINE uint32_t Peek(int n) const { return static_cast<uint32_t>(buffer_ >> (64 - n)); }
  EIGHTH_INLINE void Drop(int n) {
    buffer_ <<= n;
    count_ -= n;
  }
  // n of 1 to 16 bits as a number.
  EIGHTH_INLINE uint32_t Take(int n) {
    const uint32_t value = Peek(n);
    Drop(n);
    return value;
  }

 private:
  BitReader& reader_;
  uint64_t buffer_;
  int count_;
};

// The next symbol of table t, or -1 for a bit string that is no code.
// Needs 32 bits in the reader.
EIGHTH_INLINE int DecodeSymbol(BlockBits& bits, const HuffmanTable& t) {
  const uint16_t e = t.decode[bits.Peek(kLookBits)];
  if (e != 0) {
    bits.Drop(e >> 8);
    return e & 0xFF;
  }
  int l = kLookBits + 1;
  int32_t code = static_cast<int32_t>(bits.Peek(l));
  while (code > t.maxcode[l]) {
    if (++l > 16) return -1;
    code = static_cast<int32_t>(bits.Peek(l));
  }
  bits.Drop(l);
  return t.symbols[(code + t.valoffset[l]) & 0xFF];
}

// The signed value of a coefficient's n bits (the JPEG "extend").
// Without a branch: a coefficient's sign is as good as random.
EIGHTH_INLINE int Extend(uint32_t value, int n) {
  const int x = static_cast<int>(value);
  const int negative = (x - (1 << (n - 1))) >> 31;  // all ones below half the range
  return x + (negative & (1 - (1 << n)));
}

// Zigzag position to natural position, with libjpeg's 16 extra entries
// that catch a run past the end of a damaged block.
constexpr uint8_t kNaturalOrder[64 + 16] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13,
    6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31,
    39, 46, 53, 60, 61, 54, 47, 55, 62, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

// The 2 x 2 transform reads the coefficients whose row and column are
// each 0, 1, 3, 5 or 7: 25 of the 64, kept in that order (row by row).
constexpr int kUsed = 25;
constexpr int kUsedRowCol[5] = {0, 1, 3, 5, 7};

struct ComponentState {
  const EighthComponent* component;
  HuffmanTable* dc;
  HuffmanTable* ac;
  int predictor = 0;  // kept as libjpeg keeps it: an int, stored as a short
  uint16_t used_quant[kUsed] = {};  // the quantizers of the used coefficients
};

// The DC coefficient of the next block: its difference decoded and added
// to the component's predictor.
EIGHTH_INLINE bool DecodeDc(BlockBits& bits, ComponentState& c, int16_t* dc) {
  bits.Need32();
  const int s = DecodeSymbol(bits, *c.dc);
  if (s < 0) return false;
  int diff = 0;
  if (s != 0) {
    bits.Need32();
    diff = Extend(bits.Take(s), s);
  }
  c.predictor = static_cast<int>(static_cast<unsigned>(c.predictor) + static_cast<unsigned>(diff));
  *dc = static_cast<int16_t>(c.predictor);
  return true;
}

// Steps over a block's AC coefficients.
EIGHTH_INLINE bool SkipAc(BlockBits& bits, const HuffmanTable& t) {
  for (int k = 1; k < 64;) {
    bits.Need32();
    const uint16_t e = t.skip[bits.Peek(kLookBits)];
    if (e != 0) {
      bits.Drop(e & 31);
      const int advance = e >> 5;
      if (advance == 0) break;
      k += advance;
      continue;
    }
    const int symbol = DecodeSymbol(bits, t);
    if (symbol < 0) return false;
    const int run = symbol >> 4, n = symbol & 15;
    if (n != 0) {
      bits.Drop(n);  // a code over kLookBits bits and n bits: at most 31
      k += run + 1;
    } else {
      if (run != 15) break;
      k += 16;
    }
  }
  return true;
}

// Where each zigzag position's coefficient is kept: its place among the
// used ones, or kUsed (a slot that is never read) for the others. Beyond
// 63 as libjpeg's natural order goes: to position 63.
struct UsedSlots {
  uint8_t of_zigzag[64 + 16];
  UsedSlots() {
    for (int k = 0; k < 64 + 16; ++k) {
      const int natural = kNaturalOrder[k], row = natural / 8, col = natural % 8;
      int r = 0, c = 0;
      while (r < 5 && kUsedRowCol[r] != row) ++r;
      while (c < 5 && kUsedRowCol[c] != col) ++c;
      of_zigzag[k] = static_cast<uint8_t>(r < 5 && c < 5 ? 5 * r + c : kUsed);
    }
  }
};

// A block for the 2 x 2 transform: its used coefficients, and whether any
// of them but the DC is not 0.
struct UsedCoefficients {
  int16_t value[kUsed + 1];
  bool any_ac;
};

// Decodes a block's AC coefficients into used, which holds its DC and
// zeros.
EIGHTH_INLINE bool DecodeAc(BlockBits& bits, const HuffmanTable& t, const UsedSlots& slots, UsedCoefficients* used) {
  // Which slots were written, kept in a register (the last one is never read).
  uint32_t written = 0;
  for (int k = 1; k < 64; ++k) {
    bits.Need32();
    const int symbol = DecodeSymbol(bits, t);
    if (symbol < 0) return false;
    const int run = symbol >> 4, n = symbol & 15;
    if (n != 0) {
      k += run;
      const int slot = slots.of_zigzag[k];
      used->value[slot] = static_cast<int16_t>(Extend(bits.Take(n), n));
      written |= uint32_t{1} << slot;
    } else {
      if (run != 15) break;
      k += 15;
    }
  }
  used->any_ac = (written & ((uint32_t{1} << kUsed) - 1)) != 0;
  return true;
}

// libjpeg's range limit after an inverse transform, indexed by the value
// masked to 10 bits: values a little out of range are clamped, far out of
// range (only damaged data makes them) wrap as the library's table does.
struct RangeLimit {
  uint8_t after_idct[1024];
  RangeLimit() {
    for (int m = 0; m < 1024; ++m) {
      after_idct[m] = static_cast<uint8_t>(m < 128 ? 128 + m : m < 512 ? 255 : m < 896 ? 0 : m - 896);
    }
  }
  uint8_t operator()(int64_t value) const { return after_idct[static_cast<int>(value & 1023)]; }
};

// The 1 x 1 inverse transform: the block's mean.
EIGHTH_INLINE uint8_t Idct1x1(int16_t dc, const uint16_t* quant, const RangeLimit& limit) {
  const int value = dc * static_cast<int>(quant[0]);
  return limit((value + 4) >> 3);
}

// libjpeg's 2 x 2 inverse transform (jpeg_idct_2x2, integer, 13 fraction
// bits), to out[0..1] and out[stride..stride + 1]. The library runs it in
// SIMD code where the CPU has it (every x86-64 does), which holds the
// dequantized coefficients and the first pass's results in 16 bits and
// saturates the result, where its plain C keeps 32 bits and wraps a far
// result around its range-limit table. Both agree, and so do we, while
// every value stays in range; real pictures stay far inside. Outside (only
// damaged data gets there) false: the library decodes the file itself.
bool Idct2x2(const UsedCoefficients& used, const uint16_t* used_quant, uint8_t* out, size_t stride) {
  constexpr int kConstBits = 13, kPass1Bits = 2;
  constexpr int64_t k0720959822 = 5906, k0850430095 = 6967, k1272758580 = 10426, k3624509785 = 29692;
  auto fits16 = [](int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; };
  auto descale = [](int64_t x, int n) { return (x + (int64_t{1} << (n - 1))) >> n; };
  auto sample = [](int64_t v) { return static_cast<uint8_t>(v < -128 ? 0 : v > 127 ? 255 : v + 128); };
  const int64_t dc = int64_t{used.value[0]} * used_quant[0];
  if (!used.any_ac) {
    // Both passes reduce to the DC term: one value for all four pixels.
    const int64_t v = descale(dc * (1 << kPass1Bits), kPass1Bits + 3);
    if (!fits16(dc) || !fits16(dc * (1 << kPass1Bits)) || v < -512 || v > 511) return false;
    out[0] = out[1] = out[stride] = out[stride + 1] = sample(v);
    return true;
  }
  int64_t d[kUsed];
  uint64_t outside = 0;  // any bit above the low 16 once shifted into 0..65535: out of range
  for (int i = 0; i < kUsed; ++i) {
    d[i] = int64_t{used.value[i]} * used_quant[i];
    outside |= static_cast<uint64_t>(d[i] + 32768) >> 16;
  }
  if (outside != 0) return false;
  int64_t ws[2][5];
  for (int col = 0; col < 5; ++col) {
    // Rows 0, 1, 3, 5, 7 of the column are d[col], d[5 + col], ... d[20 + col].
    const int64_t tmp10 = d[col] * (int64_t{1} << (kConstBits + 2));
    const int64_t tmp0 = d[20 + col] * -k0720959822 + d[15 + col] * k0850430095 + d[10 + col] * -k1272758580 +
                         d[5 + col] * k3624509785;
    ws[0][col] = descale(tmp10 + tmp0, kConstBits - kPass1Bits + 2);
    ws[1][col] = descale(tmp10 - tmp0, kConstBits - kPass1Bits + 2);
    if (!fits16(ws[0][col]) || !fits16(ws[1][col])) return false;
  }
  for (int row = 0; row < 2; ++row) {
    const int64_t* w = ws[row];  // columns 0, 1, 3, 5, 7
    const int64_t tmp10 = w[0] * (int64_t{1} << (kConstBits + 2));
    const int64_t tmp0 = w[4] * -k0720959822 + w[3] * k0850430095 + w[2] * -k1272758580 + w[1] * k3624509785;
    for (int i = 0; i < 2; ++i) {
      const int64_t v = descale(i == 0 ? tmp10 + tmp0 : tmp10 - tmp0, kConstBits + kPass1Bits + 3 + 2);
      if (v < -512 || v > 511) return false;
      out[row * stride + i] = sample(v);
    }
  }
  return true;
}

// libjpeg's YCbCr to RGB tables (16 fraction bits, rounded as it rounds).
struct ColourTables {
  int cr_r[256], cb_b[256];
  int64_t cr_g[256], cb_g[256];
  ColourTables() {
    constexpr int kScaleBits = 16;
    constexpr int64_t kHalf = int64_t{1} << (kScaleBits - 1);
    auto fix = [](double x) { return static_cast<int64_t>(x * (1 << kScaleBits) + 0.5); };
    for (int i = 0; i < 256; ++i) {
      const int64_t x = i - 128;
      cr_r[i] = static_cast<int>((fix(1.40200) * x + kHalf) >> kScaleBits);
      cb_b[i] = static_cast<int>((fix(1.77200) * x + kHalf) >> kScaleBits);
      cr_g[i] = -fix(0.71414) * x;
      cb_g[i] = -fix(0.34414) * x + kHalf;
    }
  }
};

inline uint8_t Clamp(int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

void ColourRow(const uint8_t* y, const uint8_t* cb, const uint8_t* cr, int width, const ColourTables& t,
               uint8_t* out) {
  for (int x = 0; x < width; ++x, out += 4) {
    const int luma = y[x], b = cb[x], r = cr[x];
    out[0] = Clamp(luma + t.cb_b[b]);
    out[1] = Clamp(luma + static_cast<int>((t.cb_g[b] + t.cr_g[r]) >> 16));
    out[2] = Clamp(luma + t.cr_r[r]);
    out[3] = 255;
  }
}

void GreyRow(const uint8_t* y, int width, uint8_t* out) {
  for (int x = 0; x < width; ++x, out += 4) {
    out[0] = out[1] = out[2] = y[x];
    out[3] = 255;
  }
}

// How each component's pixels at 1/8 make the picture's: a block makes
// output_size x output_size of them (1: its mean; 2: libjpeg-turbo's 2 x 2
// transform, which it uses for colour at half resolution both ways), each
// repeated across and down to fill the MCU. At 1/8 the library repeats
// samples plainly (its smoothing upsamplers are off at that scale), so any
// whole-number ratio is taken; a fraction is a picture the library refuses.
struct Layout {
  int max_h = 1, max_v = 1;
  int repeat_across[3] = {1, 1, 1};
  int repeat_down[3] = {1, 1, 1};
};

bool LayoutOf(const EighthScan& scan, Layout* layout) {
  if (scan.components != 1 && scan.components != 3) return false;
  int blocks = 0;
  for (int i = 0; i < scan.components; ++i) {
    const EighthComponent& c = scan.component[i];
    if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4) return false;
    if (c.output_size != 1 && c.output_size != 2) return false;
    layout->max_h = std::max(layout->max_h, c.h);
    layout->max_v = std::max(layout->max_v, c.v);
    blocks += c.h * c.v;
  }
  // More blocks in an MCU than libjpeg allows is a picture it refuses.
  if (blocks > 10) return false;
  for (int i = 0; i < scan.components; ++i) {
    const EighthComponent& c = scan.component[i];
    const int across = c.h * c.output_size, down = c.v * c.output_size;
    if (layout->max_h % across != 0 || layout->max_v % down != 0) return false;
    layout->repeat_across[i] = layout->max_h / across;
    layout->repeat_down[i] = layout->max_v / down;
  }
  return true;
}

// One component's samples for an MCU row: max_v rows of the MCUs' width.
struct Plane {
  uint8_t* samples;
  size_t stride;
  int repeat_across, repeat_down;

  // The pixel at (x, y) of a block's output, repeated.
  void Put(int x, int y, uint8_t value) const {
    if (repeat_across == 1 && repeat_down == 1) {
      samples[size_t(y) * stride + size_t(x)] = value;
      return;
    }
    uint8_t* row = samples + size_t(y) * repeat_down * stride + size_t(x) * repeat_across;
    for (int dy = 0; dy < repeat_down; ++dy, row += stride) {
      for (int dx = 0; dx < repeat_across; ++dx) row[dx] = value;
    }
  }
};

// The quantization values the transforms use must fit libjpeg's 16-bit
// multiplier as they are; larger ones (legal only in 16-bit tables, and
// never written in practice) are left to it.
bool QuantFits(const EighthComponent& c) {
  for (int i : {0, 1, 3, 5, 7, 8, 24, 40, 56, 9, 11, 13, 15, 25, 27, 29, 31, 41, 43, 45, 47, 57, 59, 61, 63}) {
    if (c.quant[i] > 32767) return false;
    if (c.output_size == 1) break;  // the DC only
  }
  return true;
}

struct Tables {
  HuffmanTable table[6];  // per component: DC, AC
  UsedSlots slots;
  RangeLimit limit;
  ColourTables colour;
};

}  // namespace

bool DecodeJpegEighth(const EighthScan& scan, EighthRowSink sink, void* context) {
  Layout layout;
  if (!LayoutOf(scan, &layout) || scan.width <= 0 || scan.height <= 0 || !scan.data || !sink) return false;
  const int out_width = (scan.width + 7) / 8, out_height = (scan.height + 7) / 8;
  const int mcus_across = (out_width + layout.max_h - 1) / layout.max_h;
  const int mcus_down = (out_height + layout.max_v - 1) / layout.max_v;
  const size_t stride = size_t(mcus_across) * layout.max_h;
  std::vector<uint8_t> samples, rows;
  std::unique_ptr<Tables> tables(new (std::nothrow) Tables);
  if (!tables) return false;
  try {
    samples.resize(stride * layout.max_v * 3);
    rows.resize(size_t(out_width) * 4);
  } catch (const std::bad_alloc&) {
    return false;
  }

  ComponentState state[3];
  Plane planes[3];
  for (int i = 0; i < scan.components; ++i) {
    const EighthComponent& c = scan.component[i];
    if (!QuantFits(c)) return false;
    state[i].component = &c;
    for (int slot = 0; slot < kUsed; ++slot) {
      state[i].used_quant[slot] = c.quant[8 * kUsedRowCol[slot / 5] + kUsedRowCol[slot % 5]];
    }
    state[i].dc = &tables->table[2 * i];
    state[i].ac = &tables->table[2 * i + 1];
    if (!BuildTable(c.dc, true, state[i].dc) || !BuildTable(c.ac, false, state[i].ac)) return false;
  }
  for (int i = 0; i < 3; ++i) {
    planes[i] = Plane{samples.data() + stride * layout.max_v * i, stride, layout.repeat_across[i],
                      layout.repeat_down[i]};
  }

  BitReader bits(scan.data, scan.size);
  const RangeLimit& limit = tables->limit;
  unsigned restarts_left = scan.restart_interval;
  int restart_number = 0;
  uint8_t pixels[4];
  for (int row = 0; row < mcus_down; ++row) {
    BlockBits block(bits);
    for (int col = 0; col < mcus_across; ++col) {
      if (scan.restart_interval != 0) {
        if (restarts_left == 0) {
          block.Flush();
          if (!bits.Restart(restart_number)) return false;
          block.Load();
          restart_number = (restart_number + 1) & 7;
          restarts_left = scan.restart_interval;
          for (ComponentState& s : state) s.predictor = 0;
        }
        --restarts_left;
      }
      for (int i = 0; i < scan.components; ++i) {
        ComponentState& c = state[i];
        const Plane& plane = planes[i];
        const int size = c.component->output_size;
        // The MCU's first pixel of this component, in its own pixels.
        const int x0 = col * layout.max_h / plane.repeat_across;
        for (int by = 0; by < c.component->v; ++by) {
          for (int bx = 0; bx < c.component->h; ++bx) {
            if (size == 1) {
              int16_t dc;
              if (!DecodeDc(block, c, &dc) || !SkipAc(block, *c.ac)) return false;
              plane.Put(x0 + bx, by, Idct1x1(dc, c.component->quant, limit));
              continue;
            }
            UsedCoefficients used{};
            if (!DecodeDc(block, c, &used.value[0]) || !DecodeAc(block, *c.ac, tables->slots, &used)) return false;
            if (!Idct2x2(used, c.used_quant, pixels, 2)) return false;
            for (int p = 0; p < 4; ++p) plane.Put(x0 + 2 * bx + (p & 1), 2 * by + (p >> 1), pixels[p]);
          }
        }
      }
    }
    block.Flush();
    if (!bits.Clean()) return false;
    for (int r = 0; r < layout.max_v && row * layout.max_v + r < out_height; ++r) {
      uint8_t* out = rows.data();
      const uint8_t* y = planes[0].samples + r * stride;
      if (scan.components == 1) {
        GreyRow(y, out_width, out);
      } else {
        ColourRow(y, planes[1].samples + r * stride, planes[2].samples + r * stride, out_width, tables->colour, out);
      }
      sink(context, out);
    }
  }
  return bits.AtEnd();
}

}  // namespace picture
