/*
 * Reads a whole picture file into memory in one read, refusing files that are empty, oversized or
 * unreadable.
 */
#include "association/picture_file.h"

#include <windows.h>

#include <new>

#include "association/file_handle.h"

bool ReadPictureFile(const std::string& path, std::vector<uint8_t>* bytes) {
  bytes->clear();
  if (path.empty()) return false;
  FileHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return false;
  LARGE_INTEGER size;
  // Checking the size before the resize caps the allocation at 256 MiB, which also fits the DWORD
  // cast below.
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0 ||
      static_cast<uint64_t>(size.QuadPart) > kMaxPictureFileBytes) {
    return false;
  }
  try {
    bytes->resize(static_cast<size_t>(size.QuadPart));
  } catch (const std::bad_alloc&) {
    return false;
  }
  DWORD read = 0;
  // A short read counts as failure and empties *bytes.
  if (!ReadFile(file.get(), bytes->data(), static_cast<DWORD>(bytes->size()), &read, nullptr) ||
      read != bytes->size()) {
    bytes->clear();
    return false;
  }
  return true;
}
