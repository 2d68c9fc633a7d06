#include "association/program_command.h"

#include <windows.h>

#include <optional>

#include "association/association_rules.h"
#include "association/messages.h"

namespace {

// The full path of the file (not a folder) that path names, or nothing.
std::optional<std::string> FindProgramFile(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return std::nullopt;
  // The first call gives the room needed, NUL included; the path may be
  // longer than MAX_PATH.
  DWORD size = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (size == 0) return std::nullopt;
  std::string full(size, '\0');
  DWORD length = GetFullPathNameA(path.c_str(), size, &full[0], nullptr);
  if (length == 0 || length >= size) return std::nullopt;
  full.resize(length);
  return full;
}

// True when the code page has a character for every byte of the text: what
// it has none for would not reach the registry as typed.
bool IsCodePageText(const std::string& text) {
  return text.empty() ||
         MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), nullptr, 0) > 0;
}

}  // namespace

const char* BuildOpenCommand(const std::string& program, std::string* command) {
  if (!ProgramTextIsWhole(program) || !IsCodePageText(program)) return messages::kProgramTextCutOff;
  if (!ProgramTextQuotesFit(program)) return messages::kProgramTextStrayQuote;
  *command = OpenCommand(program, FindProgramFile);
  return nullptr;
}
