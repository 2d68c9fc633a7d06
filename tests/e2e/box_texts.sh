#!/usr/bin/env bash
# What the box says when nothing can be or was done, read from outside the
# program by the Win32 probe, with the registry exported by reg.exe before
# and after:
# 1. "添加关联" with the program box empty: refused, nothing written.
# 2. "解除关联" on txt, which this program never associated: it says it found
#    nothing of its own and changed nothing; .txt exports the same.
# 3. "添加关联" of an extension typed with a trailing space: refused (no file
#    can have it), no ".ext " key.
# Usage: box_texts.sh tarnova.exe window_probe.exe
set -uo pipefail
exe=$1 probe=$2
. "$TARNOVA_SOURCE_DIR/tests/e2e/e2e_lib.sh"
ensure_wineprefix
if [ -z "${DISPLAY:-}" ]; then start_display || exit 1; trap stop_display EXIT; fi

work=${TARNOVA_WORK_DIR:-$(mktemp -d)}/box_texts
mkdir -p "$work"
key_exists() { wine_run reg query "$1" >/dev/null 2>&1; }

empty_program="没有填写关联的程序，什么也没有修改。请填写关联的程序，或点“打开”选择程序"
nothing_of_ours="本程序没有找到它为 .txt 添加的关联，没有作任何更改。"
trailing="文件后缀末尾不能是空格或“.”：Windows 会去掉文件名末尾的空格和“.”，不会有文件带这样的后缀，请删去后重试"

ext=bt$RANDOM
reg_export 'HKCR\.txt' "$work/txt-before.reg"
mkdir -p "$WINEPREFIX/drive_c/Tools"
printf 'MZ' >"$WINEPREFIX/drive_c/Tools/view.exe"

start_program "$exe" || finish box_texts

# 1. The program box left empty.
type_into 200 "$ext"
click_control 100
answer_box "$empty_program"
key_exists "HKCR\\.$ext" && fail ".$ext was written for an empty program"
key_exists "HKCR\\${ext}file" && fail "${ext}file was written for an empty program"

# 2. Remove of txt, never associated here.
retype_into 200 txt
click_control 110
answer_box "$nothing_of_ours"
reg_export 'HKCR\.txt' "$work/txt-after.reg"
cmp -s "$work/txt-before.reg" "$work/txt-after.reg" || fail ".txt changed (see $work)"

# 3. A trailing space, with a program that exists.
retype_into 200 "$ext "
retype_into 140 'C:\Tools\view.exe'
click_control 100
answer_box "$trailing"
[ "$(probe text 200)" = "$ext " ] || fail "the extension box holds [$(probe text 200)], not the text with its space"
key_exists "HKCR\\.$ext " && fail "a key .$ext with a trailing space was written"
key_exists "HKCR\\.$ext" && fail ".$ext was written"

close_program
finish box_texts
