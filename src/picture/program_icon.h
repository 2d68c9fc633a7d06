// The icons inside a program (.exe) or library (.dll), read from the file's
// bytes as data: the file is never loaded, let alone run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace picture {

// The first icon group of a PE file's resources (the one the shell shows as
// "file,0": the first group in the resource directory's order, named
// groups before numbered ones), as the bytes of an icon file with the
// group's images. False, ico empty, when the data is no PE file, has no icon
// group, or the group's directory or images do not lie inside the data.
// Images the group names but the file lacks are left out; a group left with
// none gives false. The made file is capped at kMaxProgramIconBytes.
bool IconFileFromProgram(const uint8_t* data, size_t size, std::vector<uint8_t>* ico);

constexpr size_t kMaxProgramIconBytes = size_t{16} << 20;

// Whether the data starts as a program or library does ("MZ").
bool LooksLikeProgram(const uint8_t* data, size_t size);

}  // namespace picture
