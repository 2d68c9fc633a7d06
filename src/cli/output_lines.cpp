#include "cli/output_lines.h"

#include "association/wide_text.h"
#include "cli/utf8_text.h"

std::wstring ExtensionLabel(std::string_view ext) { return L"." + WideFromUtf8(ext) + L": "; }

std::wstring OneLine(std::string_view ansiMessage) {
  std::wstring text = WideFromAnsi(ansiMessage);
  for (wchar_t& c : text) {
    // Flattening line breaks keeps each message on its extension's one output line: "a\r\nb"
    // becomes "a  b".
    if (c == L'\n' || c == L'\r') c = L' ';
  }
  return text;
}

std::wstring ValueOrNone(bool exists, const std::wstring& text) {
  // An absent value and an empty one are told apart.
  if (!exists) return L"（无）";
  return text.empty() ? L"（空）" : text;
}
