// Whatever the bytes, recognition and decoding must end cleanly, and a
// picture that comes out must be consistent with itself.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "picture/fitted_picture.h"
#include "picture/icon_directory.h"
#include "picture/placement.h"
#include "picture/program_icon.h"
#include "picture/recognize.h"
#include "picture/still_picture.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckPicture(const picture::Picture& p) {
  Require(p.width > 0 && p.height > 0);
  Require(static_cast<uint64_t>(p.width) * static_cast<uint64_t>(p.height) <= picture::kMaxPicturePixels);
  const size_t row_bytes = picture::RowBytes(p.format, static_cast<uint64_t>(p.width));
  Require(p.pixels.size() == row_bytes * static_cast<size_t>(p.height));
  Require(p.palette.size() == (picture::IsIndexed(p.format) ? picture::kPaletteBytes : 0));
  // Packed rows end in 0 bits past the width.
  const unsigned used = static_cast<unsigned>(static_cast<uint64_t>(p.width) * picture::BitsPerPixel(p.format) % 8);
  if (used != 0) {
    for (int y = 0; y < p.height; ++y) Require((p.pixels[(y + 1) * row_bytes - 1] & (0xFF >> used)) == 0);
  }
  if (p.format == picture::PixelFormat::kMono) {
    for (uint8_t v : p.pixels) Require(v <= 1);
  }
}

void CheckPlacement(int width, int height) {
  const picture::Placement at = picture::FitPlacement(width, height, 54, 46);
  Require(at.x >= 0 && at.y >= 0 && at.x + at.width <= 54 && at.y + at.height <= 46);
  Require(at.width <= width && at.height <= height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const picture::PictureKind kind = picture::RecognizePicture(data, size);
  if (kind == picture::PictureKind::kProgram) {
    // A program's first icon group, read as data, must make an icon file
    // that the icon path takes in turn.
    std::vector<uint8_t> ico;
    if (picture::IconFileFromProgram(data, size, &ico)) {
      Require(ico.size() <= picture::kMaxProgramIconBytes);
      Require(picture::RecognizePicture(ico.data(), ico.size()) == picture::PictureKind::kIcon);
      picture::IconImage image;
      if (picture::ChooseIconImage(ico.data(), ico.size(), 54, 46, &image)) CheckPlacement(image.width, image.height);
    } else {
      Require(ico.empty());
    }
    return 0;
  }
  if (kind == picture::PictureKind::kIcon || kind == picture::PictureKind::kCursor) {
    picture::IconImage image;
    if (picture::ChooseIconImage(data, size, 54, 46, &image)) {
      Require(image.bytes == data + image.offset);
      Require(image.offset <= size && image.size <= size - image.offset);
      Require(image.width > 0 && image.height > 0);
      CheckPlacement(image.width, image.height);
    }
    return 0;
  }
  picture::Picture decoded;
  const bool whole = picture::DecodeStillPicture(kind, data, size, &decoded);
  if (whole) {
    CheckPicture(decoded);
    CheckPlacement(decoded.width, decoded.height);
  } else {
    Require(decoded.width == 0 && decoded.pixels.empty());
  }
  // Made small for the box and for an icon as it is read: the same files
  // give a picture, of the size the use wants and never larger.
  using picture::WantedSize;
  for (const WantedSize& wanted : {WantedSize{WantedSize::Fit::kInBox, 54, 46},
                                   WantedSize{WantedSize::Fit::kInSquare, 256, 256}}) {
    picture::FittedPicture fitted;
    Require(picture::DecodeFittedPicture(kind, data, size, wanted, &fitted) == whole);
    if (!whole) {
      Require(fitted.width == 0 && fitted.picture.pixels.empty());
      continue;
    }
    Require(fitted.width == decoded.width && fitted.height == decoded.height);
    CheckPicture(fitted.picture);
    const picture::PictureSize size_made{fitted.picture.width, fitted.picture.height};
    const picture::PictureSize shrunk = picture::ShrunkSize(wanted, decoded.width, decoded.height);
    Require(size_made == shrunk || size_made == picture::PictureSize{decoded.width, decoded.height});
  }
  return 0;
}
