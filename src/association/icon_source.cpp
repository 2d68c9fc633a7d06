/*
 * Counts a file as an icon source when the picture code turns its bytes into anything but
 * kNoPicture.
 */
#include "association/icon_source.h"

#include <cstdint>
#include <vector>

#include "association/picture_file.h"
#include "picture/icon_from_picture.h"

bool IsIconSource(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (!ReadPictureFile(path, &bytes)) return false;
  std::vector<uint8_t> ico;
  return picture::MakeIconFromPicture(bytes.data(), bytes.size(), &ico) != picture::IconMaking::kNoPicture;
}
