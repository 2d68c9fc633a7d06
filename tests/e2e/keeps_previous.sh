#!/usr/bin/env bash
# An association that another program made before, planted through the wide
# registry API (a UTF-16 .reg file and reg import): text outside code page
# 936 in a REG_EXPAND_SZ command and a REG_SZ icon, an odd-length REG_SZ,
# values of its own on both keys. The real program adds over it and exits;
# another program then changes the open command (reg add); started again,
# the program removes the association and exits. reg.exe then exports both
# keys byte for byte as they should be: what was there before, with the
# other program's command kept. The same plant and change on a second
# extension that the program never touches gives what they should be.
# Usage: keeps_previous.sh tarnova.exe window_probe.exe
set -uo pipefail
exe=$1 probe=$2
. "$TARNOVA_SOURCE_DIR/tests/e2e/e2e_lib.sh"
ensure_wineprefix
if [ -z "${DISPLAY:-}" ]; then start_display || exit 1; trap stop_display EXIT; fi

n=$RANDOM
ext=kp$n twin=kq$n
work=${TARNOVA_WORK_DIR:-$(mktemp -d)}/keeps_previous
mkdir -p "$work"

# UTF-16LE hex of a text with its NUL, as a .reg file writes hex(2) data.
utf16_hex() { printf '%s\0' "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 -v | tr -s ' \n' ',' | sed 's/^,//; s/,$//'; }

plant() {  # ext
  local type=$1file file="$work/plant-$1.reg"
  {
    printf '\xEF\xBB\xBF'  # dropped by iconv into the UTF-16 BOM below
    cat <<REG
Windows Registry Editor Version 5.00

[HKEY_CLASSES_ROOT\\.$1]
@="$type"
"Content Type"="text/plain"

[HKEY_CLASSES_ROOT\\$type]
@="Text Document"
"EditFlags"=dword:00010000

[HKEY_CLASSES_ROOT\\$type\\DefaultIcon]
@="C:\\\\Ångström\\\\€.ico"

[HKEY_CLASSES_ROOT\\$type\\shell\\open\\command]
@=hex(2):$(utf16_hex '"C:\Users\Jürgen\한Ł\app.exe" "%1"')

[HKEY_CLASSES_ROOT\\$type\\shell\\print\\command]
@=hex(1):61,00,62,00,63
REG
  } | sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE >"$file"
  wine_run reg import "$(wine_cmd winepath -w "$file" 2>/dev/null)" >/dev/null 2>&1 || fail "reg import for .$1"
}

# Another program's change between Add and Remove.
change() { wine_run reg add "HKCR\\$1file\\shell\\open\\command" /ve /d 'other.exe %1' /f >/dev/null || fail "reg add"; }

# Both keys of an extension as reg.exe exports them, in UTF-8, the
# extension's letters replaced so that two extensions compare.
exported() {  # ext, file
  reg_export "HKCR\\.$1" "$work/e.reg"
  reg_export "HKCR\\$1file" "$work/t.reg"
  cat "$work/e.reg" "$work/t.reg" | iconv -f UTF-16LE -t UTF-8 | sed "s/$1/EXT/g" >"$2"
}

plant "$ext"
plant "$twin"
exported "$ext" "$work/before.txt"
grep -q 'Ångström' "$work/before.txt" || fail "the association to start from was not made"

start_program "$exe" || finish keeps_previous
type_into 200 "$ext"
# The program exists, as it would for a user: Add has nothing to warn of.
mkdir -p "$WINEPREFIX/drive_c/Tools" && printf 'MZ' >"$WINEPREFIX/drive_c/Tools/view.exe"
type_into 140 'C:\Tools\view.exe'
click_control 100
answer_box "文件关联成功，请注销系统，查看"
close_program
wait_programs_ended
command=$(reg_default "HKCR\\${ext}file\\shell\\open\\command")
[ "$command" = 'C:\Tools\view.exe  "%1"' ] || fail "open command after Add: $command"

change "$ext"
change "$twin"

start_program "$exe" || finish keeps_previous
type_into 200 "$ext"
click_control 110
answer_box "文件关联清除成功，请注销系统，查看"
close_program
wait_programs_ended

exported "$ext" "$work/after.txt"
exported "$twin" "$work/wanted.txt"
cmp -s "$work/after.txt" "$work/wanted.txt" || fail "after Remove: $(diff "$work/wanted.txt" "$work/after.txt" | head -20)"

for e in "$ext" "$twin"; do
  wine_run reg delete "HKCR\\.$e" /f >/dev/null
  wine_run reg delete "HKCR\\${e}file" /f >/dev/null
done
finish keeps_previous
