// Reads the picture file an icon is made from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pictures larger than this are not made into icons: no decoder makes a
// picture of more than 2^26 pixels, whose BMP would take 3 bytes a pixel.
inline constexpr uint64_t kMaxPictureFileBytes = uint64_t{256} << 20;

// The whole file at path, read while others may read it too. False, *bytes
// empty, when the file cannot be opened or read, is empty or larger than
// kMaxPictureFileBytes, or the memory cannot be had.
bool ReadPictureFile(const std::string& path, std::vector<uint8_t>* bytes);
