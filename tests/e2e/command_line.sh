#!/usr/bin/env bash
# The real tarnova.exe started with arguments from the shell, as a script or
# Task Scheduler starts it: what it prints, its exit code, and the registry
# after it, exported by reg.exe (which reads values through the wide API).
# 1. Bad input of every kind: a clear line, exit code 1, nothing written.
# 2. /apply, then another program's change planted with reg import (it
#    rewrites one type's open command, takes another extension over, and
#    Windows' own choice names a third program), /check finds each (exit 3),
#    /apply mends what it may, /check then names only Windows' choice, which
#    no program may write; once the user has changed that, /check says 0.
#    /export writes a profile that /check finds the same. /remove for each
#    leaves the registry as before the first /apply, byte for byte, but for
#    what the other program changed, which it keeps.
# 3. One profile saved as UTF-8, UTF-16 and code page 936, with Chinese
#    program paths, gives the same registry.
# Usage: command_line.sh tarnova.exe window_probe.exe
set -uo pipefail
exe=$1
. "$TARNOVA_SOURCE_DIR/tests/e2e/e2e_lib.sh"
ensure_wineprefix

work=${TARNOVA_WORK_DIR:-$(mktemp -d)}/command_line
mkdir -p "$work"
# Chinese file names reach Wine through the Unix locale, which a fresh
# machine lacks: made once per build folder.
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf-\?8'; then
  locales=${TARNOVA_WORK_DIR:-$work}/locales
  mkdir -p "$locales"
  [ -d "$locales/zh_CN.UTF-8" ] || localedef -i zh_CN -f UTF-8 "$locales/zh_CN.UTF-8" >/dev/null 2>&1 ||
    fail "localedef could not make zh_CN.UTF-8"
  export LOCPATH=$locales
fi

drive_c=$WINEPREFIX/drive_c
win_path() { wine_cmd winepath -w "$1" 2>/dev/null; }

# Runs the program; $out: what it printed (UTF-8, no CR), $code: its exit code.
run() {
  out=$(env LC_ALL=zh_CN.UTF-8 wine "$exe" "$@" 2>/dev/null | iconv -f GBK -t UTF-8 | tr -d '\r')
  code=${PIPESTATUS[0]}
}

# One case of the table: the exit code and a line the output must hold.
expect() {  # exit code, line (fixed text), arguments...
  local want_code=$1 want_line=$2; shift 2
  run "$@"
  [ "$code" = "$want_code" ] || fail "[$*] exit code $code, expected $want_code; printed: $out"
  grep -qF -- "$want_line" <<<"$out" || fail "[$*] printed [$out], expected a line with [$want_line]"
}

# A profile file in UTF-8 with CRLF line ends, from its lines.
profile() {  # file, lines...
  local file=$1; shift
  printf '%s\r\n' "$@" >"$file"
}

# UTF-16LE .reg file from the UTF-8 text on stdin, imported with reg.exe.
reg_import() {  # name
  local file="$work/$1.reg"
  { printf '\xEF\xBB\xBF'; sed 's/$/\r/'; } | iconv -f UTF-8 -t UTF-16LE >"$file"
  wine_run reg import "$(win_path "$file")" >/dev/null 2>&1 || fail "reg import $1"
}

# Both keys of the extension's association, exported into one file (a
# missing key exports as nothing). The machine's classes are open to the
# tests, so nothing goes to the user's: checked once at the end.
snapshot() {  # ext, file
  local key part=$work/part.reg
  : >"$2"
  for key in "HKCR\\.$1" "HKCR\\$1file"; do
    reg_export "$key" "$part"
    { echo "== $key"; iconv -f UTF-16LE -t UTF-8 "$part" | tr -d '\r'; } >>"$2"
  done
}

