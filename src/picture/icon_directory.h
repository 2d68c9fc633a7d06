// Picks the image of an icon or cursor file that the preview shows. Turning
// the image into an icon is the caller's job (CreateIconFromResourceEx).
#pragma once

#include <cstddef>
#include <cstdint>

namespace picture {

struct IconImage {
  const uint8_t* bytes = nullptr;  // inside the caller's data, not owned
  size_t offset = 0;               // bytes == data + offset
  size_t size = 0;                 // dwBytesInRes
  int width = 0;                   // biWidth, or the PNG width
  int height = 0;                  // biHeight / 2 (truncating), or the PNG height
  int bit_count = 0;               // 16-bit word at image offset 14; 0 for PNG
  bool is_png = false;
};

// Reads the directory of an icon (type 1) or cursor (type 2) file: reserved
// word 0, type, entry count above 0, then 16-byte entries from offset 6.
// An entry counts when it lies wholly inside the data, as its image does,
// and the image's size can be read: a BITMAPINFOHEADER (at least 40 bytes)
// or a PNG image (signature and IHDR chunk), width and height above 0, each
// at most 65535 and together at most kMaxPicturePixels. The directory's own
// size bytes play no part (they say 0 for 256 and are often wrong).
//
// Of the entries that count, the one that best fits a box_width x
// box_height box is taken: the smallest that is at least as large as the
// box on both sides, else the largest; of equal sizes the one of more bits
// a pixel. Returns true and fills out; false, out as it was, when no entry
// counts.
bool ChooseIconImage(const uint8_t* data, size_t size, int box_width, int box_height, IconImage* out);

}  // namespace picture
