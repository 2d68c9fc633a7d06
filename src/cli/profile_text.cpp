/*
 * Decodes profile bytes to UTF-8 according to their BOM. Without a BOM it tries UTF-8 and falls
 * back to the handed-in code page 936 conversion, then rejects text holding control characters.
 * The UTF-8 checker and encoder and the UTF-16 reader serve this decoding, and WriteProfile also
 * calls IsValidUtf8.
 */
#include "cli/profile_text.h"

#include <cstdint>

namespace {

// Length of the UTF-8 sequence at s[i] when it is valid there, else 0.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) return 1;
  size_t length = 0;
  // The second byte's allowed range narrows for some lead bytes: E0 A0 80 (U+0800) is accepted,
  // while E0 9F BF, an overlong form, is not.
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;   // overlong
    if (b0 == 0xED) high = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;   // overlong
    if (b0 == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text is invalid, rather than read past the end.
  if (length > s.size() - i) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

// Emits one code point as 1 to 4 bytes; U+4E2D gives E4 B8 AD. Only scalar values arrive here,
// since Utf8FromUtf16 rejects lone surrogates first.
void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

bool HoldsOnlyTextCharacters(std::string_view utf8) {
  for (char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    // Tab, CR and LF are allowed because they shape lines; a NUL or any other control byte marks
    // the file as binary.
    if ((b < 0x20 && b != '\t' && b != '\r' && b != '\n') || b == 0x7F) return false;
  }
  return true;
}

std::u16string Utf16Units(std::string_view bytes, bool bigEndian) {
  // An odd trailing byte is dropped here; DecodeProfileText refuses odd lengths before it calls
  // this.
  std::u16string units(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    const auto first = static_cast<unsigned char>(bytes[2 * i]);
    const auto second = static_cast<unsigned char>(bytes[2 * i + 1]);
    // The body bytes 41 00 give the unit 0x0041 little-endian and 0x4100 big-endian.
    units[i] = static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
  }
  return units;
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

bool IsValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const size_t length = Utf8SequenceLength(s, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

bool Utf8FromUtf16(std::u16string_view units, std::string* utf8) {
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      // D83D DE00 combines to 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      return false;
    }
    AppendUtf8(c, &out);
  }
  *utf8 = std::move(out);
  return true;
}

TextCheck DecodeProfileText(std::string_view bytes, const Cp936ToUtf8& cp936, std::string* utf8,
                            ProfileEncoding* encoding) {
  utf8->clear();
  std::string text;
  bool ok = false;
  if (StartsWith(bytes, "\xEF\xBB\xBF")) {
    *encoding = ProfileEncoding::kUtf8Bom;
    text = std::string(bytes.substr(3));
    ok = IsValidUtf8(text);
  } else if (StartsWith(bytes, "\xFF\xFE") || StartsWith(bytes, "\xFE\xFF")) {
    // FF FE marks little-endian and FE FF big-endian, so the first byte decides.
    const bool bigEndian = bytes[0] == '\xFE';
    *encoding = bigEndian ? ProfileEncoding::kUtf16BeBom : ProfileEncoding::kUtf16LeBom;
    const std::string_view body = bytes.substr(2);
    ok = body.size() % 2 == 0 && Utf8FromUtf16(Utf16Units(body, bigEndian), &text);
  } else if (IsValidUtf8(bytes)) {
    // Plain ASCII lands here too; it reads the same in both encodings.
    *encoding = ProfileEncoding::kUtf8;
    text = std::string(bytes);
    ok = true;
  } else {
    *encoding = ProfileEncoding::kCp936;
    // An empty conversion function counts as a failure, and the conversion's output is still
    // checked as UTF-8.
    ok = cp936 && cp936(bytes, &text) && IsValidUtf8(text);
  }
  if (!ok || !HoldsOnlyTextCharacters(text)) return TextCheck::kNotText;
  *utf8 = std::move(text);
  return TextCheck::kText;
}