n=$RANDOM
a=cla$n b=clb$n c=clc$n
programs='C:\tarnova-e2e\cli'
mkdir -p "$drive_c/tarnova-e2e/cli" "$drive_c/工具 甲"
cp "$exe" "$drive_c/tarnova-e2e/cli/viewer.exe"
cp "$exe" "$drive_c/工具 甲/查看器.exe"
# Real icon files: Add may tell of an icon it cannot find.
cp "$TARNOVA_SOURCE_DIR/tests/wine/fixtures/ico_16x16.ico" "$drive_c/tarnova-e2e/cli/a.ico"
mkdir -p "$drive_c/图标"
cp "$TARNOVA_SOURCE_DIR/tests/wine/fixtures/ico_16x16.ico" "$drive_c/图标/甲.ico"
viewer="$programs\\viewer.exe"
for x in $a $b $c; do snapshot $x "$work/before-$x.txt"; done

# 1. Bad input: the table.
head -c $((10 << 20)) /dev/zero | tr '\0' ';' >"$work/big.ini"
head -c 65536 "$exe" >"$work/binary.ini"
profile "$work/no-program.ini" "[$a]" "program=$viewer" "" "[$b]" "icon=C:\\i.ico"
profile "$work/bad-line.ini" "[$a]" "program=$viewer" "programme=$viewer"
profile "$work/bad-ext.ini" "[$a]" "program=$viewer" "[exe]" "program=$viewer"
profile "$work/dot-ext.ini" "[$a]" "program=$viewer" "[.$b]" "program=$viewer"
profile "$work/outside.ini" "program=$viewer" "[$a]" "program=$viewer"
expect 0 "用法：" '/?'
expect 1 "未知的选项：/bogus" /bogus
expect 1 "未知的选项：add" add $a "$viewer"
expect 1 "缺少参数：/ADD" /ADD $a
expect 1 "多余的参数：extra" /add $a "$viewer" 'C:\i.ico' extra
expect 1 "多余的参数：$b" /remove $a $b
expect 1 "缺少参数：/export" /export "$(win_path "$work/x.ini")"
expect 1 ".exe: 不能修改系统可执行文件类型的关联" /add exe "$viewer"
expect 1 "..$a: 文件后缀前面不要写" /add ".$a" "$viewer"
expect 1 "找不到此文件，未做任何修改" /apply 'C:\no\such.ini'
expect 1 "文件过大（超过 1 MB），不是配置文件，未做任何修改" /apply "$(win_path "$work/big.ini")"
expect 1 "不是文本文件" /check "$(win_path "$work/binary.ini")"
expect 1 "第 4 行：此段没有 program=，未做任何修改" /apply "$(win_path "$work/no-program.ini")"
expect 1 "第 3 行：未知的键，只能是 program 或 icon" /apply "$(win_path "$work/bad-line.ini")"
expect 1 "第 3 行：[exe] 不能修改系统可执行文件类型的关联" /apply "$(win_path "$work/bad-ext.ini")"
expect 1 "第 3 行：[.$b] 文件后缀前面不要写" /apply "$(win_path "$work/dot-ext.ini")"
expect 1 "第 1 行：在第一个 [后缀] 段之前" /apply "$(win_path "$work/outside.ini")"
expect 1 "没有关联（或没有打开命令），无法导出" /export "$(win_path "$work/none.ini")" $a
[ -e "$work/none.ini" ] && fail "/export of nothing wrote a file"
for x in $a $b $c; do
  snapshot $x "$work/after-bad-$x.txt"
  cmp -s "$work/before-$x.txt" "$work/after-bad-$x.txt" || fail "bad input changed the registry of .$x"
done

# 2. Apply, another program's change, check, mend, check, remove.
# The extension b was another program's before: Remove must give it back.
reg_import before-b <<REG
Windows Registry Editor Version 5.00

