#include "ui/picture_box.h"

#include <utility>

#include "picture/alpha_over.h"
#include "picture/fitted_picture.h"
#include "picture/icon_directory.h"
#include "picture/placement.h"
#include "picture/program_icon.h"
#include "ui/child_control.h"
#include "ui/gdi_handles.h"
#include "ui/window_class.h"
#include "ui/picture_box_state.h"
#include "ui/quiet_allocation.h"

namespace {

using picture::PictureKind;

constexpr char kPictureBoxClass[] = "TarnovaPictureBox";

// Sets a stretch mode on a DC we were lent (a paint DC, or a test's DC in
// WM_PRINTCLIENT) and puts back its mode and brush origin afterwards.
class StretchModeScope {
 public:
  StretchModeScope(HDC dc, int mode) : dc_(dc), previous_(SetStretchBltMode(dc, mode)) {
    // HALFTONE moves the brush origin; it has to be set again after it.
    SetBrushOrgEx(dc, 0, 0, &origin_);
  }
  ~StretchModeScope() {
    SetBrushOrgEx(dc_, origin_.x, origin_.y, nullptr);
    if (previous_) SetStretchBltMode(dc_, previous_);
  }
  StretchModeScope(const StretchModeScope&) = delete;
  StretchModeScope& operator=(const StretchModeScope&) = delete;

 private:
  HDC dc_;
  int previous_;
  POINT origin_{};
};

// Text and background colour of a lent DC, put back afterwards. A
// monochrome bitmap copied onto colour takes clear bits in the text colour
// and set bits in the background colour.
class MonochromeColours {
 public:
  MonochromeColours(HDC dc, COLORREF clear, COLORREF set)
      : dc_(dc), text_(SetTextColor(dc, clear)), back_(SetBkColor(dc, set)) {}
  ~MonochromeColours() {
    SetTextColor(dc_, text_);
    SetBkColor(dc_, back_);
  }
  MonochromeColours(const MonochromeColours&) = delete;
  MonochromeColours& operator=(const MonochromeColours&) = delete;

