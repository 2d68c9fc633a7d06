// The real main window under Wine: its shape checked through Win32 against
// the control table, and its keyboard and mouse behaviour driven with real
// input.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "association/messages.h"
#include "support/message_box_watcher.h"
#include "support/registry_fixture.h"
#include "support/ui_driver.h"
#include "ui/control_table.h"
#include "ui/control_text.h"
#include "ui/information_box.h"
#include "ui/main_window.h"

namespace {

class MainWindowTest : public RegistryTest {
 protected:
  void SetUp() override {
    MainWindow* w = CreateMainWindow(GetModuleHandleA(nullptr));
    ASSERT_NE(w, nullptr);
    window_ = WindowOf(w);
    ASSERT_TRUE(BringToFront(window_));
    Pump(window_, 50);
  }
  void TearDown() override {
    // Each test gets a freshly created main window, brought to the front and pumped before it
    // starts. Teardown destroys the window only if it still exists, because the Esc test has
    // already closed it. It then pumps again and hands the rest of the cleanup to RegistryTest.
    if (IsWindow(window_)) DestroyWindow(window_);
    Pump(nullptr, 20);
    RegistryTest::TearDown();
  }
  // Maps an index of the control table to the child window with that place in this main window.
  HWND Control(ControlIndex i) const { return ControlOf(window_, i); }

  HWND window_ = nullptr;
};

// The outer size is fixed at 507 by 310, and centring uses integer division: on a 1024 by 768
// screen the window must sit at left 258, top 229.
TEST_F(MainWindowTest, WindowIsCentredWithItsFixedFrame) {
  RECT r;
  GetWindowRect(window_, &r);
  EXPECT_EQ(r.right - r.left, 507);
  EXPECT_EQ(r.bottom - r.top, 310);
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 507) / 2);
  EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 310) / 2);

  char title[64] = {};
  GetWindowTextA(window_, title, sizeof title);
  EXPECT_STREQ(title, "TarnovaV1.0");
  LONG style = GetWindowLongA(window_, GWL_STYLE);
  // WS_VISIBLE and WS_CLIPSIBLINGS are masked off and not pinned; every other bit must match
  // exactly, so a sizing border or minimize or maximize box would fail here.
  EXPECT_EQ(style & ~(WS_VISIBLE | WS_CLIPSIBLINGS), LONG(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN));
  // WS_EX_WINDOWEDGE is the only extended style allowed.
  EXPECT_EQ(GetWindowLongA(window_, GWL_EXSTYLE) & ~WS_EX_WINDOWEDGE, 0);
  EXPECT_EQ(GetParent(window_), nullptr);
  EXPECT_EQ(GetWindow(window_, GW_OWNER), nullptr);
  EXPECT_EQ(GetMenu(window_), nullptr);

  // The class has no background brush and no class icon, yet both WM_GETICON sizes must answer, so
  // the icons come from the window rather than the class.
  EXPECT_EQ(GetClassLongPtrA(window_, GCL_STYLE), ULONG_PTR(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS));
  EXPECT_EQ(GetClassLongPtrA(window_, GCLP_HBRBACKGROUND), 0u);
  EXPECT_EQ(GetClassLongPtrA(window_, GCLP_HICON), 0u);
  EXPECT_NE(SendMessageA(window_, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_NE(SendMessageA(window_, WM_GETICON, ICON_SMALL, 0), 0);
  EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(window_, WM_GETFONT, 0, 0)), GetStockObject(DEFAULT_GUI_FONT));
}

