#include "picture/jpeg.h"

#include <climits>
#include <new>
#include <csetjmp>
// jpeglib.h expects size_t and FILE to be declared before it.
#include <cstdio>

#include <jpeglib.h>

#include "picture/area_scale.h"
#include "picture/jpeg_eighth.h"
#include "picture/jpeg_eighth_scan.h"

namespace picture {

namespace {

constexpr JDIMENSION kMaxSide = 65500;
// A damaged progressive file can hold thousands of tiny scans, each of which
// makes libjpeg walk the whole picture; real files have a dozen or so.
constexpr int kMaxScans = 1000;

// Every 8 x 8 block of every component is coded with at least one Huffman
// code of one bit or more (its DC difference), so data holding fewer bits
// than the picture has blocks cannot be a whole picture; libjpeg would still
// make one, grey where the data is missing, at the full claimed size.
// Arithmetic coding can go below one bit per block, but only for a picture
// almost without content: such a picture is refused as well.
constexpr uint64_t kMaxBlocksPerDataByte = 8;

// libjpeg hands the error manager back to error_exit; the jump target sits
// right behind it.
struct ErrorTrap {
  jpeg_error_mgr manager;
  jmp_buf jump;
};

// All state of one decoding, plain C data only: longjmp skips destructors,
// so nothing between a setjmp and libjpeg's calls may need one.
struct JpegJob {
  jpeg_decompress_struct info;
  ErrorTrap trap;
  jpeg_progress_mgr progress;
};

[[noreturn]] void JumpToTrap(j_common_ptr info) {
  longjmp(reinterpret_cast<ErrorTrap*>(info->err)->jump, 1);
}

void IgnoreMessage(j_common_ptr, int) {}

void LimitScans(j_common_ptr info) {
  if (info->is_decompressor &&
      reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) {
    JumpToTrap(info);
  }
}

// Owns a JpegJob; the decompressor (if created) is destroyed on every path.
class JpegDecoder {
 public:
  JpegDecoder() : job_() {
    job_.info.err = jpeg_std_error(&job_.trap.manager);
    job_.trap.manager.error_exit = JumpToTrap;
    job_.trap.manager.emit_message = IgnoreMessage;
    job_.progress.progress_monitor = LimitScans;
  }
  ~JpegDecoder() {
    // Safe on a zeroed or half-created decompressor: it only frees what the
    // memory manager holds.
    jpeg_destroy_decompress(&job_.info);
  }
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  JpegJob* job() { return &job_; }