 private:
  HDC dc_;
  COLORREF text_;
  COLORREF back_;
};

picture::Placement PlaceInBox(HWND box, int width, int height) {
  RECT client{};
  GetClientRect(box, &client);
  return picture::FitPlacement(width, height, client.right, client.bottom);
}

// Frees whatever the current picture holds; the box then has no picture.
void DiscardPicture(PictureBox& box) {
  switch (box.kind) {
    case PictureKind::kGif:
      DiscardGif(box);
      break;
    case PictureKind::kIcon:
    case PictureKind::kCursor:
    case PictureKind::kProgram:
      box.icon.Reset();
      break;
    default:
      box.pixels.Clear();
      box.placed.bitmap.Reset();
      break;
  }
  box.kind = PictureKind::kNone;
  box.width = 0;
  box.height = 0;
}

// Icons and cursors: the chosen image of the file as an icon of its size.
// A program's or library's first icon group is read as an icon file; the
// program is data here, never loaded.
void LoadIconPicture(PictureBox& box, PictureKind kind) {
  std::vector<uint8_t> fromProgram;
  const uint8_t* data = box.bytes.data();
  size_t size = box.bytes.size();
  if (kind == PictureKind::kProgram) {
    if (!picture::IconFileFromProgram(data, size, &fromProgram)) return;
    data = fromProgram.data();
    size = fromProgram.size();
  }
  RECT client{};
  GetClientRect(box.window, &client);
  picture::IconImage image;
  if (!picture::ChooseIconImage(data, size, client.right, client.bottom, &image)) return;
  HICON icon = CreateIconFromImage(image);
  if (!icon) return;
  box.icon.Reset(icon);
  box.kind = kind;
  box.width = image.width;
  box.height = image.height;
}

// BMP, JPEG and PCX: decoded pixels, kept in the layout GDI takes. A
// picture larger than the box comes already shrunk to its placed size
// (see DecodeFittedPicture), while the box keeps the picture's own size
// for the placement.
void LoadStillPicture(PictureBox& box, PictureKind kind) {
  RECT client{};
  GetClientRect(box.window, &client);
  const picture::WantedSize wanted{picture::WantedSize::Fit::kInBox, int(client.right), int(client.bottom)};
  picture::FittedPicture decoded;
  {
    QuietAllocationFailure tooLargeIsNoPicture;
    if (!picture::DecodeFittedPicture(kind, box.bytes.data(), box.bytes.size(), wanted, &decoded)) return;
  }
  // Transparent parts show the box's background, as an icon's do.
  const COLORREF background = GetSysColor(COLOR_BTNFACE);
  picture::PutOverColour(&decoded.picture, GetRValue(background), GetGValue(background), GetBValue(background));
  const int width = decoded.width, height = decoded.height;
  if (!box.pixels.Assign(std::move(decoded.picture))) return;
  box.kind = kind;
  box.width = width;
  box.height = height;
}

// Makes the current picture from box.bytes; any failure leaves none.
void LoadPicture(PictureBox& box) {
  const PictureKind kind = picture::RecognizePicture(box.bytes.data(), box.bytes.size());
  switch (kind) {
    case PictureKind::kNone:
      return;
    case PictureKind::kIcon:
    case PictureKind::kCursor:
    case PictureKind::kProgram:
      LoadIconPicture(box, kind);
      return;
    case PictureKind::kGif:
      if (LoadGif(box)) box.kind = PictureKind::kGif;
      return;
    case PictureKind::kBmp:
    case PictureKind::kJpeg:
    case PictureKind::kPcx8:
    case PictureKind::kPcxMono:
    case PictureKind::kPng:
      LoadStillPicture(box, kind);
      return;
  }
}

// Icons draw through their own mask, so transparent parts keep the
// background.
void DrawIconPicture(const PictureBox& box, HDC dc) {
  const picture::Placement at = PlaceInBox(box.window, box.width, box.height);
  StretchModeScope mode(dc, PreviewStretchMode());
  DrawIconEx(dc, at.x, at.y, box.icon.get(), at.width, at.height, 0, nullptr, DI_NORMAL);
}

// Stretches the picture into a bitmap of its placed size for dc, as a paint
// would draw it straight into the box: same stretch mode, same monochrome
// colours. Colour pictures are stretched from their rows (a shrunk one is
// already of the placed size, and goes 1:1); a monochrome one through a
// bitmap of its own, which lives only for this.
bool MakePlacedBitmap(PictureBox& box, HDC dc, const picture::Placement& at, int mode, int bits) {
  box.placed.bitmap.Reset();
  GdiObject<HBITMAP> placed(CreateCompatibleBitmap(dc, at.width, at.height));
  if (!placed.get()) return false;
  MemoryDC to(dc);
  if (!to.get()) return false;
  {
    SelectedObject selectedTo(to.get(), placed.get());
    StretchModeScope stretch(to.get(), mode);
    if (!box.pixels.monochrome()) {
      if (!box.pixels.StretchInto(to.get(), 0, 0, at.width, at.height)) return false;
    } else {
      GdiObject<HBITMAP> source(box.pixels.CreateBitmapFor(dc));
      MemoryDC from(dc);
      if (!source.get() || !from.get()) return false;
      SelectedObject selectedFrom(from.get(), source.get());
      // Set bits show white.
      MonochromeColours colours(to.get(), RGB(0, 0, 0), RGB(255, 255, 255));
      if (!StretchBlt(to.get(), 0, 0, at.width, at.height, from.get(), 0, 0, box.pixels.width(),
                      box.pixels.height(), SRCCOPY)) {
        return false;
      }
    }
  }
  box.placed.bitmap.Reset(placed.Release());
  box.placed.x = at.x;
  box.placed.y = at.y;
  box.placed.width = at.width;
  box.placed.height = at.height;
  box.placed.stretch_mode = mode;
  box.placed.bits_per_pixel = bits;
  return true;
}

// Other pictures: the placed bitmap, made at the first paint, copied 1:1.
void DrawPixelPicture(PictureBox& box, HDC dc) {
  const picture::Placement at = PlaceInBox(box.window, box.width, box.height);
  if (at.width <= 0 || at.height <= 0) return;
  const int mode = PreviewStretchMode();
  const int bits = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
  const PictureBox::Placed& placed = box.placed;
  const bool fits = placed.bitmap.get() && placed.x == at.x && placed.y == at.y && placed.width == at.width &&
                    placed.height == at.height && placed.stretch_mode == mode && placed.bits_per_pixel == bits;
  if (!fits && !MakePlacedBitmap(box, dc, at, mode, bits)) return;
  MemoryDC source(dc);
  if (!source.get()) return;
  SelectedObject selected(source.get(), box.placed.bitmap.get());
  BitBlt(dc, at.x, at.y, at.width, at.height, source.get(), 0, 0, SRCCOPY);
}

// Shared by WM_PAINT and WM_PRINTCLIENT, so the box can be rendered into any
// DC.
void PaintContent(PictureBox& box, HDC dc) {
  RECT client{};
  GetClientRect(box.window, &client);
  {
    SelectedObject brush(dc, box.background.get());
    PatBlt(dc, 0, 0, client.right, client.bottom, PATCOPY);
  }
  switch (box.kind) {
    case PictureKind::kNone:
      return;
    case PictureKind::kGif:
      PaintGif(box, dc);
      return;
    case PictureKind::kIcon:
    case PictureKind::kCursor:
    case PictureKind::kProgram:
      DrawIconPicture(box, dc);
      return;
    case PictureKind::kBmp:
    case PictureKind::kJpeg:
    case PictureKind::kPcx8:
    case PictureKind::kPcxMono:
    case PictureKind::kPng:
      DrawPixelPicture(box, dc);
      return;
  }
}

LRESULT CALLBACK PictureBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Our own class: the pointer is ours or null (before WM_NCCREATE).
  PictureBox* box = reinterpret_cast<PictureBox*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_NCCREATE:
      box = new PictureBox;
      box->window = window;
      SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(box));
      break;
    case WM_NCDESTROY:
      SetWindowLongPtrA(window, GWLP_USERDATA, 0);
      if (box) DiscardPicture(*box);
      delete box;
      break;
    case WM_PAINT:
      if (box) {
        PaintScope paint(window);
        if (paint.get()) PaintContent(*box, paint.get());
        return 0;
      }
      break;
    case WM_PRINTCLIENT:
      if (box) PaintContent(*box, reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETFONT:
      if (box) box->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT:
      return box ? reinterpret_cast<LRESULT>(box->font) : 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

// Halftone where the display has the colours for it; on 16 bits or fewer,
// or when the display cannot be asked, plain colour-on-colour.
int PreviewStretchMode() {
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  if (EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode) && mode.dmBitsPerPel > 16) return HALFTONE;
  return COLORONCOLOR;
}

