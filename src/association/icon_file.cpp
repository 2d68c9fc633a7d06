#include "association/icon_file.h"

#include <windows.h>
#include <wincrypt.h>

#include <optional>

#include "association/file_handle.h"
#include "association/picture_file.h"
#include "association/program_icon_value.h"
#include "picture/icon_from_picture.h"

namespace {

// Our icon files are far smaller; anything larger is not one of them.
constexpr DWORD kMaxMadeFileBytes = 64u << 20;
constexpr int kMaxTemporaryAttempts = 100;

// Owns a CryptoAPI provider and a hash made with it.
class Sha256 {
 public:
  Sha256() {
    if (CryptAcquireContextW(&provider_, nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT)) {
      if (!CryptCreateHash(provider_, CALG_SHA_256, 0, 0, &hash_)) hash_ = 0;
    } else {
      provider_ = 0;
    }
  }
  ~Sha256() {
    if (hash_) CryptDestroyHash(hash_);
    if (provider_) CryptReleaseContext(provider_, 0);
  }
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  std::string Of(const uint8_t* data, size_t size) {
    BYTE digest[32];
    DWORD length = sizeof digest;
    if (!hash_ || !CryptHashData(hash_, data, static_cast<DWORD>(size), 0) ||
        !CryptGetHashParam(hash_, HP_HASHVAL, digest, &length, 0) || length != sizeof digest) {
      return std::string();
    }
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    for (BYTE b : digest) {
      hex.push_back(kHex[b >> 4]);
      hex.push_back(kHex[b & 0xF]);
    }
    return hex;
  }

 private:
  HCRYPTPROV provider_ = 0;
  HCRYPTHASH hash_ = 0;
};

// The attributes of the name itself, link or not (FindFirstFileW reports a
// link's own); INVALID_FILE_ATTRIBUTES with ERROR_FILE_NOT_FOUND when absent.
DWORD OwnAttributes(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW(path.c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    SetLastError(error == ERROR_PATH_NOT_FOUND || error == ERROR_NO_MORE_FILES ? ERROR_FILE_NOT_FOUND : error);
    return INVALID_FILE_ATTRIBUTES;
  }
  FindClose(find);
  return found.dwFileAttributes;
}

bool IsPlainFile(DWORD attributes) {
  return !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
}

enum class Opened { kOpen, kAbsent, kNotPlain, kFailed };

// Opens the file under name, never through a link, sharing it for reading
// only: nobody writes, renames or deletes it while the handle is held.
Opened OpenPlainFile(const std::wstring& path, DWORD access, std::optional<FileHandle>* held) {
  const DWORD attributes = OwnAttributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    return GetLastError() == ERROR_FILE_NOT_FOUND ? Opened::kAbsent : Opened::kFailed;
  }
  if (!IsPlainFile(attributes)) return Opened::kNotPlain;
  FileHandle* file = &held->emplace(CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file->valid()) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Opened::kAbsent : Opened::kFailed;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file->get(), &info)) return Opened::kFailed;
  return IsPlainFile(info.dwFileAttributes) && info.nFileSizeHigh == 0 && info.nFileSizeLow <= kMaxMadeFileBytes
             ? Opened::kOpen
             : Opened::kNotPlain;
}

// The SHA-256 of the whole open file; empty when it cannot be read.
std::string HashOfOpenFile(HANDLE file) {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size) || size.QuadPart > kMaxMadeFileBytes) return std::string();
  std::vector<uint8_t> bytes(static_cast<size_t>(size.QuadPart));
  DWORD read = 0;
  if (!bytes.empty() && (!ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
                         read != bytes.size())) {
    return std::string();
  }
  return Sha256Hex(bytes);
}

bool WriteAll(HANDLE file, const std::vector<uint8_t>& bytes) {
  DWORD written = 0;
  return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size() && FlushFileBuffers(file);
}

}  // namespace

