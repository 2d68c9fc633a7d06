// A bare libjpeg-turbo decode, the floor the picture, thumbnail and preview
// benchmarks measure our JPEG paths against: libjpeg's default output, one
// scan line at a time into fresh memory, with the error exit jumping back
// to the caller.
#pragma once

#include <csetjmp>
#include <cstddef>
#include <cstdio>  // jpeglib.h needs FILE

#include <jpeglib.h>

#include "bench_pictures.h"

struct BareJpeg {
  jpeg_decompress_struct info;
  jpeg_error_mgr error;
  jmp_buf jump;
};

[[noreturn]] inline void JumpBack(j_common_ptr info) {
  longjmp(reinterpret_cast<BareJpeg*>(reinterpret_cast<char*>(info) - offsetof(BareJpeg, info))->jump, 1);
}

// The picture at scale 1/denominator (1: whole) into rows; false on a library
// error.
inline bool DecodeBare(BareJpeg* j, const bench::Bytes& file, unsigned denominator, picture::PixelBytes* rows) {
  j->info.err = jpeg_std_error(&j->error);
  j->error.error_exit = JumpBack;
  if (setjmp(j->jump)) {
    jpeg_destroy_decompress(&j->info);
    return false;
  }
  jpeg_create_decompress(&j->info);
  jpeg_mem_src(&j->info, file.data(), static_cast<unsigned long>(file.size()));
  jpeg_read_header(&j->info, TRUE);
  j->info.scale_num = 1;
  j->info.scale_denom = denominator;
  jpeg_start_decompress(&j->info);
  const size_t stride = size_t{j->info.output_width} * j->info.output_components;
  rows->resize(stride * j->info.output_height);
  while (j->info.output_scanline < j->info.output_height) {
    JSAMPROW row = rows->data() + j->info.output_scanline * stride;
    jpeg_read_scanlines(&j->info, &row, 1);
  }
  jpeg_finish_decompress(&j->info);
  jpeg_destroy_decompress(&j->info);
  return true;
}
