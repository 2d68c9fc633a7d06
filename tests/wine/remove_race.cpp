// A measurement, not a test: how often does Remove take another program's
// value with it? Another thread, standing in for another program, stores a
// value in one of the keys that Add created, at a random moment while Remove
// runs. Remove deletes a key of ours only while it holds nothing but our
// marker; the registry has no "delete if empty", so a value stored between
// that check and the deletion goes with the key. The figure is how many of
// the runs lost the value.
//   remove_race [runs]    (default 1000)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "association/association.h"

namespace {

struct Writer {
  std::string key;      // under HKEY_CLASSES_ROOT
  LONGLONG startAt = 0;  // performance counter
};

DWORD WINAPI WriteAt(void* param) {
  const Writer* w = static_cast<const Writer*>(param);
  LARGE_INTEGER now;
  do QueryPerformanceCounter(&now); while (now.QuadPart < w->startAt);
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CLASSES_ROOT, w->key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
      ERROR_SUCCESS) {
    static const char kData[] = "other";
    RegSetValueExA(key, "OtherProgram", 0, REG_SZ, reinterpret_cast<const BYTE*>(kData), sizeof kData);
    RegCloseKey(key);
  }
  return 0;
}

bool ValueThere(const std::string& key) {
  return RegGetValueA(HKEY_CLASSES_ROOT, key.c_str(), "OtherProgram", RRF_RT_REG_SZ, nullptr, nullptr, nullptr) ==
         ERROR_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 1000;
  const std::string ext = "tnvrace" + std::to_string(GetCurrentProcessId());
  const std::string keys[] = {"." + ext + "\\OpenWithProgids", ext + "file\\shell\\open\\command",
                              ext + "file\\shell\\open", ext + "file\\shell", ext + "file", "." + ext};
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  // How long one Remove takes here, so that the moments spread over it.
  AddAssociation(ext, "C:\\Tools\\view.exe", "");
  QueryPerformanceCounter(&start);
  RemoveAssociation(ext);
  QueryPerformanceCounter(&end);
  const LONGLONG span = end.QuadPart - start.QuadPart;
  std::mt19937 random(12345);
  int lost = 0, tried = 0;
  for (int i = 0; i < runs; ++i) {
    if (AddAssociation(ext, "C:\\Tools\\view.exe", "").empty()) continue;
    Writer w;
    w.key = keys[random() % (sizeof keys / sizeof keys[0])];
    QueryPerformanceCounter(&start);
    w.startAt = start.QuadPart + LONGLONG(random() % uint64_t(span + 1));
    HANDLE thread = CreateThread(nullptr, 0, WriteAt, &w, 0, nullptr);
    RemoveAssociation(ext);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    ++tried;
    lost += !ValueThere(w.key);
    RegDeleteTreeA(HKEY_CLASSES_ROOT, ("." + ext).c_str());
    RegDeleteKeyA(HKEY_CLASSES_ROOT, ("." + ext).c_str());
    RegDeleteTreeA(HKEY_CLASSES_ROOT, (ext + "file").c_str());
    RegDeleteKeyA(HKEY_CLASSES_ROOT, (ext + "file").c_str());
  }
  std::printf("Remove takes %.2f ms; another program's value lost in %d of %d runs\n",
              1000.0 * double(span) / double(frequency.QuadPart), lost, tried);
  return 0;
}
