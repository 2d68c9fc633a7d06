#include "gif/lzw_decoder.h"

#include <cstring>
#include <vector>

namespace gif {

namespace {
constexpr int kMaxCodes = 4096;
constexpr int kMaxWidth = 12;

// Codes come from the sub-blocks least significant bit first. The bytes of
// the sub-blocks are gathered, without their length bytes, into a window of
// a few kilobytes, so that one unaligned 64-bit load brings in the bits for
// several codes at once wherever 8 bytes are left in the window; only near
// the end of the data do bytes come one at a time.
//
// The bits in hand and the read position are a small value of their own,
// passed to the slow path and back by value, so that the decoding loop keeps
// them in registers.
struct CodeBits {
  uint64_t bits = 0;
  const uint8_t* next = nullptr;  // next byte of the window
  const uint8_t* end = nullptr;   // end of the window's bytes
  int count = 0;                  // bits in hand
};

uint64_t FromLittleEndian(uint64_t word) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  return __builtin_bswap64(word);
#else
  return word;
#endif
}

class CodeWindow {
 public:
  explicit CodeWindow(SubBlockReader& in) : in_(in) {}
  CodeWindow(const CodeWindow&) = delete;
  CodeWindow& operator=(const CodeWindow&) = delete;

  // Near the window's end: moves its last bytes to the front, appends the
  // next sub-block bytes, then makes at least n bits available. Fewer than n
  // in the result's count mean the stream ended first.
  CodeBits FillSlowly(CodeBits b, int n);

 private:
  static constexpr size_t kWindowBytes = 4096;

