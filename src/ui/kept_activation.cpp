#include "ui/kept_activation.h"

namespace {

bool CanTakeKeys(HWND window) {
  return window && IsWindow(window) && IsWindowEnabled(window) && IsWindowVisible(window);
}

}  // namespace

KeptActivation::KeptActivation() : active_(GetActiveWindow()), focus_(GetFocus()) {}

KeptActivation::~KeptActivation() {
  if (CanTakeKeys(active_)) {
    // Foreground, not only active: with no foreground window the keys the
    // user types reach no thread at all.
    if (GetForegroundWindow() != active_) SetForegroundWindow(active_);
    if (GetActiveWindow() != active_) SetActiveWindow(active_);
  }
  if (focus_ && focus_ != GetFocus() && IsWindow(focus_) && CanTakeKeys(GetAncestor(focus_, GA_ROOT)))
    SetFocus(focus_);
}
