// An independent Win32 client that asks the shell, as Explorer would, for
// the large icon of a document and prints what it shows: the colours at the
// icon's centre and near its top-left corner, drawn on grey (808080), as
// "RRGGBB RRGGBB", or "none" when the shell gives no icon; one line for each
// document, so that one process serves many.
// Usage: shell_icon_probe.exe DOCUMENT... (ASCII paths)
#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <cstdio>

namespace {

uint32_t Rgb(uint32_t pixel) { return pixel & 0xFFFFFF; }

// The line for one document.
void PrintIcon(const char* document) {
  SHFILEINFOA info{};
  if (!SHGetFileInfoA(document, 0, &info, sizeof info, SHGFI_ICON | SHGFI_LARGEICON) || !info.hIcon) {
    std::printf("none\n");
    return;
  }
  const int size = GetSystemMetrics(SM_CXICON);
  BITMAPINFO bitmap_info{};
  bitmap_info.bmiHeader.biSize = sizeof bitmap_info.bmiHeader;
  bitmap_info.bmiHeader.biWidth = size;
  bitmap_info.bmiHeader.biHeight = -size;  // top-down
  bitmap_info.bmiHeader.biPlanes = 1;
  bitmap_info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &bitmap_info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    uint32_t* pixels = static_cast<uint32_t*>(bits);
    for (int i = 0; i < size * size; ++i) pixels[i] = 0x808080;
    DrawIconEx(dc, 0, 0, info.hIcon, size, size, 0, nullptr, DI_NORMAL);
    GdiFlush();
    std::printf("%06X %06X\n", static_cast<unsigned>(Rgb(pixels[(size / 2) * size + size / 2])),
                static_cast<unsigned>(Rgb(pixels[2 * size + 2])));
    SelectObject(dc, old);
    DeleteObject(bitmap);
  } else {
    std::printf("none\n");
  }
  if (dc) DeleteDC(dc);
  DestroyIcon(info.hIcon);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  for (int i = 1; i < argc; ++i) PrintIcon(argv[i]);
  return 0;
}
