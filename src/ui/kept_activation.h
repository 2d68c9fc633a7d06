// Keeps the keyboard with the program's window across a modal box or dialog.
#pragma once

#include <windows.h>

// Notes the active window and the focused control of the calling thread
// when made, and gives both back when it goes. A task-modal box without an
// owner disables the thread's windows while it is up; when it is destroyed
// Wine finds no enabled window to activate and leaves none active, so the
// program no longer takes keys until the user clicks it. Windows usually
// activates the window again itself; giving it back again is harmless there.
//
// Nothing is given back to a window that is gone or disabled by then, and
// the focus only to a control whose window can take keys.
class KeptActivation {
 public:
  KeptActivation();
  ~KeptActivation();
  KeptActivation(const KeptActivation&) = delete;
  KeptActivation& operator=(const KeptActivation&) = delete;

 private:
  HWND active_;
  HWND focus_;
};
