// Our 1/8 JPEG decoder against libjpeg-turbo's own decode at that scale:
// whatever the bytes, it ends cleanly, and a picture it claims is the
// library's to the byte.
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "picture/jpeg_eighth.h"
#include "picture/jpeg_eighth_scan.h"

namespace {

struct Trap {
  jpeg_error_mgr manager;
  jmp_buf jump;
};

[[noreturn]] void Jump(j_common_ptr info) { longjmp(reinterpret_cast<Trap*>(info->err)->jump, 1); }
void Quiet(j_common_ptr, int) {}

// Plain C data only between setjmp and the library's calls.
struct Job {
  jpeg_decompress_struct info;
  Trap trap;
};

// Pictures whose output at 1/8 is bigger are not compared (the library
// would take long to fill them with grey from a few bytes).
constexpr uint64_t kMaxOutputPixels = 1 << 20;

bool ReadHeader(Job* j, const uint8_t* data, size_t size) {
  if (setjmp(j->trap.jump)) return false;
  jpeg_create_decompress(&j->info);
  jpeg_mem_src(&j->info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&j->info, TRUE) != JPEG_HEADER_OK) return false;
  j->info.scale_num = 1;
  j->info.scale_denom = 8;
  j->info.out_color_space = JCS_EXT_BGRX;
  jpeg_calc_output_dimensions(&j->info);
  return uint64_t{j->info.output_width} * j->info.output_height <= kMaxOutputPixels;
}

bool LibraryRows(Job* j, uint8_t* rows) {
  if (setjmp(j->trap.jump)) return false;
  jpeg_start_decompress(&j->info);
  const size_t stride = size_t{j->info.output_width} * 4;
  while (j->info.output_scanline < j->info.output_height) {
    JSAMPROW row = rows + j->info.output_scanline * stride;
    if (jpeg_read_scanlines(&j->info, &row, 1) != 1) return false;
  }
  jpeg_finish_decompress(&j->info);
  return true;
}

struct Collected {
  size_t stride;
  std::vector<uint8_t> rows;
};

void Collect(void* context, const uint8_t* row) {
  auto* c = static_cast<Collected*>(context);
  c->rows.insert(c->rows.end(), row, row + c->stride);
}

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Job ours{};
  ours.info.err = jpeg_std_error(&ours.trap.manager);
  ours.trap.manager.error_exit = Jump;
  ours.trap.manager.emit_message = Quiet;
  picture::EighthScan scan;
  Collected collected{};
  bool taken = false;
  if (ReadHeader(&ours, data, size) && picture::DescribeEighthScan(ours.info, &scan)) {
    collected.stride = size_t{ours.info.output_width} * 4;
    taken = picture::DecodeJpegEighth(scan, Collect, &collected);
  }
  const size_t height = ours.info.output_height;
  jpeg_destroy_decompress(&ours.info);
  if (!taken) return 0;
  Require(collected.rows.size() == collected.stride * height);

  Job theirs{};
  theirs.info.err = jpeg_std_error(&theirs.trap.manager);
  theirs.trap.manager.error_exit = Jump;
  theirs.trap.manager.emit_message = Quiet;
  std::vector<uint8_t> rows(collected.rows.size());
  const bool decoded = ReadHeader(&theirs, data, size) && LibraryRows(&theirs, rows.data());
  jpeg_destroy_decompress(&theirs.info);
  // A file we take, the library takes too, and makes the same.
  Require(decoded);
  Require(std::memcmp(rows.data(), collected.rows.data(), rows.size()) == 0);
  return 0;
}
