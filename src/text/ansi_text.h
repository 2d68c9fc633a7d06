// Byte-string helpers for texts in the ANSI code page 936 (GBK).
//
// The code page as Windows has it: a byte from 0x81 to 0xFE starts a
// double-byte character whose second byte is 0x40 to 0xFE except 0x7F; 0x80
// (the euro sign) and 0xFF stand alone. The second byte may equal '\\' (0x5C)
// or '|' (0x7C), so every scan that looks for ASCII separators must step over
// such pairs.
#pragma once

#include <cstddef>
#include <string_view>

namespace text {

inline bool IsLeadByte(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
inline bool IsTrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }

// Length in bytes of the character starting at s[i]: 2 for a lead byte
// followed by a trail byte, else 1. A lead byte at the very end, or before a
// byte that cannot follow it, counts alone: half a character (IsHalfCharacter).
inline size_t CharLength(std::string_view s, size_t i) {
  return IsLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() &&
                 IsTrailByte(static_cast<unsigned char>(s[i + 1]))
             ? 2
             : 1;
}

// True when s[i] is a lead byte without its second byte. Windows' conversion
// of such a byte takes whatever byte follows as its second one.
inline bool IsHalfCharacter(std::string_view s, size_t i) {
  return IsLeadByte(static_cast<unsigned char>(s[i])) && CharLength(s, i) == 1;
}

// True when every lead byte of s has its second byte.
bool IsWholeText(std::string_view s);

// True when the last character of s is a lead byte without its second byte.
bool EndsInHalfCharacter(std::string_view s);

// The length of s in UTF-16 code units, as Windows counts the names it
// converts: one unit per character, since every character of code page 936
// lies in the Basic Multilingual Plane. Meant for whole texts.
size_t Utf16Length(std::string_view s);

// True when a and b are equal, ASCII letters compared without regard to case.
// Double-byte characters are compared byte for byte, never folded.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace text
