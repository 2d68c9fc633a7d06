// Fuzz entry point of SplitItemPath: the bytes are the item text. The parts
// must give the text back, the split must lie on a character boundary, and
// the value name must hold no separator of its own.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "association/item_path.h"
#include "code_page_facts.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool HasSeparator(std::string_view s) {
  for (size_t i = 0; i < s.size(); i += code_page_facts::CharacterBytes(s, i)) {
    if (s[i] == '\\') return true;
  }
  return false;
}

bool IsCharBoundary(std::string_view s, size_t at) {
  size_t i = 0;
  while (i < at) i += code_page_facts::CharacterBytes(s, i);
  return i == at;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view whole(reinterpret_cast<const char*>(data), size);
  const std::string_view item = whole.substr(0, whole.find('\0'));
  const ItemPath path = SplitItemPath(whole);

  Require(!HasSeparator(path.valueName));
  if (HasSeparator(item)) {
    Require(path.key + "\\" + path.valueName == item);
    Require(IsCharBoundary(item, path.key.size()));
  } else {
    Require(path.key.empty() && path.valueName == item);
  }
  return 0;
}
