/*
 * Chooses once, in the constructor, where lines go, whether that is a console, and the code page
 * for anything else; each Line then follows those choices. When no destination is found, target_
 * stays null and Line writes nothing.
 */
#include "cli/console_output.h"

#include <algorithm>
#include <string>

namespace {

bool IsUsableHandle(HANDLE handle) {
  // A handle that names no file, pipe or console reports FILE_TYPE_UNKNOWN and counts as none.
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

void WriteAll(HANDLE handle, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD written = 0;
    // At most 64 KiB per call keeps the count within a DWORD; a failed or zero-byte write ends the
    // loop instead of spinning.
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1 << 16));
    if (!WriteFile(handle, bytes.data() + done, chunk, &written, nullptr) || written == 0) return;
    done += written;
  }
}

}  // namespace

ConsoleOutput::ConsoleOutput() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (IsUsableHandle(out)) {
    target_ = out;
  } else if (AttachConsole(ATTACH_PARENT_PROCESS)) {
    console_.emplace(CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_EXISTING, 0, nullptr));
    if (console_->valid()) target_ = console_->get();
  }
  DWORD mode = 0;
  isConsole_ = target_ != nullptr && GetConsoleMode(target_, &mode);
  codePage_ = GetConsoleOutputCP();
  // A zero code page means no console is attached; a redirected handle then borrows the parent
  // console only long enough to read its code page.
  if (codePage_ == 0 && target_ != nullptr && AttachConsole(ATTACH_PARENT_PROCESS)) {
    // Output redirected from a console (cmd's "> out.txt"): the file gets
    // that console's code page, as "type out.txt" there reads it back.
    codePage_ = GetConsoleOutputCP();
    FreeConsole();
  }
  if (codePage_ == 0) codePage_ = GetACP();
  // cmd has shown its prompt already (it does not wait for a window
  // program): start below it.
  if (console_ && isConsole_) Line(L"");
}

void ConsoleOutput::Line(std::wstring_view text) {
  if (target_ == nullptr) return;
  std::wstring line(text);
  line += L"\r\n";
  if (isConsole_) {
    DWORD written = 0;
    WriteConsoleW(target_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    return;
  }
  const int size = static_cast<int>(line.size());
  const int n = WideCharToMultiByte(codePage_, 0, line.data(), size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return;
  std::string bytes(n, '\0');
  WideCharToMultiByte(codePage_, 0, line.data(), size, bytes.data(), n, nullptr, nullptr);
  WriteAll(target_, bytes);
}
