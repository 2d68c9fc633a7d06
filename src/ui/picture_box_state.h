// The preview box's state and the seam where the GIF player plugs in. The box
// itself (picture_box.cpp) owns the window, the background, its copy of the
// picture bytes and the still pictures; a GIF is loaded, painted and
// discarded by the player's three operations below, which keep their own
// record behind `gif`.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "picture/recognize.h"
#include "ui/gdi_handles.h"
#include "ui/picture_bitmap.h"

struct GifState;  // the GIF player's record; defined by the player

// One per box window; lives from WM_NCCREATE to WM_NCDESTROY.
struct PictureBox {
  HWND window = nullptr;
  HFONT font = nullptr;  // not owned: the stock font
  GdiObject<HBRUSH> background{CreateSolidBrush(GetSysColor(COLOR_BTNFACE))};

  // The box's own copy of the bytes last handed to SetPicture.
  std::vector<uint8_t> bytes;

  // The current picture: kNone while there is none. Exactly the member of
  // its kind holds something.
  picture::PictureKind kind = picture::PictureKind::kNone;
  int width = 0;   // the picture's own size in pixels, which the placement takes
  int height = 0;
  IconHandle icon;          // kIcon, kCursor, kProgram
  PictureBitmap pixels;     // kBmp, kJpeg, kPcx8, kPcxMono; shrunk to the placed size when larger
  // What the fit placement draws of pixels, made by the first paint after
  // the picture changed: later paints copy it as it is, whatever the
  // picture's size. Made again when the placement, the stretch mode or the
  // colour depth of the paint's DC is not what it was made for.
  struct Placed {
    GdiObject<HBITMAP> bitmap;
    int x = 0, y = 0, width = 0, height = 0;
    int stretch_mode = 0;
    int bits_per_pixel = 0;
  } placed;
  GifState* gif = nullptr;  // kGif: made by LoadGif, freed by DiscardGif
};

// The state of a box window; null for any other window.
PictureBox* PictureBoxOf(HWND window);

// The GIF player's operations (gif_player.cpp), on the GUI thread.
//
// LoadGif: box.bytes starts with a GIF signature and the previous picture
// is gone. On true the box shows a GIF: the player has set box.gif, and
// box.width and box.height to the logical screen size. On false it leaves
// nothing behind (box.gif stays null) and the box shows no picture.
bool LoadGif(PictureBox& box);
// Paints the GIF into dc after the box has filled its background.
void PaintGif(PictureBox& box, HDC dc);
// Stops a running animation, waits for it, frees box.gif and sets it null.
void DiscardGif(PictureBox& box);

// The preview's stretch mode: HALFTONE when the display has more than 16
// bits per pixel, COLORONCOLOR otherwise or when it cannot be asked. Asking
// costs a good part of a millisecond under Wine; the GIF worker asks once.
int PreviewStretchMode();

// For the box and the GIF player alike: copies the whole width x height of
// source into the box's fit placement on dc, stretched with the given
// stretch mode (by default the preview's, asked now). dc's stretch mode and
// brush origin are left as they were. Safe on any thread.
void StretchIntoBox(HWND box, HDC dc, HDC source, int width, int height, int mode = PreviewStretchMode());
