// How many pixels LZW-coded data can stand for at most, so that sizes no data
// could fill are refused before anything that big is allocated.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gif {

// A code read w bits wide names an entry below 2^w, which stands for at most
// 2^w pixels; 2^w / w is largest for the widest codes, 12 bits, so no bit
// stands for more than 4096 / 12 pixels. One code more covers the rounding.
inline uint64_t MostPixelsFromData(size_t bytes) { return (uint64_t{bytes} * 8 / 12 + 1) * 4096; }

}  // namespace gif