  SubBlockReader& in_;
  uint8_t window_[kWindowBytes];
};

// Makes at least n bits (n <= 32) available in b.
inline void Fill(CodeWindow& window, CodeBits& b, int n) {
  if (b.end - b.next >= 8) {
    // The bits above the whole bytes taken are the next bytes' bits; the
    // next load ORs the same values into the same places.
    uint64_t word;
    std::memcpy(&word, b.next, 8);
    b.bits |= FromLittleEndian(word) << b.count;
    b.next += (63 - b.count) >> 3;
    b.count |= 56;
    return;
  }
  b = window.FillSlowly(b, n);
}

inline uint32_t Take(CodeBits& b, int width) {
  const uint32_t code = static_cast<uint32_t>(b.bits & ((uint64_t{1} << width) - 1));
  b.bits >>= width;
  b.count -= width;
  return code;
}

CodeBits CodeWindow::FillSlowly(CodeBits b, int n) {
  if (!in_.terminated && !in_.truncated) {
    const size_t left = static_cast<size_t>(b.end - b.next);
    if (left > 0) std::memmove(window_, b.next, left);  // none at the start, when both are null
    uint8_t* to = window_ + left;
    uint8_t* const window_end = window_ + kWindowBytes;
    while (to < window_end) {
      if (in_.block_left == 0) {
        uint8_t byte;
        if (!NextSubBlockByte(in_, &byte)) break;  // reads the length byte, then one byte
        *to++ = byte;
        continue;
      }
      size_t take = static_cast<size_t>(window_end - to);
      if (in_.block_left < take) take = in_.block_left;
      if (in_.size - in_.position < take) take = in_.size - in_.position;
      if (take == 0) {
        in_.truncated = true;
        in_.block_left = 0;
        break;
      }
      std::memcpy(to, in_.data + in_.position, take);
      to += take;
      in_.position += take;
      in_.block_left -= take;
    }
    b.next = window_;
    b.end = to;
  }
  if (b.end - b.next >= 8) {
    Fill(*this, b, n);
    return b;
  }
  while (b.count < n && b.next != b.end) {
    b.bits |= uint64_t{*b.next++} << b.count;
    b.count += 8;
  }
  return b;
}

// Every string in the table is a stretch of bytes already written: a new
// code's string is the previous code's output plus the byte that follows it,
// the first byte of the current code's output. So an entry is where that
// stretch starts and how long it is, and writing a string is one copy, front
// to back, with no walk along prefixes. The roots are entries too, pointing
// into a row of all byte values instead of the output, so that a root and a
// string take the same path. The clear and end codes have length 0.
struct Entry {
  uint32_t position;
  uint32_t length;
};

// Every byte value at its own index, then room for an 8-byte copy from the
// last one.
struct RootBytes {
  uint8_t values[256 + 8];
  constexpr RootBytes() : values() {
    for (int i = 0; i < 256; ++i) values[i] = static_cast<uint8_t>(i);
  }
};
constexpr RootBytes kRoots;

// No string is longer than the table has entries; with this much room left
// after it, a string is copied 8 bytes a step without looking at the room.
constexpr size_t kRoomForAnyString = kMaxCodes + 8;

// Copies n bytes (n >= 1) from from to to, 8 bytes a step, spilling up to 7
// bytes past n (which the next string overwrites, or which lie past the
// decoded pixels). Every step must read bytes written before it: the
// source lies at least n bytes behind (a defined code's string ends before
// the current output starts), and for n > 8 that is at least 8.
inline void CopyWide(const uint8_t* from, uint8_t* to, size_t n) {
  size_t i = 0;
  do {
    uint64_t eight;  // through a register: the two stretches may overlap past n
    std::memcpy(&eight, from + i, 8);
    std::memcpy(to + i, &eight, 8);
    i += 8;
  } while (i < n);
}

// The same copy one byte a step: for the code being defined right now,
// whose string overlaps its own output and comes out repeated as LZW wants,
// and for strings near the buffer's end.
inline void CopyBytes(const uint8_t* from, uint8_t* to, size_t n) {
  for (size_t i = 0; i < n; ++i) to[i] = from[i];
}

// Decodes into capacity bytes at out, in coded order. *written says how many
// were decoded; bytes past them may hold scratch values.
//
// After a clear code (and at the start) the first code has no string to
// extend and defines nothing; it is read apart, so that the loop for all
// other codes always has a previous string and adds an entry for every code.
LzwStop DecodeLinear(int min_code_size, SubBlockReader& in, uint8_t* out, size_t capacity, size_t* written) {
  *written = 0;
  if (capacity == 0) return LzwStop::kImageFull;
  // One entry more than codes: once the table is full, the entry that would
  // come next is written there and never read, which keeps the loop free of
  // a test for a full table.
  Entry table[kMaxCodes + 1];
  const uint32_t clear = 1u << min_code_size;
  const uint32_t end = clear + 1;
  for (uint32_t i = 0; i < clear; ++i) table[i] = Entry{i, 1};
  table[clear] = Entry{0, 0};
  table[end] = Entry{0, 0};
  const size_t wide_until = capacity > kRoomForAnyString ? capacity - kRoomForAnyString : 0;
  size_t at = 0;
  CodeWindow window(in);
  CodeBits codes;

  for (;;) {
    // Start of the data or after a clear code.
    uint32_t next = clear + 2;
    int width = min_code_size + 1;
    uint32_t width_limit = 1u << width;
    uint32_t code;
    do {
      if (codes.count < width) {
        Fill(window, codes, width);
        if (codes.count < width) {
          *written = at;
          return LzwStop::kDataEnd;
        }
      }
      code = Take(codes, width);
    } while (code == clear);
    if (code == end) {
      *written = at;
      return LzwStop::kEndCode;
    }
    if (code > end) {  // no entry is defined yet
      *written = at;
      return LzwStop::kBadData;
    }
    out[at] = static_cast<uint8_t>(code);
    size_t previous_at = at;
    size_t previous_length = 1;
    if (++at == capacity) {
      *written = capacity;
      return LzwStop::kImageFull;
    }

    for (;;) {
      if (codes.count < width) {
        Fill(window, codes, width);
        if (codes.count < width) {
          *written = at;
          return LzwStop::kDataEnd;
        }
      }
      code = Take(codes, width);

      Entry e{0, 0};
      if (code < next && (e = table[code]).length != 0 && at <= wide_until) {
        CopyWide((code < clear ? kRoots.values : out) + e.position, out + at, e.length);
      } else {
        if (code == clear) break;
        if (code == end) {
          *written = at;
          return LzwStop::kEndCode;
        }
        if (code > next) {  // a code not defined yet
          *written = at;
          return LzwStop::kBadData;
        }
        // code == next names the string being defined right now: the
        // previous string plus its own first byte. (With a full table, next
        // is 4096 and no code reaches it.)
        if (code == next) e = Entry{static_cast<uint32_t>(previous_at), static_cast<uint32_t>(previous_length + 1)};
        const size_t room = capacity - at;
        CopyBytes((code < clear ? kRoots.values : out) + e.position, out + at, e.length < room ? e.length : room);
        if (e.length >= room) {
          *written = capacity;
          return LzwStop::kImageFull;
        }
      }

      table[next] = Entry{static_cast<uint32_t>(previous_at), static_cast<uint32_t>(previous_length + 1)};
      next += next < kMaxCodes;
      if (next == width_limit && width < kMaxWidth) {
        ++width;
        width_limit <<= 1;
      }
      previous_at = at;
      previous_length = e.length;
      at += e.length;
    }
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
