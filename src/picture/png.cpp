#include "picture/png.h"

#include <png.h>

namespace picture {

// libpng's simplified interface keeps its setjmp and longjmp inside the
// library and reports errors as a 0 result, so nothing here can be jumped
// over; it frees its own state when a read ends, well or not.
bool DecodePng(const uint8_t* data, size_t size, Picture* out) {
  ClearPicture(out);
  if (data == nullptr || size == 0) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return false;
  // Without gAMA or sRGB chunks libpng would take 16-bit samples as linear
  // light and darken them; other readers and the file's author take them as
  // sRGB.
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  const bool alpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  const PixelFormat format = alpha ? PixelFormat::kBgra32 : PixelFormat::kBgr24;
  // The size is checked (and the memory had) before libpng inflates a byte.
  if (!ResizePicture(out, image.width, image.height, format)) {
    png_image_free(&image);
    return false;
  }
  image.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
  const auto stride = static_cast<png_int_32>(RowBytes(format, image.width));
  if (!png_image_finish_read(&image, nullptr, out->pixels.data(), stride, nullptr)) {
    ClearPicture(out);
    return false;
  }
  return true;
}

}  // namespace picture
