#include "cli/profile.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// One section being read: its entry and which keys it had.
struct OpenSection {
  ProfileEntry entry;
  bool hasProgram = false;
  bool hasIcon = false;
};

// Files the finished section: a missing program is a fault; a section for
// an extension seen before takes that one's place.
bool CloseSection(const OpenSection& section, Profile* profile, ProfileError* error) {
  if (section.entry.program.empty()) {
    *error = {ProfileFault::kNoProgram, section.entry.line};
    return false;
  }
  for (ProfileEntry& earlier : profile->entries) {
    if (SameExtension(earlier.ext, section.entry.ext)) {
      profile->repeated.push_back({section.entry.ext, earlier.line, section.entry.line});
      earlier = section.entry;
      return true;
    }
  }
  profile->entries.push_back(section.entry);
  return true;
}

// Reads one key line into the open section.
bool ReadKeyLine(std::string_view line, int number, OpenSection* section, ProfileError* error) {
  const size_t equals = line.find('=');
  if (equals == std::string_view::npos) {
    *error = {ProfileFault::kNotAKeyOrSection, number};
    return false;
  }
  const std::string_view key = Trim(line.substr(0, equals));
  const std::string_view value = Trim(line.substr(equals + 1));
  bool* seen = nullptr;
  std::string* target = nullptr;
  if (EqualsIgnoringAsciiCase(key, "program")) {
    seen = &section->hasProgram;
    target = &section->entry.program;
  } else if (EqualsIgnoringAsciiCase(key, "icon")) {
    seen = &section->hasIcon;
    target = &section->entry.icon;
  } else {
    *error = {key.empty() ? ProfileFault::kNotAKeyOrSection : ProfileFault::kUnknownKey, number};
    return false;
  }
  if (*seen) {
    *error = {ProfileFault::kRepeatedKey, number};
    return false;
  }
  *seen = true;
  *target = std::string(value);
  return true;
}

// A value parsing gives back as it is: no control character but the tab
// (the reader refuses the file as binary), no blank at either end.
bool FitsOnALine(std::string_view s) {
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && b != '\t') || b == 0x7F) return false;
  }
  return Trim(s).size() == s.size();
}

}  // namespace

bool SameExtension(std::string_view a, std::string_view b) { return EqualsIgnoringAsciiCase(a, b); }

bool ParseProfile(std::string_view bytes, const Cp936ToUtf8& cp936, Profile* profile, ProfileError* error) {
  *profile = Profile{};
  *error = ProfileError{};
  if (bytes.size() > kMaxProfileBytes) {
    *error = {ProfileFault::kTooLarge, 0};
    return false;
  }
  std::string text;
  ProfileEncoding encoding;
  if (DecodeProfileText(bytes, cp936, &text, &encoding) != TextCheck::kText) {
    *error = {ProfileFault::kNotText, 0};
    return false;
  }
  Profile read;
  OpenSection section;
  bool inSection = false;
  int number = 0;
  // Lines end in CR LF, LF or a lone CR, as Notepad reads them.
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    ++number;
    line = Trim(line);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
      if (inSection && !CloseSection(section, &read, error)) return false;
      const std::string_view ext = Trim(line.substr(1, line.size() - 2));
      if (ext.empty()) {
        *error = {ProfileFault::kEmptySectionName, number};
        return false;
      }
      section = OpenSection{};
      section.entry.ext = std::string(ext);
      section.entry.line = number;
      inSection = true;
      continue;
    }
    if (!inSection) {
      *error = {line.find('=') == std::string_view::npos ? ProfileFault::kNotAKeyOrSection
                                                          : ProfileFault::kOutsideSection,
                number};
      return false;
    }
    if (!ReadKeyLine(line, number, &section, error)) return false;
  }
  if (inSection && !CloseSection(section, &read, error)) return false;
  if (read.entries.empty()) {
    *error = {ProfileFault::kNoSections, 0};
    return false;
  }
  *profile = std::move(read);
  return true;
}

bool WriteProfile(const std::vector<ProfileEntry>& entries, std::string* bytes) {
  std::string out = "\xEF\xBB\xBF; TarnovaV1.0\r\n";
  for (const ProfileEntry& entry : entries) {
    // The section name is read between the line's first "[" and its last
    // "]", so brackets inside it come back; spaces around it would not.
    if (entry.ext.empty() || entry.program.empty() || !FitsOnALine(entry.ext) || !FitsOnALine(entry.program) ||
        !FitsOnALine(entry.icon) || !IsValidUtf8(entry.ext) || !IsValidUtf8(entry.program) ||
        !IsValidUtf8(entry.icon)) {
      return false;
    }
    out += "\r\n[" + entry.ext + "]\r\nprogram=" + entry.program + "\r\n";
    if (!entry.icon.empty()) out += "icon=" + entry.icon + "\r\n";
  }
  *bytes = std::move(out);
  return true;
}
