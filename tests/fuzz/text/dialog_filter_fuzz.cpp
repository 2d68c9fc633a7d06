// Fuzz entry point of the open-file dialog's filter list: the first byte
// (as a signed number) is the initial index, the rest the Filter text. The
// list must be what lpstrFilter can walk: no "|" left outside double-byte
// characters, ended by two NULs, and the index 0 exactly when there is none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "code_page_facts.h"
#include "text/dialog_filter.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool AllBlank(std::string_view s) {
  for (size_t i = 0; i < s.size(); i += code_page_facts::CharacterBytes(s, i)) {
    if (code_page_facts::CharacterBytes(s, i) == 2 || !IsBlank(s[i])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int initialIndex = static_cast<int8_t>(data[0]);
  const std::string_view filter(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::string list = text::BuildDialogFilter(filter);

  Require(list.empty() == AllBlank(filter));
  Require(text::DialogFilterIndex(list, initialIndex) == 0 ? list.empty() : !list.empty());
  if (list.empty()) return 0;
  Require(list.size() >= 2 && list.size() <= filter.size() + 2);
  Require(list.compare(list.size() - 2, 2, std::string(2, '\0')) == 0);
  for (size_t i = 0; i < list.size(); i += code_page_facts::CharacterBytes(list, i)) {
    Require(code_page_facts::CharacterBytes(list, i) == 2 || list[i] != '|');
  }
  return 0;
}
