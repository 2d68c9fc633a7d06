#!/usr/bin/env bash
# Drives the real program as a user would: types an extension with X
# keyboard input, picks the program and the icon in the open-file dialog
# (the icon shows in the preview), clicks "添加关联", presses OK on the
# message, checks the registry with Wine's reg.exe, then clicks "解除关联"
# and checks again; loads an animated GIF and sees it play; finally Esc
# closes the window and the program exits with code 0.
# Usage: add_and_remove.sh tarnova.exe window_probe.exe
set -uo pipefail
exe=$1 probe=$2
. "$TARNOVA_SOURCE_DIR/tests/e2e/e2e_lib.sh"
ensure_wineprefix
if [ -z "${DISPLAY:-}" ]; then start_display || exit 1; trap stop_display EXIT; fi

ext=e2e$RANDOM
start_program "$exe" || finish end-to-end

type_into 200 "$ext"
[ "$(probe text 200)" = "$ext" ] || fail "extension box holds [$(probe text 200)]"

# The program: chosen in the dialog, by typing its path and pressing Enter.
program='C:\tarnova-e2e\Tool Dir\view.exe'
mkdir -p "$WINEPREFIX/drive_c/tarnova-e2e/Tool Dir"
printf 'MZ' >"$WINEPREFIX/drive_c/tarnova-e2e/Tool Dir/view.exe"
choose_in_dialog 160 "$program"
[ "$(probe text 140)" = "$program" ] || fail "program box holds [$(probe text 140)]"

# The icon: a 16 x 16 icon, previewed at its natural size in the box.
icon='C:\tarnova-e2e\icons\t.ico'
put_on_drive_c tests/wine/fixtures/ico_16x16.ico icons/t.ico
choose_in_dialog 170 "$icon"
read -r bx by < <(probe point 120)
# The screen as an X client reads it, in the middle of the box: more than
# one colour once the icon is painted.
shows_an_icon() {
  [ "$(import -window root -crop 16x16+$((bx - 8))+$((by - 8)) -format %k info:)" -gt 1 ] 2>/dev/null
}
poll 20 shows_an_icon || fail "the preview shows no icon"

click_control 100
answer_box "文件关联成功，请注销系统，查看"
[ "$(reg_default "HKCR\\.$ext")" = "${ext}file" ] || fail ".$ext is [$(reg_default "HKCR\\.$ext")]"
[ "$(reg_default "HKCR\\${ext}file\\DefaultIcon")" = "$icon" ] ||
  fail "DefaultIcon is [$(reg_default "HKCR\\${ext}file\\DefaultIcon")]"
# A path with a space is quoted, and so is the document.
[ "$(reg_default "HKCR\\${ext}file\\shell\\open\\command")" = "\"$program\"  \"%1\"" ] ||
  fail "open command is [$(reg_default "HKCR\\${ext}file\\shell\\open\\command")]"

click_control 110
answer_box "文件关联清除成功，请注销系统，查看"
[ -z "$(reg_default "HKCR\\.$ext")" ] || fail ".$ext still names [$(reg_default "HKCR\\.$ext")]"
[ -z "$(reg_default "HKCR\\${ext}file\\shell\\open\\command")" ] || fail "open command still set"

# An animated GIF plays in the preview: the middle of the box shows its red,
# green and blue frames (200, 200 and 50 ms) one after the other. Read until
# two of them were seen: the icon shown before, or a GIF stuck on one frame,
# never gets there.
put_on_drive_c tests/wine/fixtures/gif/three_frames.gif icons/a.gif
choose_in_dialog 170 'C:\tarnova-e2e\icons\a.gif'
frames=
seen_two_frames() {
  frames+=$(import -window root -crop 1x1+$bx+$by -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -1)$'\n'
  [ "$(printf '%s' "$frames" | grep -xE '#(FF0000|00FF00|0000FF)' | sort -u | grep -c .)" -ge 2 ]
}
poll 20 seen_two_frames || fail "the animated GIF does not play (seen: $(printf '%s' "$frames" | sort -u | tr '\n' ' '))"

# Esc in an edit box closes the window; the program ends with exit code 0.
close_program

wine_run reg delete "HKCR\\.$ext" /f >/dev/null
wine_run reg delete "HKCR\\${ext}file" /f >/dev/null
finish end-to-end