bool IconFromPictureFile(const std::string& iconPath, std::vector<uint8_t>* ico, std::string* named) {
  std::vector<uint8_t> bytes;
  const picture::IconMaking made = ReadPictureFile(iconPath, &bytes)
                                       ? picture::MakeIconFromPicture(bytes.data(), bytes.size(), ico)
                                       : picture::IconMaking::kNoPicture;
  if (made == picture::IconMaking::kMade) return true;
  *named = made == picture::IconMaking::kProgramIcon ? ProgramIconValue(iconPath) : iconPath;
  return false;
}

std::string Sha256Hex(const std::vector<uint8_t>& bytes) { return Sha256().Of(bytes.data(), bytes.size()); }

FileCheck CheckFile(const IconFolder& folder, const std::string& name, const std::string& sha256) {
  std::optional<FileHandle> file;
  switch (OpenPlainFile(folder.FileIn(name), GENERIC_READ, &file)) {
    case Opened::kAbsent: return FileCheck::kAbsent;
    case Opened::kOpen: return HashOfOpenFile(file->get()) == sha256 ? FileCheck::kSame : FileCheck::kOther;
    case Opened::kNotPlain:
    case Opened::kFailed: break;
  }
  return FileCheck::kOther;
}

bool WriteTemporary(const IconFolder& folder, const std::string& name, const std::vector<uint8_t>& bytes,
                    std::wstring* temp) {
  for (int attempt = 0; attempt < kMaxTemporaryAttempts; ++attempt) {
    const std::wstring path =
        folder.FileIn(name) + (attempt == 0 ? L"" : L"." + std::to_wstring(attempt)) + L".part";
    // CREATE_NEW fails on anything under the name, a link to anywhere
    // included, so the bytes go into a file this call made.
    FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
      if (GetLastError() == ERROR_FILE_EXISTS || GetLastError() == ERROR_ALREADY_EXISTS) continue;
      return false;
    }
    const bool written = WriteAll(file.get(), bytes);
    if (file.Close() && written) {
      *temp = path;
      return true;
    }
    DeleteFileW(path.c_str());
    return false;
  }
  return false;
}

bool MoveIntoPlace(const std::wstring& temp, const IconFolder& folder, const std::string& name) {
  return MoveFileExW(temp.c_str(), folder.FileIn(name).c_str(), MOVEFILE_WRITE_THROUGH) != FALSE;
}

void DeleteTemporary(const std::wstring& temp) { DeleteFileW(temp.c_str()); }

Deletion DeleteMadeFile(const IconFolder& folder, const std::string& name, const std::string& sha256) {
  std::optional<FileHandle> held;
  switch (OpenPlainFile(folder.FileIn(name), GENERIC_READ | DELETE | FILE_WRITE_ATTRIBUTES, &held)) {
    case Opened::kAbsent: return Deletion::kGone;
    case Opened::kNotPlain: return Deletion::kNotOurs;
    case Opened::kFailed: return Deletion::kFailed;
    case Opened::kOpen: break;
  }
  FileHandle& file = *held;
  if (HashOfOpenFile(file.get()) != sha256) return Deletion::kNotOurs;
  // A read-only file refuses deletion; it is ours, so the attribute goes.
  FILE_BASIC_INFO basic{};
  if (GetFileInformationByHandleEx(file.get(), FileBasicInfo, &basic, sizeof basic) &&
      (basic.FileAttributes & FILE_ATTRIBUTE_READONLY)) {
    basic.FileAttributes &= ~FILE_ATTRIBUTE_READONLY;
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(file.get(), FileBasicInfo, &basic, sizeof basic);
  }
  FILE_DISPOSITION_INFO disposition{TRUE};
  if (!SetFileInformationByHandle(file.get(), FileDispositionInfo, &disposition, sizeof disposition)) {
    return Deletion::kFailed;
  }
  return file.Close() ? Deletion::kDeleted : Deletion::kFailed;
}