// The twelve controls as the window must have them, written out here rather
// than read from the table the window is built from, so that a wrong place,
// size or style in that table shows.
enum class Expect { kButton, kEdit, kLabel, kPicture, kHidden };
// Style bits shared by the rows below; WS_VISIBLE is left out because the comparison masks it.
constexpr DWORD kChild = WS_CHILD | WS_CLIPSIBLINGS;
constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON | BS_MULTILINE | BS_CENTER | BS_VCENTER;
constexpr DWORD kEdit = kChild | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
struct ExpectedControl {
  const char* name;
  Expect kind;
  int id, left, top, width, height;
  const char* text;
  DWORD style, exStyle;
};
// Ids step by ten from 100, in the order the controls are listed.
const ExpectedControl kExpectedControls[] = {
    {"按钮_添加关联", Expect::kButton, 100, 147, 174, 80, 32, "添加关联", kButton, 0},
    {"按钮_解除关联", Expect::kButton, 110, 291, 173, 80, 32, "解除关联", kButton, 0},
    {"图片框1", Expect::kPicture, 120, 340, 96, 56, 48, "", kChild | WS_BORDER, 0},
    {"标签1", Expect::kLabel, 130, 247, 97, 80, 48, "关联的图标：", kChild, 0},
    {"编辑框1", Expect::kEdit, 140, 117, 19, 280, 32, "", kEdit, WS_EX_CLIENTEDGE},
    {"标签2", Expect::kLabel, 150, 21, 19, 88, 40, "关联的程序：", kChild, 0},
    {"按钮_打开关联程序", Expect::kButton, 160, 413, 19, 72, 32, "打开", kButton, 0},
    {"按钮_加载图片", Expect::kButton, 170, 413, 95, 72, 48, "加载图标", kButton, 0},
    {"通用对话框1", Expect::kHidden, 180, 288, 64, 24, 16, "", kChild, 0},
    {"标签3", Expect::kLabel, 190, 21, 113, 104, 24, "关联的文件后缀：", kChild, 0},
    {"编辑框_关联的文件后缀", Expect::kEdit, 200, 128, 105, 96, 32, "", kEdit, WS_EX_CLIENTEDGE},
    // The notes: a blank first line, then the two notes, each after a space.
    {"标签4", Expect::kLabel, 210, 16, 224, 472, 48,
     " \r\n 注意事项一：关联的文件后缀请不要写上“。”不然无法关联成功\r\n"
     " 注意事项二：关联成功和清除关联后，多需要注销系统，否则看不到效果",
     kChild | WS_BORDER, 0},
};

