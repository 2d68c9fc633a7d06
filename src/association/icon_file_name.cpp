/*
 * Builds the names of made icon files from an extension, a content tag and an attempt number, and
 * recognizes them again. IconFileNameFor folds and encodes the extension, shortening a long one
 * with a hash; IsIconFileName lowercases a name and parses it piece by piece, checking the same
 * alphabet, length limit and hash width.
 */
#include "association/icon_file_name.h"

#include <cstdint>

#include "text/ansi_text.h"

namespace {

constexpr std::string_view kPrefix = "ext-";
constexpr std::string_view kSuffix = ".ico";
constexpr char kHex[] = "0123456789abcdef";
constexpr size_t kHashDigits = 16;

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool KeptAsIs(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

void AppendHex(std::string* out, uint64_t value, int digits) {
  // Writes the value's low digits*4 bits, most significant digit first: 0x2E with 2 digits gives
  // "2e".
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out->push_back(kHex[(value >> shift) & 0xF]);
}

// The extension as the registry tells keys apart: ASCII letters folded,
// the bytes of double-byte characters left alone (a trail byte may look like
// an ASCII letter).
std::string Folded(std::string_view ext) {
  std::string folded;
  for (size_t i = 0; i < ext.size();) {
    // A lead byte gives n == 2, and both bytes are copied unchanged, so only single-byte ASCII
    // letters are lowered.
    const size_t n = text::CharLength(ext, i);
    folded.push_back(n == 1 ? FoldAscii(ext[i]) : ext[i]);
    if (n == 2) folded.push_back(ext[i + 1]);
    i += n;
  }
  return folded;
}

uint64_t Fnv1a64(std::string_view bytes) {
  // Each byte is XORed in and then multiplied, so byte order changes the result.
  uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char b : bytes) {
    hash ^= b;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

bool AllHex(std::string_view s) {
  for (char c : s) {
    if (!IsHexDigit(c)) return false;
  }
  return !s.empty();
}

// The extension's part of a name, as IconFileNameFor encodes it.
bool IsEncodedExtension(std::string_view n) {
  if (n.empty() || n.size() > kMaxEncodedLength) return false;
  for (size_t i = 0; i < n.size();) {
    if (KeptAsIs(n[i])) {
      ++i;
    } else if (n[i] == '_' && i + 2 < n.size() && IsHexDigit(n[i + 1]) && IsHexDigit(n[i + 2])) {
      i += 3;
    } else if (n[i] == '~' && n.size() - i == kHashDigits + 1) {
      return i > 0 && AllHex(n.substr(i + 1));
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string IconFileNameFor(std::string_view ext, std::string_view contentTag, int attempt) {
  const std::string folded = Folded(ext);
  std::string encoded;
  // Where the encoding may be cut: never inside an escape.
  size_t cut = 0;
  for (char c : folded) {
    // cut only advances while encoded.size() is at most 76, so a cut encoding plus "~" and 16
    // digits is at most 93 characters and never splits an escape.
    if (encoded.size() + 3 <= kMaxEncodedLength - kHashDigits - 1) cut = encoded.size();
    if (KeptAsIs(c)) {
      encoded.push_back(c);
    } else {
      encoded.push_back('_');
      AppendHex(&encoded, static_cast<unsigned char>(c), 2);
    }
  }
  if (encoded.size() > kMaxEncodedLength) {
    encoded.resize(cut);
    encoded.push_back('~');
    AppendHex(&encoded, Fnv1a64(folded), kHashDigits);
  }
  // For "txt" and tag T this gives "ext-txt-T.ico"; attempt 2 gives "ext-txt-T-2.ico".
  std::string name = std::string(kPrefix) + encoded + "-" + std::string(contentTag);
  if (attempt > 0) name += "-" + std::to_string(attempt);
  return name + std::string(kSuffix);
}

bool IsIconFileName(std::string_view name) {
  std::string lower;
  for (char c : name) lower.push_back(FoldAscii(c));
  std::string_view n = lower;
  if (n.size() <= kPrefix.size() + kSuffix.size() || n.substr(0, kPrefix.size()) != kPrefix ||
      n.substr(n.size() - kSuffix.size()) != kSuffix) {
    return false;
  }
  n = n.substr(kPrefix.size(), n.size() - kPrefix.size() - kSuffix.size());
  // encoded "-" tag, then "-" attempt for a later attempt.
  const size_t dash = n.find('-');
  if (dash == std::string_view::npos || !IsEncodedExtension(n.substr(0, dash))) return false;
  std::string_view rest = n.substr(dash + 1);
  if (rest.size() < kContentTagLength || !AllHex(rest.substr(0, kContentTagLength))) return false;
  rest = rest.substr(kContentTagLength);
  if (rest.empty()) return true;
  // The attempt is "-" and one to three digits with no leading zero, as std::to_string gives for a
  // positive number.
  if (rest[0] != '-' || rest.size() < 2 || rest.size() > 4 || rest[1] == '0') return false;
  for (char c : rest.substr(1)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}