PictureBox* PictureBoxOf(HWND window) {
  char name[sizeof kPictureBoxClass + 1] = {};
  if (!window || !GetClassNameA(window, name, sizeof name) || lstrcmpA(name, kPictureBoxClass) != 0) return nullptr;
  return reinterpret_cast<PictureBox*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

void StretchIntoBox(HWND box, HDC dc, HDC source, int width, int height, int stretchMode) {
  const picture::Placement at = PlaceInBox(box, width, height);
  if (at.width <= 0 || at.height <= 0) return;
  StretchModeScope mode(dc, stretchMode);
  StretchBlt(dc, at.x, at.y, at.width, at.height, source, 0, 0, width, height, SRCCOPY);
}

void SetPicture(HWND window, std::vector<uint8_t>&& bytes) {
  PictureBox* box = PictureBoxOf(window);
  if (!box) return;
  // A running GIF stops before anything of the old picture goes.
  DiscardPicture(*box);
  std::vector<uint8_t>().swap(box->bytes);
  box->bytes = std::move(bytes);
  if (!box->bytes.empty()) LoadPicture(*box);
  InvalidateRect(window, nullptr, FALSE);
}

void SetPicture(HWND window, const uint8_t* data, size_t size) {
  std::vector<uint8_t> copy;
  if (data && size) copy.assign(data, data + size);
  SetPicture(window, std::move(copy));
}

bool RegisterPictureBoxClass(HINSTANCE instance) { return RegisterOwnWindowClass(instance, kPictureBoxClass, PictureBoxProc); }

HWND CreatePictureBox(HWND parent, const ControlDefinition& control, HINSTANCE instance) {
  HWND box = CreateChildControl(parent, control, kPictureBoxClass, instance);
  return box;
}
