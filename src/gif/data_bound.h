// How many pixels LZW-coded data can stand for at most, so that sizes no data
// could fill are refused before anything that big is allocated.
#pragma once

#include <cstddef>
#include <cstdint>

namespace gif {

// Every code is at least 3 bits wide (minimum code size 2) and stands for at
// most 4096 pixels, the longest string a full table holds.
inline uint64_t MostPixelsFromData(size_t bytes) { return (uint64_t{bytes} * 8 / 3 + 1) * 4096; }

}  // namespace gif
