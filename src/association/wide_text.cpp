/*
 * Converts between ANSI code page strings and the registry's UTF-16 text, and reads text out of
 * stored values. Each conversion first asks for the length, then converts into a buffer of exactly
 * that size. StoredText builds on StoredWideText, and the key-name comparisons build on both.
 */
#include "association/wide_text.h"

#include <windows.h>

#include <cstring>

std::wstring WideFromAnsi(std::string_view text) {
  if (text.empty()) return std::wstring();
  // A first call with no buffer returns the needed length in wide characters. Zero means the
  // conversion failed, and then an empty string comes back.
  int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(n > 0 ? n : 0, L'\0');
  if (n > 0) MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::string AnsiFromWide(std::wstring_view text) {
  if (text.empty()) return std::string();
  int n = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string ansi(n > 0 ? n : 0, '\0');
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), ansi.data(), n, nullptr, nullptr);
  return ansi;
}

StoredValue AnsiTextValue(std::string_view text) {
  // The text is cut at its first NUL, and the bytes then include the terminator: "ab" gives 3 wide
  // characters, which is 6 bytes.
  std::wstring wide = WideFromAnsi(text.substr(0, text.find('\0')));
  StoredValue value{true, kRegSz, std::string()};
  value.bytes.assign(reinterpret_cast<const char*>(wide.c_str()), (wide.size() + 1) * sizeof(wchar_t));
  return value;
}

bool StoredWideText(const StoredValue& value, std::wstring* text) {
  if (!value.exists || (value.type != kRegSz && value.type != kRegExpandSz)) return false;
  // A string stored by another program may lack its NUL or have an odd
  // length: the whole characters up to the first NUL.
  std::wstring wide(value.bytes.size() / sizeof(wchar_t), L'\0');
  if (!wide.empty()) memcpy(wide.data(), value.bytes.data(), wide.size() * sizeof(wchar_t));
  text->assign(wide.c_str());
  return true;
}

bool StoredText(const StoredValue& value, std::string* text) {
  std::wstring wide;
  if (!StoredWideText(value, &wide)) return false;
  *text = AnsiFromWide(wide);
  return true;
}

bool NamesSameKey(std::wstring_view a, std::wstring_view b) {
  // CompareStringOrdinal is never given a zero-length side here. Two empty texts match; one empty
  // text never matches a non-empty one.
  if (a.empty() || b.empty()) return a.empty() && b.empty();
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

bool NameSameProgramType(const StoredValue& a, const StoredValue& b) {
  std::wstring ta, tb;
  return StoredWideText(a, &ta) && StoredWideText(b, &tb) && NamesSameKey(ta, tb);
}
