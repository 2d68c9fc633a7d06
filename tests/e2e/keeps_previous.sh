#!/usr/bin/env bash
# An association that another program made before (the extension naming the
# very type the program writes, REG_EXPAND_SZ icon and command, values of its
# own on both keys): the real program adds over it and exits; started again,
# it removes the association and exits. reg.exe then exports both keys byte
# for byte as they were, so what Add kept survived the restart.
# Usage: keeps_previous.sh tarnova.exe window_probe.exe
set -uo pipefail
exe=$1 probe=$2
. "$TARNOVA_SOURCE_DIR/tests/e2e/e2e_lib.sh"
ensure_wineprefix
if [ -z "${DISPLAY:-}" ]; then start_display || exit 1; trap stop_display EXIT; fi

ext=kp$RANDOM type=${ext}file
work=${TARNOVA_WORK_DIR:-$(mktemp -d)}/keeps_previous
mkdir -p "$work"
reg_add() { wine_run reg add "$@" /f >/dev/null || fail "reg add $*"; }
reg_add "HKCR\\.$ext" /ve /d "$type"
reg_add "HKCR\\.$ext" /v "Content Type" /d text/plain
reg_add "HKCR\\$type" /ve /d "Text Document"
reg_add "HKCR\\$type" /v EditFlags /t REG_DWORD /d 65536
reg_add "HKCR\\$type\\DefaultIcon" /ve /t REG_EXPAND_SZ /d '%SystemRoot%\system32\imageres.dll,-102'
reg_add "HKCR\\$type\\shell\\open\\command" /ve /t REG_EXPAND_SZ /d '%SystemRoot%\system32\NOTEPAD.EXE %1'
reg_export "HKCR\\.$ext" "$work/ext-before.reg"
reg_export "HKCR\\$type" "$work/type-before.reg"
[ -s "$work/type-before.reg" ] || fail "the association to start from was not made"

start_program "$exe" || finish keeps_previous
type_into 200 "$ext"
type_into 140 'C:\Tools\view.exe'
click_control 100
answer_box "文件关联成功，请注销系统，查看"
close_program
wine_cmd wineserver -w
command=$(wine_run reg query "HKCR\\$type\\shell\\open\\command" /ve)
case $command in *'C:\Tools\view.exe  "%1"'*) ;; *) fail "open command after Add: $command" ;; esac

start_program "$exe" || finish keeps_previous
type_into 200 "$ext"
click_control 110
answer_box "文件关联清除成功，请注销系统，查看"
close_program
wine_cmd wineserver -w

reg_export "HKCR\\.$ext" "$work/ext-after.reg"
reg_export "HKCR\\$type" "$work/type-after.reg"
cmp -s "$work/ext-before.reg" "$work/ext-after.reg" || fail ".$ext differs after Remove (see $work)"
cmp -s "$work/type-before.reg" "$work/type-after.reg" || fail "$type differs after Remove (see $work)"

wine_run reg delete "HKCR\\.$ext" /f >/dev/null
wine_run reg delete "HKCR\\$type" /f >/dev/null
finish keeps_previous
