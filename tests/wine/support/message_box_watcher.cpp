/*
 * Answers a dialog from a second thread while the test's own thread runs the action that raises
 * it. The watcher polls the top-level windows every 20 ms for a visible dialog with the caption.
 * When it finds one, it records the owner, buttons, text and icon into the DismissedBox, presses
 * the requested button and sets the pressed flag. It stops at its timeout, or once the action has
 * returned with no box up. PumpDismissingBox pumps the main window's messages only until that flag
 * is set, so a modal box raised by the pumped input can close.
 */
#include "support/message_box_watcher.h"

#include <atomic>
#include <thread>

#include "support/ui_driver.h"

namespace {

struct FindRequest {
  const char* title;
  const char* className;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM param) {
  auto* request = reinterpret_cast<FindRequest*>(param);
  // Hidden windows are skipped, so a dialog that exists but is not shown is never pressed.
  if (!IsWindowVisible(window)) return TRUE;
  char title[512] = {};
  GetWindowTextA(window, title, sizeof title);
  if (lstrcmpA(title, request->title) != 0) return TRUE;
  if (request->className) {
    char cls[256] = {};
    GetClassNameA(window, cls, sizeof cls);
    if (lstrcmpA(cls, request->className) != 0) return TRUE;
  }
  request->found = window;
  // Returning FALSE stops the enumeration at the first match.
  return FALSE;
}

// The message box puts its text in a static control; the icon is a static
// with SS_ICON.
void ReadBox(HWND box, DismissedBox* out) {
  out->seen = true;
  out->owner = GetWindow(box, GW_OWNER);
  // With Yes, No and OK all present, yesNo stays false.
  out->yesNo = GetDlgItem(box, IDYES) && GetDlgItem(box, IDNO) && !GetDlgItem(box, IDOK);
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    char cls[64] = {};
    GetClassNameA(child, cls, sizeof cls);
    if (lstrcmpiA(cls, "Static") != 0) continue;
    LONG style = GetWindowLongA(child, GWL_STYLE);
    if ((style & SS_TYPEMASK) == SS_ICON) {
      // The icon counts only when the control is shown and really holds an icon handle.
      if (IsWindowVisible(child) && SendMessageA(child, STM_GETICON, 0, 0)) out->hasIcon = true;
    } else if (GetWindowTextLengthA(child) > 0) {
      char text[1024] = {};
      GetWindowTextA(child, text, sizeof text);
      // When several text statics exist, the last one in child order wins.
      out->text = text;
    }
  }
}

}  // namespace

HWND FindTopLevelWindow(const char* title, const char* className) {
  FindRequest request{title, className, nullptr};
  EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&request));
  return request.found;
}

namespace {

// Runs action while a watcher presses button in the box with this caption,
// telling the action through pressed when the box was pressed.
DismissedBox WatchWhile(const char* caption, int button, const std::function<void()>& action, DWORD timeoutMs,
                        std::atomic<bool>* pressed) {
  DismissedBox result;
  std::atomic<bool> actionDone{false};
  // The lambda captures result and actionDone by reference; join below keeps them alive until the
  // thread ends.
  std::thread watcher([&] {
    DWORD start = GetTickCount();
    // Unsigned subtraction keeps the elapsed time right across a tick-count wrap.
    while (GetTickCount() - start < timeoutMs) {
      HWND box = FindTopLevelWindow(caption, "#32770");
      if (box) {
        ReadBox(box, &result);
        HWND control = GetDlgItem(box, button);
        // A click on the button: its own BM_CLICK, as the mouse would.
        if (control) SendMessageA(control, BM_CLICK, 0, 0);
        else PostMessageA(box, WM_COMMAND, button, 0);
        *pressed = true;
        return;
      }
      // This check comes after the search, so a box already up when the action returns is still
      // pressed.
      if (actionDone) return;
      Sleep(20);
    }
  });
  action();
  actionDone = true;
  watcher.join();
  return result;
}

}  // namespace

DismissedBox RunDismissingBox(const char* caption, const std::function<void()>& action, DWORD timeoutMs) {
  return RunAnsweringBox(caption, IDOK, action, timeoutMs);
}

DismissedBox RunAnsweringBox(const char* caption, int button, const std::function<void()>& action, DWORD timeoutMs) {
  std::atomic<bool> pressed{false};
  return WatchWhile(caption, button, action, timeoutMs, &pressed);
}

DismissedBox PumpDismissingBox(HWND mainWindow, const char* caption, const std::function<void()>& input,
                               DWORD timeoutMs) {
  std::atomic<bool> pressed{false};
  return WatchWhile(caption, IDOK, [&] {
    input();
    // The pump waits for the watcher's flag, with the same timeout as the watcher.
    PumpUntil(mainWindow, [&] { return pressed.load(); }, timeoutMs);
  }, timeoutMs, &pressed);
}
