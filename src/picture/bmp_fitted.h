// BMP pictures made no larger than their use needs, a stored row at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/fitted_picture.h"

namespace picture {

// DecodeBmp's picture made no larger than wanted (see DecodeFittedPicture).
// Plain and palette rows and masked rows without alpha are scaled by area
// straight from the file's rows as stored, bottom-up or top-down: the
// picture is never held whole. Run-length coded rows and rows with alpha
// go through DecodeBmp first (held whole as indexes or with their alpha)
// and are then scaled. The same files are refused as by DecodeBmp.
bool DecodeBmpFitted(const uint8_t* data, size_t size, const WantedSize& wanted, FittedPicture* out);

}  // namespace picture
