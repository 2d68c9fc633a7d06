// Writes an icon file (.ico) made from a picture, with the sizes the Windows
// shell asks for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "picture/area_scale.h"

namespace picture {

// The square entries of a made icon, in the order they are stored.
constexpr int kIconSizes[] = {16, 24, 32, 48, 256};
constexpr int kIconSizeCount = sizeof kIconSizes / sizeof kIconSizes[0];

struct Size {
  int width, height;
};

// The size of a width x height picture fitted into a side x side square with
// its proportions kept: the longer side becomes side, the shorter one is
// rounded, and neither is below 1. Pictures smaller than the square grow.
Size FitInSquare(int width, int height, int side);

// The icon file for a picture: each of kIconSizes up to 48 as a 32-bit BMP
// entry with alpha (info header with doubled height, colour rows bottom-up,
// then the AND mask, 1 bit a pixel, rows padded to 4 bytes, set where alpha
// is below half); the 256 entry as an 8-bit RGBA PNG. The picture is fitted into each square (FitInSquare), centred, and
// the rest is transparent. A picture larger than the 256 entry is read once,
// shrunk to that entry's size, and the smaller entries are made from that.
// False, with ico empty, when the picture cannot be scaled (see ScaleArea)
// or the memory cannot be had.
bool WriteIconFile(const BgraRows& picture, std::vector<uint8_t>* ico);

}  // namespace picture