[HKEY_CLASSES_ROOT\\.$b]
@="Older.Type"
"Content Type"="text/x-older"
REG
snapshot $b "$work/before-$b.txt"
set_ini="$work/set.ini"
profile "$set_ini" "; three associations" "[$a]" "program=$viewer" "icon=C:\\tarnova-e2e\\cli\\a.ico" \
  "[$b]" "program=$viewer /view" "[$c]" "program=\"$viewer\""
expect 0 ".$a: 文件关联成功" /apply "$(win_path "$set_ini")"
grep -qF ".$c: 文件关联成功" <<<"$out" || fail "/apply did not add .$c: $out"
expect 0 "类型 ${a}file（本机，本程序的关联），打开命令 $viewer  \"%1\"，图标 C:\\tarnova-e2e\\cli\\a.ico" /status $a
expect 0 "" /check "$(win_path "$set_ini")"
[ -z "$out" ] || fail "/check found differences right after /apply: $out"

file_exts='HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts'
reg_import other-a <<REG
Windows Registry Editor Version 5.00

[HKEY_CLASSES_ROOT\\${a}file\\shell\\open\\command]
@="C:\\\\Other\\\\other.exe \\"%1\\""
REG
reg_import other-bc <<REG
Windows Registry Editor Version 5.00

[HKEY_CLASSES_ROOT\\.$b]
@="Other.Type"

[$file_exts\\.$c\\UserChoice]
"ProgId"="Other.Choice"
REG
expect 3 ".$a: 打开命令是 C:\\Other\\other.exe \"%1\"，应为 $viewer  \"%1\"" /check "$(win_path "$set_ini")"
grep -qF ".$b: 类型是 Other.Type（本机），应为 ${b}file" <<<"$out" || fail "/check missed .$b: $out"
grep -qF ".$c: Windows 自己的选择 Other.Choice 优先于此关联" <<<"$out" || fail "/check missed .$c: $out"
[ "$(wc -l <<<"$out")" = 3 ] || fail "/check printed other lines too: $out"
expect 0 ".$b: 文件关联成功" /apply "$(win_path "$set_ini")"
grep -qF "（Other.Choice）" <<<"$out" || fail "/apply did not say that Windows' choice overrides .$c: $out"
expect 3 ".$c: Windows 自己的选择 Other.Choice" /check "$(win_path "$set_ini")"
[ "$(wc -l <<<"$out")" = 1 ] || fail "after /apply, /check still found more than Windows' choice: $out"
# The user changes the choice in Windows' settings; the program never does.
wine_run reg delete "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\.$c" /f >/dev/null
expect 0 "" /check "$(win_path "$set_ini")"
[ -z "$out" ] || fail "/check after mending: $out"

# The user's own tie hides the machine's association from this user (on
# Windows; Wine 8 does not merge the user's classes into HKEY_CLASSES_ROOT,
# so the shell under Wine would not follow it).
reg_import user-tie <<REG
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\\Software\\Classes\\.$c]
@="User.Type"
REG
expect 3 ".$c: 类型是 User.Type（当前用户的设置），应为 ${c}file" /check "$(win_path "$set_ini")"
expect 0 ".$c: 类型 User.Type（当前用户，其他程序的关联），打开命令 （无），图标 （无）；当前用户的设置优先于本机的 ${c}file" /status $c
wine_run reg delete "HKCU\\Software\\Classes\\.$c" /f >/dev/null 2>&1

# A later section wins, and /check says which.
profile "$work/twice.ini" "[$a]" "program=C:\\elsewhere.exe" "[$a]" "program=$viewer" "icon=C:\\tarnova-e2e\\cli\\a.ico"
expect 0 ".$a: 配置文件第 1 行和第 3 行都是此后缀的段，以第 3 行的为准" /check "$(win_path "$work/twice.ini")"

