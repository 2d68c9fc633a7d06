// Reading and writing profile files, by wide paths (a profile may sit in a
// folder whose name the ANSI code page lacks).
#pragma once

#include <string>

enum class FileRead { kRead, kMissing, kTooLarge, kFailed };

// The whole file, unless it is larger than kMaxProfileBytes: such a file is
// not read at all.
FileRead ReadProfileFile(const std::wstring& path, std::string* bytes);

// Writes beside the target under a temporary name, then moves it over the
// target: an existing profile is never left half written.
bool WriteProfileFile(const std::wstring& path, const std::string& bytes);
