#!/usr/bin/env bash
# The keyboard stays with the program after every box and dialog. Only X
# input is used (clicks, Return, Tab, Esc; nothing sets the focus for the
# program), and an independent Win32 client reads the program's GUI thread
# state (GetGUIThreadInfo): after the information box of Add and of Remove,
# and after the open-file dialog closed with Esc, with its Cancel button and
# with a confirmed file, the main window must be active and in the
# foreground, the control that had the focus must have it again, and Tab
# must move it on along the tab ring. Finally, after another box, Esc alone
# ends the program with exit code 0.
# Usage: keyboard_after_dialogs.sh tarnova.exe window_probe.exe
set -uo pipefail
exe=$1 probe=$2
. "$TARNOVA_SOURCE_DIR/tests/e2e/e2e_lib.sh"
ensure_wineprefix
if [ -z "${DISPLAY:-}" ]; then start_display || exit 1; trap stop_display EXIT; fi

# Control ids: 100 添加关联, 110 解除关联, 140 the program box, 160 打开,
# 170 加载图标, 200 the extension box. Tab ring: 100 110 140 160 170 200.
# Polled: the focus comes back in the program's own time after a box or a
# dialog ends, later on a busy machine.
expect_keyboard() {  # focused control id, when
  poll 20 has_focus "$1" ||
    fail "$2: the program's thread has [$(probe keyboard)], expected [active=1 foreground=1 focus=$1]"
}

tab_moves_to() {  # control id, when
  xdotool key Tab
  expect_keyboard "$1" "Tab $2"
}

ext=kb$RANDOM
start_program "$exe" || finish keyboard_after_dialogs
expect_keyboard 100 "at start"
type_into 200 "$ext"
# The program exists, as it would for a user: Add has nothing to warn of.
mkdir -p "$WINEPREFIX/drive_c/Tools" && printf 'MZ' >"$WINEPREFIX/drive_c/Tools/view.exe"
type_into 140 'C:\Tools\view.exe'

click_control 100
answer_box "文件关联成功，请注销系统，查看"
expect_keyboard 100 "after the box of Add"
tab_moves_to 110 "after the box of Add"

click_control 110
answer_box "文件关联清除成功，请注销系统，查看"
expect_keyboard 110 "after the box of Remove"
tab_moves_to 140 "after the box of Remove"

# The open-file dialog, cancelled with Esc.
click_control 160
wait_for dialogready || fail "the open-file dialog did not come up with the focus"
xdotool key Escape
wait_dialog_closed
expect_keyboard 160 "after the dialog was cancelled with Esc"
tab_moves_to 170 "after the dialog was cancelled with Esc"

# Cancelled with a click on its Cancel button (IDCANCEL).
click_control 170
wait_for dialogready || fail "the open-file dialog did not come up with the focus"
if xy=$(probe dialogpoint 2); then
  xdotool mousemove $xy click 1
  wait_dialog_closed
else
  fail "the dialog has no Cancel button"
  xdotool key Escape
fi
expect_keyboard 170 "after the dialog was cancelled with its button"
tab_moves_to 200 "after the dialog was cancelled with its button"

# Confirmed: a file chosen with Enter.
put_on_drive_c tests/wine/fixtures/ico_16x16.ico icons/k.ico
choose_in_dialog 170 'C:\tarnova-e2e\icons\k.ico'
expect_keyboard 170 "after a file was chosen in the dialog"
tab_moves_to 200 "after a file was chosen in the dialog"

# After a box, Esc alone closes the window.
click_control 100
answer_box "文件关联成功，请注销系统，查看"
xdotool key Escape
expect_exit_zero "after Esc following the box"

wine_run reg delete "HKCR\\.$ext" /f >/dev/null
wine_run reg delete "HKCR\\${ext}file" /f >/dev/null
finish keyboard_after_dialogs
