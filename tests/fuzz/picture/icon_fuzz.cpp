// Whatever the bytes: a picture our decoders accept gives an icon file that
// our own icon reader accepts, with the five entries of their sizes (the
// largest as PNG); icons
// and cursors stay as they are; anything else gives no icon.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "picture/byte_order.h"
#include "picture/icon_directory.h"
#include "picture/icon_from_picture.h"
#include "picture/icon_writer.h"
#include "picture/recognize.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckIcon(const std::vector<uint8_t>& ico) {
  Require(picture::RecognizePicture(ico.data(), ico.size()) == picture::PictureKind::kIcon);
  picture::IconImage image;
  Require(picture::ChooseIconImage(ico.data(), ico.size(), 54, 46, &image));
  // The 256 entry, a PNG, is the one that covers the preview's box.
  Require(image.width == 256 && image.height == 256 && image.is_png);
  Require(picture::ReadU16Le(&ico[4]) == picture::kIconSizeCount);
  for (int i = 0; i < picture::kIconSizeCount; ++i) {
    const uint8_t* entry = &ico[6 + 16 * static_cast<size_t>(i)];
    const uint32_t size = picture::ReadU32Le(entry + 8), offset = picture::ReadU32Le(entry + 12);
    Require(offset <= ico.size() && size <= ico.size() - offset);
    Require((entry[0] == 0 ? 256 : entry[0]) == picture::kIconSizes[i]);
    // A BMP entry's info header, or the 256 entry's PNG header, gives its width.
    const bool png = picture::kIconSizes[i] == 256;
    Require(size >= 24);
    const uint32_t width = png ? picture::ReadU32Be(&ico[offset + 16]) : picture::ReadU32Le(&ico[offset + 4]);
    Require(static_cast<int>(width) == picture::kIconSizes[i]);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> ico;
  switch (picture::MakeIconFromPicture(data, size, &ico)) {
    case picture::IconMaking::kMade:
      CheckIcon(ico);
      break;
    case picture::IconMaking::kAlreadyIcon: {
      const picture::PictureKind kind = picture::RecognizePicture(data, size);
      Require(kind == picture::PictureKind::kIcon || kind == picture::PictureKind::kCursor);
      Require(ico.empty());
      break;
    }
    case picture::IconMaking::kProgramIcon:
      Require(picture::RecognizePicture(data, size) == picture::PictureKind::kProgram);
      Require(ico.empty());
      break;
    case picture::IconMaking::kNoPicture:
      Require(ico.empty());
      break;
  }
  return 0;
}
