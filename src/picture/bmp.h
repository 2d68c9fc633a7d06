// Windows bitmaps in every layout Windows itself reads: core (OS/2 1.x),
// info and V2 to V5 headers; 1, 4, 8, 16, 24 or 32 bits per pixel; rows
// stored plain, with bit masks (BI_BITFIELDS, BI_ALPHABITFIELDS) or
// run-length coded (BI_RLE8, BI_RLE4).
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/picture.h"

namespace picture {

// Decodes a BMP file into a picture of abs(biWidth) x abs(biHeight), shown
// top-down whatever order the rows are stored in:
// - 24 bits, and 32 bits without masks, into kBgr24 (the fourth byte of a
//   plain 32-bit pixel plays no part, as in Windows);
// - 16 bits (5-5-5 when plain) and masked 32 bits into kBgr24, or into
//   kBgra32 when the file gives an alpha mask (an alpha channel that is 0
//   throughout then shows opaque); channels of fewer than 8 bits are
//   widened by repeating their bits;
// - 8, 4 and 1 bits into kIndexed8, kIndexed4 and kIndexed1, the stored
//   indexes and the colour table as the palette;
// - run-length coded rows into kIndexed8; pixels the codes skip show index 0.
// Returns false, with out cleared, for anything else: an unknown header
// size, another compression or bit count, masks that are not one run of bits
// or overlap, a colour table of more than 256 entries or past the end of the
// data, pixel rows starting before the end of the headers and colour table,
// rows missing or cut short, codes that end before the picture does, more
// than kMaxPicturePixels. Indices past the colour table show black.
bool DecodeBmp(const uint8_t* data, size_t size, Picture* out);

}  // namespace picture