 private:
  JpegJob job_;
};

bool IsCmyk(const jpeg_decompress_struct& info) {
  return info.out_color_space == JCS_CMYK && info.output_components == 4;
}

// Creates the decompressor and reads the header up to the output size.
bool ReadHeader(JpegJob* job, const uint8_t* data, size_t size) {
  jpeg_decompress_struct* info = &job->info;
  if (setjmp(job->trap.jump)) return false;
  jpeg_create_decompress(info);
  info->progress = &job->progress;
  jpeg_mem_src(info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return false;
  jpeg_calc_output_dimensions(info);
  return true;
}

// After ReadHeader: the data left after the first scan's header must be able
// to code every block (see kMaxBlocksPerDataByte). Checked before anything
// the size of the picture is allocated, by us or by libjpeg.
bool DataCanCodeBlocks(const jpeg_decompress_struct& info) {
  uint64_t blocks = 0;
  for (int c = 0; c < info.num_components; ++c) {
    const jpeg_component_info& component = info.comp_info[c];
    blocks += uint64_t{component.width_in_blocks} * component.height_in_blocks;
  }
  return blocks <= uint64_t{info.src->bytes_in_buffer} * kMaxBlocksPerDataByte;
}

uint8_t Ink(unsigned a, unsigned b) {
  return static_cast<uint8_t>((a * b + 127) / 255);
}

// One scan line into blue, green, red.
void ConvertLine(const jpeg_decompress_struct& info, const JSAMPLE* src, uint8_t* dst) {
  const JDIMENSION width = info.output_width;
  if (info.output_components == 3) {
    for (JDIMENSION x = 0; x < width; ++x, src += 3, dst += 3) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
    }
  } else if (info.output_components == 1) {
    for (JDIMENSION x = 0; x < width; ++x, ++src, dst += 3) dst[0] = dst[1] = dst[2] = src[0];
  } else {
    const bool inverted = info.saw_Adobe_marker;
    for (JDIMENSION x = 0; x < width; ++x, src += 4, dst += 3) {
      unsigned c = src[0], m = src[1], y = src[2], k = src[3];
      if (!inverted) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
      dst[0] = Ink(y, k);
      dst[1] = Ink(m, k);
      dst[2] = Ink(c, k);
    }
  }
}

// Colour and grey output comes from the library as blue, green, red
// itself, straight into the picture's rows: the same samples as its
// default red, green, blue order, without a line buffer and a copy.
// CMYK is converted by us, a line at a time.
bool LibraryMakesBgr(const jpeg_decompress_struct& info) {
#ifdef JCS_EXTENSIONS
  return info.out_color_space == JCS_RGB || info.out_color_space == JCS_GRAYSCALE;
#else
  (void)info;
  return false;
#endif
}

// Decodes all scan lines into pixels, which holds output width x height
// blue, green, red triples.
bool ReadLines(JpegJob* job, uint8_t* pixels) {
  jpeg_decompress_struct* info = &job->info;
  if (setjmp(job->trap.jump)) return false;
  const JDIMENSION width = info->output_width, height = info->output_height;
  const bool direct = LibraryMakesBgr(*info);
#ifdef JCS_EXTENSIONS
  if (direct) info->out_color_space = JCS_EXT_BGR;
#endif
  if (!jpeg_start_decompress(info)) return false;
  if (info->output_width != width || info->output_height != height) return false;
  const size_t row_bytes = size_t{width} * 3;
  if (direct) {
    if (info->output_components != 3) return false;
    while (info->output_scanline < height) {
      JSAMPROW row = pixels + info->output_scanline * row_bytes;
      if (jpeg_read_scanlines(info, &row, 1) != 1) return false;
    }
  } else {
    JSAMPARRAY line = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                                 width * info->output_components, 1);
    while (info->output_scanline < height) {
      const JDIMENSION row = info->output_scanline;
      if (jpeg_read_scanlines(info, line, 1) != 1) return false;
      ConvertLine(*info, line[0], pixels + row * row_bytes);
    }
  }
  jpeg_finish_decompress(info);
  return true;
}

// Rows read from the library in one call when decoding at a reduced
// scale: as many as it makes from one row of blocks at 1/8 and more, so
// each call hands over all it has.
constexpr int kBatchRows = 16;

// The reduced decode has at least this many pixels for each of the
// result's on both sides (or is the whole picture). At a reduced scale the
// library makes each of its pixels from the frequencies of a block, not
// as the mean of the pixels it covers, and the area filter can only weigh
// whole pixels of it: with one of them per result pixel, photo-like
// pictures came out up to 20 levels away from the whole picture scaled;
// with two, within a few.
constexpr unsigned kDecodedPerResultPixel = 2;

// Sets the smallest scale M/8 whose output covers wanted times
// kDecodedPerResultPixel on both sides, else 1/1. Libraries without M/8
// scaling round M/8 to what they have (at most 1/1), and the check is on
// the output size they report.
bool ChooseScale(JpegJob* job, int wanted_width, int wanted_height) {
  jpeg_decompress_struct* info = &job->info;
  if (setjmp(job->trap.jump)) return false;
  const uint64_t need_width = uint64_t(wanted_width) * kDecodedPerResultPixel;
  const uint64_t need_height = uint64_t(wanted_height) * kDecodedPerResultPixel;
  for (unsigned m = 1; m <= 8; ++m) {
    info->scale_num = m;
    info->scale_denom = 8;
    jpeg_calc_output_dimensions(info);
    if (info->output_width >= need_width && info->output_height >= need_height) return true;
  }
  return true;  // 8/8: the whole picture
}

// Where the reduced output's pixels lie in the picture: each covers 8 /
// M of its pixels at scale M/8, the last one less when the side is not a
// multiple of that (see AreaScaler::Extent; units of 1/M pixel).
void ScaledExtents(const jpeg_decompress_struct& info, AreaScaler::Extent* across, AreaScaler::Extent* down) {
#if JPEG_LIB_VERSION >= 70
  const uint64_t m_across = unsigned(info.min_DCT_h_scaled_size), m_down = unsigned(info.min_DCT_v_scaled_size);
#else
  const uint64_t m_across = unsigned(info.min_DCT_scaled_size), m_down = m_across;
#endif
  *across = AreaScaler::Extent{DCTSIZE, uint64_t{info.image_width} * m_across};
  *down = AreaScaler::Extent{DCTSIZE, uint64_t{info.image_height} * m_down};
}

// The output colour space for decoding at a reduced scale: the library's
// own blue, green, red and a filler byte where it can (kBgrx), else
// what ConvertLine makes of its default output (kBgr).
AreaScaler::Pixels ScaledPixels(jpeg_decompress_struct* info) {
#ifdef JCS_EXTENSIONS
  if (LibraryMakesBgr(*info)) {
    info->out_color_space = JCS_EXT_BGRX;
    return AreaScaler::Pixels::kBgrx;
  }
#endif
  (void)info;
  return AreaScaler::Pixels::kBgr;
}

// Decodes all scan lines at the scale ChooseScale set, kBatchRows at a
// time into the library's own memory, and hands each row to scaler, which
// was started for the output size and pixels. Nothing here has a
// destructor: longjmp may leave at any call into the library.
bool ReadScaledLines(JpegJob* job, AreaScaler::Pixels pixels, AreaScaler* scaler) {
  jpeg_decompress_struct* info = &job->info;
  if (setjmp(job->trap.jump)) return false;
  const JDIMENSION width = info->output_width, height = info->output_height;
  if (!jpeg_start_decompress(info)) return false;
  if (info->output_width != width || info->output_height != height) return false;
  const j_common_ptr common = reinterpret_cast<j_common_ptr>(info);
  const bool direct = pixels == AreaScaler::Pixels::kBgrx;
  if (direct && info->output_components != 4) return false;
  JSAMPARRAY rows = (*info->mem->alloc_sarray)(common, JPOOL_IMAGE, width * info->output_components, kBatchRows);
  JSAMPARRAY bgr = direct ? nullptr : (*info->mem->alloc_sarray)(common, JPOOL_IMAGE, width * 3, 1);
  while (info->output_scanline < height) {
    const JDIMENSION got = jpeg_read_scanlines(info, rows, kBatchRows);
    if (got == 0) return false;
    for (JDIMENSION i = 0; i < got; ++i) {
      if (direct) {
        scaler->AddRow(rows[i]);
      } else {
        ConvertLine(*info, rows[i], bgr[0]);
        scaler->AddRow(bgr[0]);
      }
    }
  }
  jpeg_finish_decompress(info);
  return true;
}

void AddRowToScaler(void* scaler, const uint8_t* bgrx) { static_cast<AreaScaler*>(scaler)->AddRow(bgrx); }

// At 1/8 a clean baseline file goes through our own decoder of that scale
// (the same pixels, faster); anything it does not take, the library
// decodes from the start.
bool DecodedAtEighth(const jpeg_decompress_struct& info, AreaScaler::Pixels pixels, AreaScaler* scaler) {
  if (pixels != AreaScaler::Pixels::kBgrx) return false;
  EighthScan scan;
  return DescribeEighthScan(info, &scan) && DecodeJpegEighth(scan, AddRowToScaler, scaler);
}

// The header's checks shared by both decodings, on the output size at
// full scale: what DecodeJpeg refuses, DecodeJpegFitted refuses too.
bool Acceptable(const jpeg_decompress_struct& info) {
  if (info.output_width > kMaxSide || info.output_height > kMaxSide) return false;
  if (info.output_components != 1 && info.output_components != 3 && !IsCmyk(info)) return false;
  if (uint64_t{info.output_width} * info.output_height > kMaxPicturePixels) return false;
  return DataCanCodeBlocks(info);
}

}  // namespace

