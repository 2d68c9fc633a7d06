/*
 * Walks code page 936 byte strings one character at a time with CharLength, so a double-byte pair
 * is never split or read as ASCII.
 */
#include "text/ansi_text.h"

namespace text {

namespace {
unsigned char FoldAscii(unsigned char b) {
  return b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b - 'A' + 'a') : b;
}
}  // namespace

bool IsWholeText(std::string_view s) {
  for (size_t i = 0; i < s.size(); i += CharLength(s, i)) {
    if (IsHalfCharacter(s, i)) return false;
  }
  return true;
}

bool EndsInHalfCharacter(std::string_view s) {
  size_t last = 0;
  // last ends at the final character's start; on empty s the loop never runs and the empty check
  // gives false.
  for (size_t i = 0; i < s.size(); i += CharLength(s, i)) last = i;
  return !s.empty() && IsHalfCharacter(s, last);
}

size_t Utf16Length(std::string_view s) {
  size_t units = 0;
  for (size_t i = 0; i < s.size(); i += CharLength(s, i)) ++units;
  return units;
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  size_t i = 0;
  while (i < a.size()) {
    size_t n = CharLength(a, i);
    if (n != CharLength(b, i)) return false;
    // Equal lengths at each step keep both strings in step: "A\xB0\xA1" against "a\xB0\xA1" folds
    // A to a, then matches the pair byte for byte.
    if (n == 2) {
      if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
    } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
      return false;
    }
    i += n;
  }
  return true;
}

}  // namespace text
