// A baseline JPEG decoded at 1/8 of its size, the scale the preview box and
// the icon file take a big photo at, without the general decoder's
// pipeline: at 1/8 a block of the brightness becomes one pixel (its DC
// coefficient) and a block of colour at half resolution becomes 2 x 2
// pixels, so most of the decoder's work is walking the Huffman codes of
// coefficients that are never used. Walking them with one table look-up
// per coefficient makes the whole picture faster than libjpeg-turbo's own
// 1/8 decode, with the same pixels: the inverse transforms, the colour
// conversion and their rounding are libjpeg-turbo's, byte for byte.
//
// Only clean data of the common kinds is taken: one scan with every
// component, 8-bit Huffman coding, grey or YCbCr with the colour at the
// brightness's resolution or a whole-number fraction of it (4:4:4, 4:2:2,
// 4:2:0, 4:4:0, 4:1:1), restart markers where they belong, and the
// end-of-image marker right after the scan. Anything else (or any
// damage) is left to the general decoder, which has its own way of making
// the best of it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace picture {

// A Huffman table as the file defines it: counts[n] codes of n bits
// (counts[0] unused), then their symbols in order.
struct HuffmanDefinition {
  uint8_t counts[17] = {};
  uint8_t symbols[256] = {};
};

struct EighthComponent {
  int h = 1, v = 1;          // sampling factors
  int output_size = 1;       // pixels a block makes on each side at 1/8 (libjpeg's choice)
  uint16_t quant[64] = {};   // quantization table, natural order
  HuffmanDefinition dc, ac;
};

// The picture's first scan as the header reader found it, and the bytes
// from the first byte of its coded data to the end of the file.
struct EighthScan {
  int width = 0, height = 0;
  int components = 0;        // 1 (grey) or 3 (YCbCr, in this order in the scan)
  EighthComponent component[3];
  unsigned restart_interval = 0;  // MCUs between restart markers, 0 for none
  const uint8_t* data = nullptr;
  size_t size = 0;
};

// Receives each row of the result, top to bottom: ceil(width / 8) pixels
// of blue, green, red and 255.
using EighthRowSink = void (*)(void* context, const uint8_t* bgrx);

// Decodes scan to its rows of ceil(height / 8) and hands each to sink as
// it is made. False when the scan is not one this decoder takes or its
// data is not clean; some rows may have been handed over by then, and the
// caller starts again with the general decoder.
bool DecodeJpegEighth(const EighthScan& scan, EighthRowSink sink, void* context);

}  // namespace picture