bool DecodeJpegFitted(const uint8_t* data, size_t size, const WantedSize& wanted, FittedPicture* out) {
  ClearPicture(&out->picture);
  out->width = out->height = 0;
  if (data == nullptr || size == 0 || size > ULONG_MAX) return false;
  JpegDecoder decoder;
  JpegJob* job = decoder.job();
  if (!ReadHeader(job, data, size)) return false;
  jpeg_decompress_struct& info = job->info;
  if (!Acceptable(info)) return false;
  const int width = static_cast<int>(info.output_width), height = static_cast<int>(info.output_height);
  const PictureSize shrunk = ShrunkSize(wanted, width, height);
  if (shrunk == PictureSize{width, height}) {
    if (!ResizePicture(&out->picture, width, height, PixelFormat::kBgr24)) return false;
    if (!ReadLines(job, out->picture.pixels.data())) {
      ClearPicture(&out->picture);
      return false;
    }
  } else {
    if (!ChooseScale(job, shrunk.width, shrunk.height)) return false;
    const AreaScaler::Pixels pixels = ScaledPixels(&info);
    PixelBytes bgra;
    AreaScaler scaler;
    try {
      bgra.resize(size_t(shrunk.width) * size_t(shrunk.height) * 4);
    } catch (const std::bad_alloc&) {
      return false;
    }
    AreaScaler::Extent across, down;
    ScaledExtents(info, &across, &down);
    const auto start = [&] {
      return scaler.Start(static_cast<int>(info.output_width), static_cast<int>(info.output_height), across, down,
                          pixels, false, shrunk.width, shrunk.height, bgra.data(), size_t(shrunk.width) * 4);
    };
    if (!start()) return false;
    if (!DecodedAtEighth(info, pixels, &scaler)) {
      // Rows our decoder handed over before it gave up are started again.
      if (!start() || !ReadScaledLines(job, pixels, &scaler)) return false;
    }
    if (!ResizePicture(&out->picture, shrunk.width, shrunk.height, PixelFormat::kBgr24)) return false;
    BgraToBgr(bgra, &out->picture);
  }
  out->width = width;
  out->height = height;
  return true;
}

bool DecodeJpeg(const uint8_t* data, size_t size, Picture* out) {
  ClearPicture(out);
  if (data == nullptr || size == 0 || size > ULONG_MAX) return false;
  JpegDecoder decoder;
  JpegJob* job = decoder.job();
  if (!ReadHeader(job, data, size)) return false;

  const jpeg_decompress_struct& info = job->info;
  if (info.output_width > kMaxSide || info.output_height > kMaxSide) return false;
  if (info.output_components != 1 && info.output_components != 3 && !IsCmyk(info)) return false;
  if (!DataCanCodeBlocks(info)) return false;
  // ResizePicture also holds the size to kMaxPicturePixels.
  if (!ResizePicture(out, info.output_width, info.output_height, PixelFormat::kBgr24)) return false;
  if (!ReadLines(job, out->pixels.data())) {
    ClearPicture(out);
    return false;
  }
  return true;
}

}  // namespace picture
