#include "picture/png.h"

#include <png.h>

#include <new>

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

bool EncodeBgraPng(const uint8_t* bgra, int width, int height, std::vector<uint8_t>* png) {
  png->clear();
  if (bgra == nullptr || width <= 0 || height <= 0) return false;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  // RGBA, never a palette: Wine shows an icon entry stored as an indexed
  // PNG with red and blue swapped.
  image.format = PNG_FORMAT_BGRA;
  // Quick rather than smallest: at libpng's default effort, compressing the
  // 256 entry took longer than decoding a 24-megapixel JPEG at 1/8, and an
  // icon file is written once and kept.
  image.flags = PNG_IMAGE_FLAG_FAST;
  // Room for the worst case, so one pass of the encoder does.
  png_alloc_size_t bytes = PNG_IMAGE_PNG_SIZE_MAX(image);
  try {
    png->resize(bytes);
  } catch (const std::bad_alloc&) {
    png->clear();
    return false;
  }
  if (!png_image_write_to_memory(&image, png->data(), &bytes, 0, bgra, 0, nullptr) || bytes > png->size()) {
    png->clear();
    return false;
  }
  png->resize(bytes);
  return true;
}

}  // namespace picture
