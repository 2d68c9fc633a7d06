// Code page 936 as its definition states it, written out apart from the code
// under test so that the fuzz checks do not take its word for it: bytes up to
// 0x7F are ASCII; 0x80 is the euro sign; 0x81 to 0xFE start a double-byte
// character whose second byte lies in 0x40-0x7E or 0x80-0xFE; 0xFF stands
// alone.
#pragma once

#include <cstddef>
#include <string_view>

namespace code_page_facts {

struct ByteRange {
  unsigned char first, last;
};

inline constexpr ByteRange kFirstBytes[] = {{0x81, 0xFE}};
inline constexpr ByteRange kSecondBytes[] = {{0x40, 0x7E}, {0x80, 0xFE}};

template <size_t N>
bool InRanges(const ByteRange (&ranges)[N], char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  for (const ByteRange& r : ranges) {
    if (b >= r.first && b <= r.last) return true;
  }
  return false;
}

// Bytes taken by the character at s[i]; a first byte whose second is missing
// or out of range is a broken character of one byte.
inline size_t CharacterBytes(std::string_view s, size_t i) {
  return InRanges(kFirstBytes, s[i]) && i + 1 < s.size() && InRanges(kSecondBytes, s[i + 1]) ? 2 : 1;
}

inline bool IsBroken(std::string_view s, size_t i) {
  return InRanges(kFirstBytes, s[i]) && CharacterBytes(s, i) == 1;
}

// Start of the last character; s must not be empty.
inline size_t LastCharacter(std::string_view s) {
  size_t last = 0;
  for (size_t i = 0; i < s.size(); i += CharacterBytes(s, i)) last = i;
  return last;
}

}  // namespace code_page_facts
