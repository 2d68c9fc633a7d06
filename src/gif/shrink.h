// Shrinking a composed canvas to the size it is shown at, once per frame, so
// that drawing it is a plain copy of a box-sized picture.
#pragma once

#include "gif/gif_compositor.h"

namespace gif {

// Each pixel of to is the average of the part of from that it covers, every
// source pixel weighted by how much of it lies in that part (a box filter
// over fractions of pixels). Same layout on both sides (CanvasView). When
// the sizes are equal it is a copy. Nothing happens when either side is
// empty or to is larger than from in either direction.
void ShrinkCanvas(CanvasView from, CanvasView to);

}  // namespace gif
