/*
 * Counts this process's kernel handles and lists its thread ids for leak checks. KernelHandleCount
 * first asks GetProcessHandleCount. It falls back to the system-wide handle list from
 * NtQuerySystemInformation and counts the entries whose owner is the current process id. ThreadIds
 * filters a Toolhelp thread snapshot by the same id.
 */
#include "support/process_handles.h"

#include <windows.h>
#include <tlhelp32.h>

#include <vector>

namespace {

// The layout of SystemHandleInformation (class 16) that Wine fills in.
struct SystemHandleEntry {
  ULONG ownerPid;
  UCHAR objectType;
  UCHAR flags;
  USHORT handle;
  void* object;
  ACCESS_MASK access;
};
struct SystemHandleList {
  ULONG count;
  SystemHandleEntry entries[1];
};

}  // namespace

int KernelHandleCount() {
  DWORD counted = 0;
  // A count of 0 is taken as no answer and falls through to the system list.
  if (GetProcessHandleCount(GetCurrentProcess(), &counted) && counted != 0) return int(counted);
  using Query = LONG(WINAPI*)(int, void*, ULONG, ULONG*);
  const auto query = reinterpret_cast<Query>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
  if (!query) return -1;
  const int kSystemHandleInformation = 16;
  const LONG kInfoLengthMismatch = LONG(0xC0000004);
  std::vector<char> buffer(1 << 16);
  LONG status;
  ULONG needed = 0;
  // The buffer starts at 64 KiB and doubles while the call reports a length mismatch; needed is
  // not used for sizing.
  while ((status = query(kSystemHandleInformation, buffer.data(), ULONG(buffer.size()), &needed)) ==
         kInfoLengthMismatch) {
    buffer.resize(buffer.size() * 2);
  }
  // Any other failure status gives -1, like a missing entry point.
  if (status != 0) return -1;
  const auto* list = reinterpret_cast<const SystemHandleList*>(buffer.data());
  int count = 0;
  for (ULONG i = 0; i < list->count; ++i) count += list->entries[i].ownerPid == GetCurrentProcessId();
  return count;
}

std::set<DWORD> ThreadIds() {
  std::set<DWORD> ids;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return ids;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ids.insert(entry.th32ThreadID);
  }
  // Closing the snapshot keeps this call from leaving a handle that a later KernelHandleCount
  // would count.
  CloseHandle(snapshot);
  return ids;
}
