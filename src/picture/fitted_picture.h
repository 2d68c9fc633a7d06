// A picture decoded no larger than its use needs: the preview box shows a
// few dozen pixels, an icon file at most 256, while a photo has millions.
// Decoders that can make the smaller picture as they read (JPEG at a
// reduced scale, BMP and PCX a row at a time) never hold it whole.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/picture.h"
#include "picture/recognize.h"

namespace picture {

// How large a use wants a picture, given the picture's own size.
struct WantedSize {
  enum class Fit {
    kInBox,     // FitPlacement into width x height: the preview box
    kInSquare,  // FitInSquare into a width x width square, never grown: an icon file
  };
  Fit fit = Fit::kInBox;
  int width = 0;
  int height = 0;
};

struct PictureSize {
  int width = 0;
  int height = 0;
  bool operator==(const PictureSize& o) const { return width == o.width && height == o.height; }
};

// The size a picture of width x height is shrunk to for the use; its own
// size when it needs no shrinking. Never larger than its own size.
PictureSize ShrunkSize(const WantedSize& wanted, int width, int height);

struct FittedPicture {
  int width = 0;   // the picture's own size, as DecodeStillPicture would make it
  int height = 0;
  // At ShrunkSize, scaled by area (ScaleArea's filter) into kBgr24 when
  // that is smaller than the picture; otherwise the picture as
  // DecodeStillPicture makes it.
  Picture picture;
};

// BMP, JPEG, 8-bit and monochrome PCX as DecodeStillPicture takes them,
// made no larger than wanted. The preview draws a BMP or PCX of up to
// kDrawnWhole pixels as it always has (whole, stretched by the system);
// larger ones, every JPEG, and every picture for an icon are shrunk here.
// False, with out cleared, wherever DecodeStillPicture gives false.
bool DecodeFittedPicture(PictureKind kind, const uint8_t* data, size_t size, const WantedSize& wanted,
                         FittedPicture* out);

// A picture decoded whole, scaled by area to `to` in place: into kBgr24,
// or kBgra32 with its alpha when it has one. False when the memory cannot
// be had.
bool ShrinkWhole(Picture* picture, PictureSize to);

// The scaler's BGRA rows (alpha ignored) as out's kBgr24 pixels; out
// already has the size, bgra 4 bytes for each of its pixels.
void BgraToBgr(const PixelBytes& bgra, Picture* out);

// A million pixels: a BMP or PCX up to this size goes to the preview
// whole, as before; the system's stretch of a larger one first turns it
// whole into the display's 32-bit pixels.
constexpr uint64_t kDrawnWhole = uint64_t{1} << 20;

}  // namespace picture
