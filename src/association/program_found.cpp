#include "association/program_found.h"

#include <windows.h>

#include <vector>

namespace {

constexpr char kDocumentPart[] = "  \"%1\"";

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// One text Windows may take as the program file, looked for as CreateProcess
// does: a path as it is, or with ".exe" when its name has no type; a bare
// name along the search path, with ".exe" when it has no type.
bool Found(const std::string& program) {
  if (program.empty()) return false;
  if (program.find_first_of("\\/:") != std::string::npos) {
    const size_t name = program.find_last_of("\\/:") + 1;
    return IsFile(program) || (program.find('.', name) == std::string::npos && IsFile(program + ".exe"));
  }
  char full[MAX_PATH];
  const DWORD length = SearchPathA(nullptr, program.c_str(), ".exe", MAX_PATH, full, nullptr);
  return length > 0 && length < MAX_PATH && IsFile(full);
}

// The program part of a command without quotes: what is in them when it
// begins with one, else the whole text and each beginning of it that ends
// before a space (Windows tries those for an unquoted path with spaces).
std::vector<std::string> Candidates(const std::string& programPart) {
  if (!programPart.empty() && programPart[0] == '"') {
    const size_t close = programPart.find('"', 1);
    return {programPart.substr(1, close == std::string::npos ? std::string::npos : close - 1)};
  }
  std::vector<std::string> candidates;
  // A space is never the second byte of a double-byte character.
  for (size_t at = programPart.find(' '); at != std::string::npos; at = programPart.find(' ', at + 1)) {
    if (at > 0) candidates.push_back(programPart.substr(0, at));
  }
  candidates.push_back(programPart);
  return candidates;
}

}  // namespace

std::string MissingProgramOf(const std::string& command) {
  std::string programPart = command;
  const size_t suffix = sizeof kDocumentPart - 1;
  if (programPart.size() >= suffix && programPart.compare(programPart.size() - suffix, suffix, kDocumentPart) == 0)
    programPart.resize(programPart.size() - suffix);
  const std::vector<std::string> candidates = Candidates(programPart);
  for (const std::string& candidate : candidates) {
    if (Found(candidate)) return std::string();
  }
  return candidates.size() == 1 ? candidates.front() : programPart;
}