# What is there now, saved as a profile, is what the profile says.
expect 0 ".$b: 已导出到" /export "$(win_path "$work/exported.ini")" $a $b $c
expect 0 "" /check "$(win_path "$work/exported.ini")"
[ -z "$out" ] || fail "/check of the exported profile: $out"
expect 2 "无法写入" /export 'C:\no\such\folder\x.ini' $a
head -c 3 "$work/exported.ini" | cmp -s - <(printf '\xEF\xBB\xBF') || fail "the exported profile has no UTF-8 BOM"
grep -qF "program=\"$viewer\" /view" "$work/exported.ini" || fail "exported .$b: $(cat "$work/exported.ini")"

for x in $a $b $c; do expect 0 ".$x: 文件关联清除成功" /remove $x; done
snapshot $c "$work/after-$c.txt"
cmp -s "$work/before-$c.txt" "$work/after-$c.txt" || fail ".$c after /remove differs from before (see $work)"
# .b: the type the other program gave it after the first /apply stays.
snapshot $b "$work/after-$b.txt"
sed 's/^@="Older.Type"$/@="Other.Type"/' "$work/before-$b.txt" | cmp -s - "$work/after-$b.txt" ||
  fail ".$b after /remove is not as before with the other program's type (see $work)"
# .a: as before, but for the other program's command, which stays: what
# reg import of that command alone into an empty registry gives.
snapshot $a "$work/after-$a.txt"
wine_run reg delete "HKCR\\${a}file" /f >/dev/null 2>&1
wine_run reg import "$(win_path "$work/other-a.reg")" >/dev/null 2>&1 || fail "reg import other-a again"
snapshot $a "$work/expected-$a.txt"
cmp -s "$work/expected-$a.txt" "$work/after-$a.txt" || fail ".$a after /remove is not as before with the other command (see $work)"

# 3. One profile in three encodings, Chinese program paths and icon.
chinese=$work/chinese.txt
profile "$chinese" "; 中文路径" "[$a]" 'program=C:\工具 甲\查看器.exe' 'icon=C:\图标\甲.ico' \
  "[$b]" 'program=C:\工具 甲\查看器.exe /标题 "乙"'
printf '\xEF\xBB\xBF' | cat - "$chinese" >"$work/utf8-bom.ini"
cp "$chinese" "$work/utf8.ini"
{ printf '\xFF\xFE'; iconv -f UTF-8 -t UTF-16LE "$chinese"; } >"$work/utf16.ini"
iconv -f UTF-8 -t GBK "$chinese" >"$work/gbk.ini"
for encoding in utf8 utf8-bom utf16 gbk; do
  expect 0 ".$b: 文件关联成功" /apply "$(win_path "$work/$encoding.ini")"
  snapshot $a "$work/$encoding-$a.txt"
  snapshot $b "$work/$encoding-$b.txt"
  expect 0 "" /check "$(win_path "$work/$encoding.ini")"
  [ -z "$out" ] || fail "/check of the $encoding profile: $out"
  for x in $a $b; do expect 0 ".$x: 文件关联清除成功" /remove $x; done
done
grep -qF '@="\"C:\\工具 甲\\查看器.exe\"  \"%1\""' "$work/utf8-$a.txt" ||
  fail "the Chinese program path is not in the command: $(cat "$work/utf8-$a.txt")"
grep -qF '@="\"C:\\工具 甲\\查看器.exe\" /标题 \"乙\"  \"%1\""' "$work/utf8-$b.txt" ||
  fail "the Chinese arguments are not in the command: $(cat "$work/utf8-$b.txt")"
for encoding in utf8-bom utf16 gbk; do
  for x in $a $b; do
    cmp -s "$work/utf8-$x.txt" "$work/$encoding-$x.txt" || fail "the $encoding profile gave another registry for .$x"
  done
done

for x in $a $b $c; do
  wine_run reg query "HKCU\\Software\\Classes\\.$x" >/dev/null 2>&1 && fail "the user's classes got .$x"
done
wine_run reg delete "HKCR\\${a}file" /f >/dev/null 2>&1
wine_run reg delete "HKCR\\.$b" /f >/dev/null 2>&1
finish command_line
