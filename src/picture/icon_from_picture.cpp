#include "picture/icon_from_picture.h"

#include <new>

#include "gif/gif_compositor.h"
#include "gif/gif_reader.h"
#include "picture/bgra_picture.h"
#include "picture/fitted_picture.h"
#include "picture/icon_writer.h"
#include "picture/program_icon.h"
#include "picture/recognize.h"

namespace picture {

namespace {


const uint8_t* DecodedRow(const void* context, int y, uint8_t* scratch) {
  PictureRowToBgra(*static_cast<const Picture*>(context), y, scratch);
  return scratch;
}

const uint8_t* CanvasRow(const void* context, int y, uint8_t*) {
  const BgraPicture& canvas = *static_cast<const BgraPicture*>(context);
  return canvas.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(canvas.width) * kBgraBytes;
}

// The compositor writes the fourth byte of every pixel it draws as 0 and
// leaves the others as they were: a canvas whose fourth bytes start at FF
// tells drawn pixels from the rest, which then become alpha 255 and 0.
bool ComposeFirstGifImage(const uint8_t* data, size_t size, BgraPicture* canvas) {
  gif::GifReader reader;
  if (!gif::OpenGif(data, size, &reader)) return false;
  if (gif::CanvasByteCount(reader.header.screen_width, reader.header.screen_height) == 0) return false;
  if (!AllocateBgraPicture(canvas, reader.header.screen_width, reader.header.screen_height)) return false;
  uint8_t* bits = canvas->pixels.data();
  const size_t bytes = canvas->pixels.size();
  for (size_t i = 3; i < bytes; i += kBgraBytes) bits[i] = 0xFF;
  gif::Compositor compositor;
  gif::StartCompositor(&compositor);
  const gif::CanvasView view{bits, canvas->width, canvas->height};
  if (!gif::ComposeNextFrame(reader, compositor, view).has_image) return false;
  for (size_t i = 3; i < bytes; i += kBgraBytes) bits[i] ^= 0xFF;
  canvas->opaque = false;
  return true;
}

IconMaking Make(const uint8_t* data, size_t size, std::vector<uint8_t>* ico) {
  const PictureKind kind = RecognizePicture(data, size);
  switch (kind) {
    case PictureKind::kNone:
      return IconMaking::kNoPicture;
    case PictureKind::kIcon:
    case PictureKind::kCursor:
      return IconMaking::kAlreadyIcon;
    case PictureKind::kProgram:
      return IconFileFromProgram(data, size, ico) ? IconMaking::kProgramIcon : IconMaking::kNoPicture;
    case PictureKind::kGif: {
      BgraPicture canvas;
      if (!ComposeFirstGifImage(data, size, &canvas)) return IconMaking::kNoPicture;
      const BgraRows rows{canvas.width, canvas.height, false, CanvasRow, &canvas};
      return WriteIconFile(rows, ico) ? IconMaking::kMade : IconMaking::kNoPicture;
    }
    case PictureKind::kBmp:
    case PictureKind::kJpeg:
    case PictureKind::kPcx8:
    case PictureKind::kPcxMono:
    case PictureKind::kPng:
      break;
  }
  // Made no larger than the icon's largest entry as it is decoded: a photo
  // of millions of pixels never exists whole here.
  FittedPicture fitted;
  const WantedSize wanted{WantedSize::Fit::kInSquare, kIconSizes[kIconSizeCount - 1], kIconSizes[kIconSizeCount - 1]};
  if (!DecodeFittedPicture(kind, data, size, wanted, &fitted)) return IconMaking::kNoPicture;
  const Picture& decoded = fitted.picture;
  const bool opaque = decoded.format != PixelFormat::kBgra32;
  const BgraRows rows{decoded.width, decoded.height, opaque, DecodedRow, &decoded};
  return WriteIconFile(rows, ico) ? IconMaking::kMade : IconMaking::kNoPicture;
}

}  // namespace

IconMaking MakeIconFromPicture(const uint8_t* data, size_t size, std::vector<uint8_t>* ico) {
  ico->clear();
  IconMaking result = IconMaking::kNoPicture;
  try {
    result = Make(data, size, ico);
  } catch (const std::bad_alloc&) {
    result = IconMaking::kNoPicture;
  }
  if (result != IconMaking::kMade) ico->clear();  // a program's icons are named, not copied
  return result;
}

}  // namespace picture
