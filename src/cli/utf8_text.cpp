/*
 * Converts text between UTF-16, UTF-8, the ANSI code page and code page 936 with the Windows
 * conversion calls. Each conversion first asks for the output size, then converts into a buffer of
 * exactly that size. WideFrom is the shared path from bytes to UTF-16; the strict callers pass
 * MB_ERR_INVALID_CHARS so that bad bytes make the call fail and return false.
 */
#include "cli/utf8_text.h"

#include <windows.h>

namespace {

std::wstring WideFrom(UINT codePage, DWORD flags, std::string_view text, bool* ok) {
  *ok = true;
  // An empty input makes the size query return 0, which would read as a failure, so it is answered
  // here as a successful empty result.
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
  if (n <= 0) {
    *ok = false;
    return std::wstring();
  }
  std::wstring wide(n, L'\0');
  MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), n);
  return wide;
}

}  // namespace

std::string Utf8FromWide(std::wstring_view text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(n > 0 ? n : 0, '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), size, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

std::wstring WideFromUtf8(std::string_view text) {
  // Without MB_ERR_INVALID_CHARS, invalid bytes are converted rather than refused, so ok is not
  // read.
  bool ok = false;
  return WideFrom(CP_UTF8, 0, text, &ok);
}

bool AnsiFromUtf8(std::string_view utf8, std::string* ansi) {
  bool ok = false;
  const std::wstring wide = WideFrom(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, &ok);
  if (!ok) return false;
  if (wide.empty()) {
    ansi->clear();
    return true;
  }
  const int size = static_cast<int>(wide.size());
  BOOL usedDefault = FALSE;
  // WC_NO_BEST_FIT_CHARS stops lookalike substitutes. usedDefault turns true when any character
  // had to become the default character, so one missing character refuses the whole text.
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr, &usedDefault);
  if (n <= 0 || usedDefault) return false;
  std::string out(n, '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, out.data(), n, nullptr, &usedDefault);
  // The real conversion reports usedDefault again, and *ansi is written only when both checks
  // pass.
  if (usedDefault) return false;
  *ansi = std::move(out);
  return true;
}

bool Utf8FromCp936(std::string_view bytes, std::string* utf8) {
  bool ok = false;
  const std::wstring wide = WideFrom(936, MB_ERR_INVALID_CHARS, bytes, &ok);
  if (!ok) return false;
  *utf8 = Utf8FromWide(wide);
  return true;
}
