#include "gif/lzw_decoder.h"

#include <cstring>
#include <vector>

namespace gif {

namespace {
constexpr int kMaxCodes = 4096;
constexpr int kMaxWidth = 12;

// Codes come from the sub-blocks least significant bit first. Inside a
// sub-block with 8 bytes or more left, one unaligned 64-bit load brings in
// the bytes for several codes at once; near a sub-block's end the bytes come
// one at a time across the length byte.
class CodeReader {
 public:
  explicit CodeReader(SubBlockReader& in) : in_(in) {}

  // Makes at least n bits (n <= 32) available; false when the stream ends
  // first.
  bool Fill(int n) {
    if (in_.block_left >= 8 && in_.size - in_.position >= 8) {
      const int take = (63 - count_) >> 3;  // whole bytes that fit; at least 4
      uint64_t word;
      std::memcpy(&word, in_.data + in_.position, 8);
      word = FromLittleEndian(word) & ((uint64_t{1} << (8 * take)) - 1);
      bits_ |= word << count_;
      count_ += 8 * take;
      in_.position += static_cast<size_t>(take);
      in_.block_left -= static_cast<size_t>(take);
      return true;
    }
    while (count_ < n) {
      uint8_t byte;
      if (!NextSubBlockByte(in_, &byte)) return false;
      bits_ |= uint64_t{byte} << count_;
      count_ += 8;
    }
    return true;
  }

  int count() const { return count_; }

  int Take(int width) {
    const int code = static_cast<int>(bits_ & ((uint64_t{1} << width) - 1));
    bits_ >>= width;
    count_ -= width;
    return code;
  }

 private:
  static uint64_t FromLittleEndian(uint64_t word) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    return __builtin_bswap64(word);
#else
    return word;
#endif
  }

  SubBlockReader& in_;
  uint64_t bits_ = 0;
  int count_ = 0;
};

// Every string in the table is a stretch of the output already written: a
// new code's string is the previous code's output plus the byte that
// follows it, the first byte of the current code's output. So an entry is
// where that stretch starts and how long it is, and writing a string is one
// copy, front to back, with no walk along prefixes.
struct Entry {
  uint32_t position;
  uint32_t length;
};

// Copies n bytes from out[from] to out[to], from < to, front to back: where
// the two overlap (the code that is being defined, to - from < n), the bytes
// come out repeated, as LZW wants. 8 bytes a step when the source lies that
// far behind and the buffer has room for the last step's spill; the spill is
// overwritten by the next string or lies past the decoded pixels.
inline void CopyString(uint8_t* out, size_t from, size_t to, size_t n, size_t capacity) {
  if (to - from >= 8 && ((n + 7) & ~size_t{7}) <= capacity - to) {
    for (size_t i = 0; i < n; i += 8) std::memcpy(out + to + i, out + from + i, 8);
    return;
  }
  for (size_t i = 0; i < n; ++i) out[to + i] = out[from + i];
}

// Decodes into capacity bytes at out, in coded order. *written says how many
// were decoded; bytes past them may hold scratch values.
LzwStop DecodeLinear(int min_code_size, SubBlockReader& in, uint8_t* out, size_t capacity, size_t* written) {
  *written = 0;
  if (capacity == 0) return LzwStop::kImageFull;
  Entry table[kMaxCodes];
  const int clear = 1 << min_code_size;
  const int end = clear + 1;
  int next = clear + 2;
  int width = min_code_size + 1;
  int previous = -1;  // no string to extend: at the start and after a clear
  size_t previous_at = 0, previous_length = 0;
  size_t at = 0;
  CodeReader codes(in);

  for (;;) {
    if (codes.count() < width && !codes.Fill(width)) {
      *written = at;
      return LzwStop::kDataEnd;
    }
    const int code = codes.Take(width);

    if (code == clear) {
      next = clear + 2;
      width = min_code_size + 1;
      previous = -1;
      continue;
    }
    if (code == end) {
      *written = at;
      return LzwStop::kEndCode;
    }
    if (code > next || (code == next && previous < 0)) {
      *written = at;
      return LzwStop::kBadData;
    }

    if (previous >= 0 && next < kMaxCodes) {
      // code == next names the string being defined right now: it is the
      // previous string plus its own first byte, which the copy below
      // produces by overlapping.
      table[next] = Entry{static_cast<uint32_t>(previous_at), static_cast<uint32_t>(previous_length + 1)};
      ++next;
      if (next == (1 << width) && width < kMaxWidth) ++width;
    }

    size_t length;
    if (code < clear) {
      out[at] = static_cast<uint8_t>(code);
      length = 1;
    } else {
      length = table[code].length;
      const size_t room = capacity - at;
      CopyString(out, table[code].position, at, length < room ? length : room, capacity);
    }
    previous_at = at;
    previous_length = length;
    previous = code;
    if (length >= capacity - at) {
      *written = capacity;
      return LzwStop::kImageFull;
    }
    at += length;
  }
}
}  // namespace

LzwStop DecodeLzw(int min_code_size, SubBlockReader& in, PixelRows& out) {
  if (min_code_size < 2 || min_code_size > 8) return LzwStop::kBadData;
  if (out.full) return LzwStop::kImageFull;

  const size_t total = static_cast<size_t>(out.width) * static_cast<size_t>(out.height);
  if (!out.interlaced && out.written == 0) {
    // Coded order is display order: straight into the rows.
    size_t written = 0;
    const LzwStop stop = DecodeLinear(min_code_size, in, out.pixels, total, &written);
    out.written = written;
    out.row = static_cast<int>(written / static_cast<size_t>(out.width));
    out.column = static_cast<int>(written % static_cast<size_t>(out.width));
    out.full = written == total;
    return out.full ? LzwStop::kImageFull : stop;
  }
  // Interlaced rows (or rows already partly filled): decode in coded order,
  // then let the rows place them.
  std::vector<uint8_t> coded(total - out.written);
  size_t written = 0;
  const LzwStop stop = DecodeLinear(min_code_size, in, coded.data(), coded.size(), &written);
  PutPixels(out, coded.data(), written);
  return out.full ? LzwStop::kImageFull : stop;
}

}  // namespace gif
