/*
 * Checks that libjpeg, having read the header and worked out its output, is set up for a baseline
 * Huffman-coded 8-bit grey or YCbCr picture at scale 1/8 with BGRX output, and whose first scan
 * holds every component in frame order. It then copies into an EighthScan what a separate decoder
 * needs: the size, the restart interval, each component's sampling, output size, quantisation and
 * Huffman tables, and the source's unread bytes. The helpers hide how libjpeg versions name the
 * scaled block size and copy libjpeg's Huffman tables.
 */
#include "picture/jpeg_eighth_scan.h"

#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace picture {

namespace {

#if JPEG_LIB_VERSION >= 70
// A non-square scaled block gives 0 rather than either of its two sizes.
int ScaledSize(const jpeg_component_info& c) { return c.DCT_h_scaled_size == c.DCT_v_scaled_size ? c.DCT_h_scaled_size : 0; }
// 0 for a non-square minimum makes DescribeEighthScan's check for 1 refuse the picture.
int MinScaledSize(const jpeg_decompress_struct& info) {
  return info.min_DCT_h_scaled_size == info.min_DCT_v_scaled_size ? info.min_DCT_h_scaled_size : 0;
}
#else
int ScaledSize(const jpeg_component_info& c) { return c.DCT_scaled_size; }
int MinScaledSize(const jpeg_decompress_struct& info) { return info.min_DCT_scaled_size; }
#endif

// False for a table slot that has not been defined yet. The static_assert makes any size mismatch
// with libjpeg's arrays a build error rather than a short or overrunning copy.
bool CopyTable(const JHUFF_TBL* table, HuffmanDefinition* codes) {
  if (table == nullptr) return false;
  static_assert(sizeof codes->counts == sizeof table->bits && sizeof codes->symbols == sizeof table->huffval,
                "a Huffman table as libjpeg keeps it");
  std::memcpy(codes->counts, table->bits, sizeof codes->counts);
  std::memcpy(codes->symbols, table->huffval, sizeof codes->symbols);
  return true;
}

}  // namespace

bool DescribeEighthScan(const jpeg_decompress_struct& info, EighthScan* scan) {
#ifndef JCS_EXTENSIONS
  (void)info;
  (void)scan;
  return false;
#else
  if (info.progressive_mode || info.arith_code || info.data_precision != 8 || info.CCIR601_sampling) return false;
  if (MinScaledSize(info) != 1 || info.out_color_space != JCS_EXT_BGRX || info.src == nullptr) return false;
  if (info.num_components == 3) {
    if (info.jpeg_color_space != JCS_YCbCr) return false;
  } else if (info.num_components != 1 || info.jpeg_color_space != JCS_GRAYSCALE) {
    return false;
  }
  // Only a sequential first scan is accepted: it must cover coefficients 0 to 63 with no
  // successive approximation.
  if (info.comps_in_scan != info.num_components || info.Ss != 0 || info.Se != DCTSIZE2 - 1 || info.Ah != 0 ||
      info.Al != 0) {
    return false;
  }
  scan->width = static_cast<int>(info.image_width);
  scan->height = static_cast<int>(info.image_height);
  scan->components = info.num_components;
  scan->restart_interval = info.restart_interval;
  for (int i = 0; i < info.num_components; ++i) {
    const jpeg_component_info& c = info.comp_info[i];
    // Each component must sit in the scan at the same position it has in the frame.
    if (info.cur_comp_info[i] != &c) return false;
    EighthComponent& out = scan->component[i];
    out.h = c.h_samp_factor;
    out.v = c.v_samp_factor;
    out.output_size = ScaledSize(c);
    const int q = c.quant_tbl_no, dc = c.dc_tbl_no, ac = c.ac_tbl_no;
    if (q < 0 || q >= NUM_QUANT_TBLS || info.quant_tbl_ptrs[q] == nullptr) return false;
    std::memcpy(out.quant, info.quant_tbl_ptrs[q]->quantval, sizeof out.quant);
    if (dc < 0 || dc >= NUM_HUFF_TBLS || ac < 0 || ac >= NUM_HUFF_TBLS) return false;
    if (!CopyTable(info.dc_huff_tbl_ptrs[dc], &out.dc) || !CopyTable(info.ac_huff_tbl_ptrs[ac], &out.ac)) return false;
  }
  // A grey picture's one component is decoded block by block whatever its
  // sampling factors say.
  if (info.num_components == 1) scan->component[0].h = scan->component[0].v = 1;
  // The scan data is whatever the source has not yet handed to libjpeg. A marker that has been
  // read but not handled also refuses the picture.
  scan->data = info.src->next_input_byte;
  scan->size = info.src->bytes_in_buffer;
  return scan->data != nullptr && info.unread_marker == 0;
#endif
}

}  // namespace picture
