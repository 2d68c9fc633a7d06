// What DecodeJpegEighth needs of a JPEG, taken from libjpeg's reading of
// its header.
#pragma once

#include "picture/jpeg_eighth.h"

struct jpeg_decompress_struct;

namespace picture {

// info has read the header up to the first scan (jpeg_read_header) and
// calculated its output for scale 1/8 and blue, green, red and a filler
// byte (JCS_EXT_BGRX); its source is the whole file in memory. False when
// the picture is not one DecodeJpegEighth takes or libjpeg would decode
// differently: progressive or arithmetic coding, more than 8 bits, a first
// scan without every component or not in their order, colour that is not
// YCbCr, tables not defined yet, any other output.
bool DescribeEighthScan(const jpeg_decompress_struct& info, EighthScan* scan);

}  // namespace picture
