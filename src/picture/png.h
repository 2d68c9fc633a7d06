// PNG pictures, read by libpng.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/picture.h"

namespace picture {

// Decodes a PNG file of any colour type, bit depth and interlacing into a
// picture of its size: kBgra32 when it has alpha (an alpha channel or a
// transparent colour), else kBgr24; 8 bits a channel (16-bit samples are
// taken as sRGB, as the file's author saw them). False, with out cleared,
// for a damaged file or one of more than kMaxPicturePixels.
bool DecodePng(const uint8_t* data, size_t size, Picture* out);

// Writes width x height BGRA pixels (straight alpha, rows top-down and
// tightly packed) as an 8-bit RGBA PNG into png. False, png empty, when
// libpng fails or the memory cannot be had.
bool EncodeBgraPng(const uint8_t* bgra, int width, int height, std::vector<uint8_t>* png);

}  // namespace picture
