/*
 * Drives this thread's windows as a user would. Pump and PumpUntil drain the thread's queue,
 * offering each message to PreTranslateKey before normal dispatch. The input helpers feed
 * synthetic keyboard and mouse events through SendInput, and the target window sees them only once
 * a pump dispatches them.
 */
#include "support/ui_driver.h"

#include "ui/message_loop.h"

void Pump(HWND mainWindow, DWORD ms) {
  DWORD start = GetTickCount();
  // The do-while runs at least once, so Pump(window, 0) drains the queue a single time.
  do {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // WM_QUIT is dropped, neither dispatched nor ending the pump.
      if (msg.message == WM_QUIT) continue;
      if (PreTranslateKey(mainWindow, msg)) continue;
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(5);
  } while (GetTickCount() - start < ms);
}

bool PumpUntil(HWND mainWindow, const std::function<bool()>& ready, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    Pump(mainWindow, 0);
    // ready is checked after each drain, so a state that the pending messages bring about is seen
    // at once.
    if (ready()) return true;
    if (GetTickCount() - start >= timeoutMs) return false;
  }
}

namespace {
void SendKey(WORD vk, bool up) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  // The scan code is filled in from the virtual key for handlers that read it.
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &in, sizeof in);
}
}  // namespace

void PressKey(WORD vk, bool shift, bool alt) {
  if (shift) SendKey(VK_SHIFT, false);
  if (alt) SendKey(VK_MENU, false);
  SendKey(vk, false);
  SendKey(vk, true);
  if (alt) SendKey(VK_MENU, true);
  if (shift) SendKey(VK_SHIFT, true);
}

void TypeText(const std::string& text) {
  for (char c : text) {
    SHORT scan = VkKeyScanA(c);
    if (scan == -1) continue;
    // Bit 0 of the high byte means Shift. Characters that have no key on the layout are skipped.
    PressKey(LOBYTE(scan), (HIBYTE(scan) & 1) != 0);
  }
}

void ClickAt(HWND window, int x, int y) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT in[3]{};
  for (INPUT& i : in) {
    i.type = INPUT_MOUSE;
    // Absolute coordinates span 0 to 65536 and are rounded; for example, x = 512 on a 1024-wide
    // screen gives 32768.
    i.mi.dx = (p.x * 65536 + w / 2) / w;
    i.mi.dy = (p.y * 65536 + h / 2) / h;
  }
  in[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  in[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
  in[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
  SendInput(3, in, sizeof in[0]);
}

bool BringToFront(HWND window) {
  // The loop makes up to 100 tries 10 ms apart, pumping messages between them.
  for (int i = 0; i < 100; ++i) {
    if (GetForegroundWindow() == window) return true;
    SetForegroundWindow(window);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message != WM_QUIT) TranslateMessage(&msg), DispatchMessageA(&msg);
    }
    Sleep(10);
  }
  return GetForegroundWindow() == window;
}

RECT RectInParent(HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  // Both corners of the RECT are mapped from screen coordinates to the parent's client
  // coordinates.
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}
