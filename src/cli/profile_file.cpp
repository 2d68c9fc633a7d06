/*
 * Reads a whole profile file in one call after checking its size. Writes one by building a
 * complete temporary file beside the target and moving it over.
 */
#include "cli/profile_file.h"

#include <windows.h>

#include "association/file_handle.h"
#include "cli/profile.h"

FileRead ReadProfileFile(const std::wstring& path, std::string* bytes) {
  bytes->clear();
  // Sharing write access lets a profile be read while another program holds it open.
  FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileRead::kMissing : FileRead::kFailed;
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0) return FileRead::kFailed;
  // The size is checked before the buffer is allocated, and within the limit the length also fits
  // ReadFile's DWORD count.
  if (static_cast<unsigned long long>(size.QuadPart) > kMaxProfileBytes) return FileRead::kTooLarge;
  std::string data(static_cast<size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  if (!data.empty() && (!ReadFile(file.get(), data.data(), static_cast<DWORD>(data.size()), &read, nullptr) ||
                        read != data.size())) {
    return FileRead::kFailed;
  }
  *bytes = std::move(data);
  return FileRead::kRead;
}

bool WriteProfileFile(const std::wstring& path, const std::string& bytes) {
  const std::wstring temporary = path + L".tarnova-new";
  {
    FileHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr));
    if (!file.valid()) return false;
    DWORD written = 0;
    // Flushing before the move puts the bytes on disk first. A failed close also counts as
    // failure, and the temporary file is then deleted.
    const bool ok = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size() && FlushFileBuffers(file.get());
    if (!file.Close() || !ok) {
      DeleteFileW(temporary.c_str());
      return false;
    }
  }
  if (MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  DeleteFileW(temporary.c_str());
  return false;
}