// The child chain must hold exactly twelve windows, and each expected control is then found by its
// id rather than by its position in the chain.
TEST_F(MainWindowTest, ControlsAreWhereAndWhatTheyMustBe) {
  int children = 0;
  for (HWND c = GetWindow(window_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) ++children;
  EXPECT_EQ(children, 12);
  for (const ExpectedControl& control : kExpectedControls) {
    SCOPED_TRACE(control.name);
    HWND c = GetDlgItem(window_, control.id);
    ASSERT_NE(c, nullptr);
    RECT r = RectInParent(c);
    EXPECT_EQ(r.left, control.left);
    EXPECT_EQ(r.top, control.top);
    EXPECT_EQ(r.right - r.left, control.width);
    EXPECT_EQ(r.bottom - r.top, control.height);
    // Only the placeholder of the common dialog component is expected to be hidden.
    bool shown = control.kind != Expect::kHidden;
    EXPECT_EQ(IsWindowVisible(c) != FALSE, shown);
    EXPECT_EQ(DWORD(GetWindowLongA(c, GWL_STYLE)) & ~WS_VISIBLE, control.style);
    EXPECT_EQ(DWORD(GetWindowLongA(c, GWL_EXSTYLE)), control.exStyle);
    EXPECT_EQ(ReadControlText(c), control.text);
    if (shown) {
      // The font is checked only on the shown controls.
      EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(c, WM_GETFONT, 0, 0)), GetStockObject(DEFAULT_GUI_FONT));
    }
    char cls[64] = {};
    GetClassNameA(c, cls, sizeof cls);
    if (control.kind == Expect::kButton) {
      EXPECT_STREQ(cls, "Button");
    }
    if (control.kind == Expect::kEdit) {
      EXPECT_STREQ(cls, "Edit");
      // Both edit boxes must report exactly this text limit.
      EXPECT_EQ(SendMessageA(c, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
    }
    if (control.kind == Expect::kLabel || control.kind == Expect::kPicture) {
      // Labels and the picture box use a class with the same redraw and double-click styles as the
      // main window and no background brush.
      EXPECT_EQ(GetClassLongPtrA(c, GCL_STYLE), ULONG_PTR(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW));
      EXPECT_EQ(GetClassLongPtrA(c, GCLP_HBRBACKGROUND), 0u);
    }
  }
}

// Walking the children from the top of the z-order must yield ids in falling order. With twelve
// controls the first is 210 and the last is 100. The assertion stops the walk if there are more
// children than kControlCount, and the final check catches fewer.
TEST_F(MainWindowTest, ControlsAreStackedInReverseCreationOrder) {
  int expected = kControlCount - 1;
  for (HWND c = GetWindow(window_, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT), --expected) {
    ASSERT_GE(expected, 0);
    EXPECT_EQ(GetDlgCtrlID(c), 100 + 10 * expected);
  }
  EXPECT_EQ(expected, -1);
}

// The band above the client area is the client origin minus the window top, and the band below is
// the window bottom minus the client bottom, both in screen coordinates. The two bands may differ
// by one pixel at most.
TEST_F(MainWindowTest, EditTextLineIsCentredInTheBox) {
  for (ControlIndex i : {k编辑框1, k编辑框_关联的文件后缀}) {
    HWND box = Control(i);
    RECT client, window;
    GetClientRect(box, &client);
    GetWindowRect(box, &window);
    POINT origin{0, 0};
    ClientToScreen(box, &origin);
    int top = origin.y - window.top;
    int bottom = window.bottom - (origin.y + client.bottom);
    EXPECT_LT(client.bottom, 20) << "one text line, not the box's height";
    EXPECT_LE(std::abs(top - bottom), 1) << "band above " << top << ", below " << bottom;
  }
}

TEST_F(MainWindowTest, StartsWithFocusOnAddButton) { EXPECT_EQ(GetFocus(), Control(k按钮_添加关联)); }

// Six controls take focus, in this order. step % 6 wraps, so the sixth Tab lands on the add button
// again. Shift+Tab runs backwards: step 1 gives ring[5], the suffix box, and step 6 gives ring[0].
TEST_F(MainWindowTest, TabGoesRoundTheRingBothWays) {
  const ControlIndex ring[] = {k按钮_添加关联, k按钮_解除关联, k编辑框1, k按钮_打开关联程序, k按钮_加载图片,
                               k编辑框_关联的文件后缀};
  for (int step = 1; step <= 6; ++step) {
    PressKey(VK_TAB);
    PumpUntil(window_, [&] { return GetFocus() == Control(ring[step % 6]); });
    EXPECT_EQ(GetFocus(), Control(ring[step % 6])) << "after " << step << " Tab";
  }
  for (int step = 1; step <= 6; ++step) {
    PressKey(VK_TAB, /*shift=*/true);
    PumpUntil(window_, [&] { return GetFocus() == Control(ring[(6 - step) % 6]); });
    EXPECT_EQ(GetFocus(), Control(ring[(6 - step) % 6])) << "after " << step << " Shift+Tab";
  }
}

// Enter in the edit box must keep both the focus and the text, and must not put up the information
// box.
TEST_F(MainWindowTest, EnterChangesNothing) {
  SetFocus(Control(k编辑框1));
  TypeText("abc");
  PressKey(VK_RETURN);
  Pump(window_, 100);
  EXPECT_EQ(GetFocus(), Control(k编辑框1));
  EXPECT_EQ(ReadControlText(Control(k编辑框1)), "abc");
  EXPECT_EQ(FindTopLevelWindow(kInformationCaption, "#32770"), nullptr);
  // Enter on a button does not click it.
  SetFocus(Control(k按钮_解除关联));
  PressKey(VK_RETURN);
  Pump(window_, 100);
  EXPECT_EQ(FindTopLevelWindow(kInformationCaption, "#32770"), nullptr);
  EXPECT_TRUE(IsWindow(window_));
}

// Esc closes the whole window, and the loop waits until it is destroyed. TearDown then skips
// DestroyWindow.
TEST_F(MainWindowTest, EscFromAnEditBoxClosesTheWindow) {
  SetFocus(Control(k编辑框_关联的文件后缀));
  PressKey(VK_ESCAPE);
  PumpUntil(window_, [&] { return !IsWindow(window_); });
  EXPECT_FALSE(IsWindow(window_));
}

// The edit box that had focus when the window lost activation must get it back once the window is
// active again.
TEST_F(MainWindowTest, FocusComesBackAfterAnotherWindowWasActive) {
  SetFocus(Control(k编辑框1));
  HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_TRUE(BringToFront(other));
  EXPECT_NE(GetFocus(), Control(k编辑框1));
  ASSERT_TRUE(BringToFront(window_));
  PumpUntil(window_, [&] { return GetFocus() == Control(k编辑框1); });
  EXPECT_EQ(GetFocus(), Control(k编辑框1));
  DestroyWindow(other);
}

// After eight letters the caret is at 8. A click four pixels below the box top lies above the
// centred text band and must leave it there.
TEST_F(MainWindowTest, ClickAboveTheTextLineDoesNotMoveTheCaret) {
  HWND box = Control(k编辑框1);
  SetFocus(box);
  TypeText("abcdefgh");
  PumpUntil(window_, [&] { return ReadControlText(box) == "abcdefgh"; });
  RECT r = RectInParent(box);
  // Above the band, over the first letters.
  ClickAt(window_, r.left + 6, r.top + 4);
  Pump(window_, 80);
  DWORD start = 0, end = 0;
  SendMessageA(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 8u);
  // In the band the same column does move it.
  ClickAt(window_, r.left + 6, (r.top + r.bottom) / 2);
  PumpUntil(window_, [&] {
    SendMessageA(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return start < 2u;
  });
  EXPECT_LT(start, 2u);
}

// 120 characters cannot fit in a 96-pixel box. For a single-line edit, EM_GETFIRSTVISIBLELINE
// gives the first visible character, so a value above zero means the text scrolled sideways.
TEST_F(MainWindowTest, LongTextScrolls) {
  HWND box = Control(k编辑框_关联的文件后缀);
  SetFocus(box);
  std::string longText(120, 'x');
  TypeText(longText);
  PumpUntil(window_, [&] { return ReadControlText(box) == longText; });
  EXPECT_EQ(ReadControlText(box), longText);
  EXPECT_GT(SendMessageA(box, EM_GETFIRSTVISIBLELINE, 0, 0), 0) << "first visible character";
}

// The typed boxes drive the real registry write. For an extension "abc", ".abc" must read
// "abcfile" and the open command must be the program path, two spaces, then "%1" in quotes.
TEST_F(MainWindowTest, AddAndRemoveButtonsUseTheBoxesAsTyped) {
  std::string ext = FreshExtension();
  SetFocus(Control(k编辑框_关联的文件后缀));
  TypeText(ext);
  // The keys reach the box before the focus moves on.
  PumpUntil(window_, [&] { return ReadControlText(Control(k编辑框_关联的文件后缀)) == ext; });
  SetFocus(Control(k编辑框1));
  TypeText("C:\\Tools\\view.exe");
  PumpUntil(window_, [&] { return ReadControlText(Control(k编辑框1)) == "C:\\Tools\\view.exe"; });
  RECT add = RectInParent(Control(k按钮_添加关联));
  DismissedBox box = PumpDismissingBox(window_, kInformationCaption, [&] {
    ClickAt(window_, (add.left + add.right) / 2, (add.top + add.bottom) / 2);
  });
  EXPECT_EQ(box.text, messages::kAddSucceeded);
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, "." + ext).AsText(), ext + "file");
  EXPECT_EQ(ReadValue(HKEY_CLASSES_ROOT, ext + "file\\shell\\open\\command").AsText(), "C:\\Tools\\view.exe  \"%1\"");

  RECT remove = RectInParent(Control(k按钮_解除关联));
  box = PumpDismissingBox(window_, kInformationCaption, [&] {
    ClickAt(window_, (remove.left + remove.right) / 2, (remove.top + remove.bottom) / 2);
  });
  EXPECT_EQ(box.text, messages::kRemoveSucceeded);
  EXPECT_FALSE(ReadValue(HKEY_CLASSES_ROOT, "." + ext).valueExists);
}

