// Any bytes as a profile file: parsing never reads outside the input, and a
// profile that parses, written back as the export writes it, parses to the
// same entries with no repeated section.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/profile.h"

namespace {

// A stand-in for code page 936 with the same shape (some bytes are no text):
// lead bytes 0x81..0xFE take a second byte 0x40..0xFE, each pair one
// character of the Private Use Area. The real table is the platform's.
bool Utf8FromPairs(std::string_view bytes, std::string* utf8) {
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out.push_back(static_cast<char>(b));
      continue;
    }
    if (b == 0x80 || b == 0xFF || i + 1 >= bytes.size()) return false;
    const auto t = static_cast<unsigned char>(bytes[++i]);
    if (t < 0x40 || t == 0x7F || t == 0xFF) return false;
    const unsigned code = 0xE000 + ((b - 0x81) * 0xC0 + (t - 0x40)) % 0x1900;
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
  *utf8 = out;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Profile profile;
  ProfileError error;
  if (!ParseProfile(bytes, Utf8FromPairs, &profile, &error)) {
    if (error.fault == ProfileFault::kNone || !profile.entries.empty()) std::abort();
    return 0;
  }
  if (profile.entries.empty()) std::abort();
  std::string written;
  if (!WriteProfile(profile.entries, &written)) std::abort();
  Profile again;
  if (!ParseProfile(written, Utf8FromPairs, &again, &error)) std::abort();
  if (!(again.entries == profile.entries) || !again.repeated.empty()) std::abort();
  return 0;
}
