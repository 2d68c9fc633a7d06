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

// A logical screen may well be larger than its images, which leave the rest
// white: screens up to this many pixels (a canvas of 4 MB) are taken
// whatever the data holds, larger ones only when the data could fill them.
inline constexpr uint64_t kScreenPixelsWithoutData = uint64_t{1} << 20;

inline bool ScreenFitsData(uint64_t width, uint64_t height, size_t bytes) {
  const uint64_t pixels = width * height;  // 16-bit sides: no overflow
  return pixels <= kScreenPixelsWithoutData || pixels <= MostPixelsFromData(bytes);
}

}  // namespace gif