// Focus starts on the add button, so Space clicks it.
TEST_F(MainWindowTest, SpaceOnTheFocusedAddButtonClicksIt) {
  DismissedBox box = PumpDismissingBox(window_, kInformationCaption, [&] { PressKey(VK_SPACE); });
  // Both boxes are empty: the extension is refused before anything is written.
  EXPECT_EQ(box.text, messages::kExtensionEmpty);
}

// Rows of a window's client area that hold anything but the button face
// colour, rendered through WM_PRINTCLIENT into a bitmap of our own.
struct InkRows { int first = -1, last = -1; };

// A 32-bit top-down DIB the size of the client area is filled by WM_PRINTCLIENT. Each row is
// scanned until its first pixel whose low 24 bits differ from the button face; that row counts as
// ink and the scan moves on. first stays -1 when nothing is drawn.
InkRows InkRowsOf(HWND window) {
  RECT client;
  GetClientRect(window, &client);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = client.right;
  bi.bmiHeader.biHeight = -client.bottom;  // top-down rows
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageA(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  GdiFlush();
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  // GetSysColor gives red in the low byte, but a DIB pixel holds blue there, so the channels are
  // swapped to compare like with like.
  DWORD faceBgr = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
  InkRows rows;
  const DWORD* pixels = static_cast<const DWORD*>(bits);
  for (int y = 0; y < client.bottom; ++y) {
    for (int x = 0; x < client.right; ++x) {
      if ((pixels[y * client.right + x] & 0xFFFFFF) != faceBgr) {
        if (rows.first < 0) rows.first = y;
        rows.last = y;
        break;
      }
    }
  }
  // The old bitmap goes back into the DC before the DIB is deleted.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return rows;
}

// For each one-line label, the blank rows above the ink and below it may differ by at most four
// pixels.
TEST_F(MainWindowTest, OneLineLabelsAreCentredVertically) {
  for (ControlIndex i : {k标签1, k标签2, k标签3}) {
    HWND label = Control(i);
    RECT client;
    GetClientRect(label, &client);
    InkRows ink = InkRowsOf(label);
    ASSERT_GE(ink.first, 0) << kControls[i].name << " shows no text";
    int above = ink.first, below = client.bottom - 1 - ink.last;
    EXPECT_LE(std::abs(above - below), 4) << kControls[i].name << ": " << above << " above, " << below << " below";
  }
}

// The line height comes from the stock GUI font, the font these labels are checked to use.
TEST_F(MainWindowTest, NotesStartWithABlankLineAtTheTop) {
  HWND notes = Control(k标签4);
  InkRows ink = InkRowsOf(notes);
  HDC dc = GetDC(notes);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm;
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(notes, dc);
  // The first line is a single space: the ink starts on the second line.
  EXPECT_GE(ink.first, tm.tmHeight - 2);
  EXPECT_LT(ink.first, 2 * tm.tmHeight);
  // Ink past two line heights shows that the third line is drawn and not clipped.
  EXPECT_GT(ink.last, 2 * tm.tmHeight) << "the third line is drawn too";
}

// The window must answer WM_QUERYENDSESSION with nonzero and still exist afterwards.
TEST_F(MainWindowTest, ConsentsToEndTheSession) {
  EXPECT_TRUE(SendMessageA(window_, WM_QUERYENDSESSION, 0, 0));
  EXPECT_TRUE(IsWindow(window_));
}

}  // namespace
