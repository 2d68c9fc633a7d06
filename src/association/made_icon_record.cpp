/*
 * Encodes the list of made icon files as a REG_MULTI_SZ value of UTF-16LE "name|sha256" strings,
 * and reads such a value back only when every string has that exact shape. It also checks whether
 * a DefaultIcon text contains a file name, ignoring ASCII letter case.
 */
#include "association/made_icon_record.h"

#include "association/icon_file_name.h"

namespace {

constexpr char kSeparator = '|';

bool IsLowerHex(std::string_view s) {
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

wchar_t FoldAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

void AppendUtf16(std::string* bytes, std::string_view ascii) {
  for (char c : ascii) {
    bytes->push_back(c);
    bytes->push_back('\0');
  }
  // Each string gets a two-byte zero terminator; the empty string appended after the entries adds
  // the list's closing terminator.
  bytes->append(2, '\0');
}

}  // namespace

StoredValue MadeIconsValue(const std::vector<MadeIconEntry>& entries) {
  StoredValue value{true, kRegMultiSz, std::string()};
  for (const MadeIconEntry& entry : entries) AppendUtf16(&value.bytes, entry.name + kSeparator + entry.sha256);
  AppendUtf16(&value.bytes, "");
  return value;
}

bool ParseMadeIcons(const StoredValue& value, std::vector<MadeIconEntry>* entries) {
  entries->clear();
  // Each UTF-16 unit is two bytes, so an odd byte count is rejected; this also keeps value.bytes[i
  // + 1] in range.
  if (!value.exists || value.type != kRegMultiSz || value.bytes.size() % 2 != 0) return false;
  std::vector<MadeIconEntry> parsed;
  std::string text;
  for (size_t i = 0; i < value.bytes.size(); i += 2) {
    const unsigned char low = value.bytes[i], high = value.bytes[i + 1];
    if (high != 0 || low >= 0x80) return false;  // our entries are ASCII
    if (low != 0) {
      text.push_back(static_cast<char>(low));
      continue;
    }
    // An empty string ends the list, and any bytes after it are ignored.
    if (text.empty()) break;  // the list's end
    const size_t separator = text.find(kSeparator);
    if (separator == std::string::npos) return false;
    MadeIconEntry entry{text.substr(0, separator), text.substr(separator + 1)};
    if (!IsIconFileName(entry.name) || entry.sha256.size() != kSha256HexLength || !IsLowerHex(entry.sha256)) return false;
    parsed.push_back(entry);
    text.clear();
  }
  if (!text.empty()) return false;  // a string without its end
  *entries = parsed;
  return true;
}

bool TextNamesFile(std::wstring_view text, std::string_view name) {
  if (name.empty() || name.size() > text.size()) return false;
  for (size_t at = 0; at + name.size() <= text.size(); ++at) {
    size_t i = 0;
    // The cast to unsigned char keeps a byte of 0x80 or above from becoming a negative wchar_t
    // before the comparison.
    while (i < name.size() && FoldAscii(text[at + i]) == FoldAscii(static_cast<unsigned char>(name[i]))) {
      ++i;
    }
    if (i == name.size()) return true;
  }
  return false;
}
