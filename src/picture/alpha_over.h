// Pictures with alpha laid over a plain colour, for surfaces that draw
// opaque pixels only.
#pragma once

#include <cstdint>

#include "picture/picture.h"

namespace picture {

// A kBgra32 picture becomes the kBgr24 picture of its pixels over the
// colour (straight alpha, rounded); its rows are rewritten in place and the
// spare memory kept. Pictures of other formats are left as they are.
void PutOverColour(Picture* picture, uint8_t red, uint8_t green, uint8_t blue);

}  // namespace picture
