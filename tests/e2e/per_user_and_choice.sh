#!/usr/bin/env bash
# Where the association goes and whether it takes effect, driven through the
# window as a user would and checked with independent clients:
# 1. The machine's classes closed to this user (a key that everyone may read
#    and nobody may write, as HKEY_LOCAL_MACHINE\Software\Classes is for a
#    standard user): Add writes the whole association to the user's own
#    classes and says so; nothing of it is left in the machine's; Remove
#    takes it away; the machine's key never changes.
# 2. Windows' own choice (UserChoice) names another program: the message
#    names it, and the choice stays as it was.
# 3. The shell opens a document of the type: an independent client's
#    ShellExecuteEx "open" starts the chosen program with the document's path
#    as one argument; the type is offered in Open With after Add, not after
#    Remove.
# Usage: per_user_and_choice.sh tarnova.exe window_probe.exe shell_client.exe args_recorder.exe
set -uo pipefail
exe=$1 probe=$2 client=$3 recorder=$4
. "$TARNOVA_SOURCE_DIR/tests/e2e/e2e_lib.sh"
ensure_wineprefix
if [ -z "${DISPLAY:-}" ]; then start_display || exit 1; trap stop_display EXIT; fi

work=${TARNOVA_WORK_DIR:-$(mktemp -d)}/per_user_and_choice
mkdir -p "$work"
client() { wine_run "$client" "$@"; }
key_exists() { wine_run reg query "$1" >/dev/null 2>&1; }
has_value() { wine_run reg query "$1" /v "$2" >/dev/null 2>&1; }

added="文件关联成功，请注销系统，查看"
removed="文件关联清除成功，请注销系统，查看"
per_user_note="没有修改本机文件关联的权限，此关联已写入当前用户的设置，仅对当前用户有效。"
question="是否现在打开 Windows 的“默认应用”设置？"
choice_note() {  # ext, ProgId
  printf '注意：Windows 为 .%s 文件保留了用户自己选择的打开方式（%s），它优先于此关联。' "$1" "$2"
  printf '如需更改，请打开“设置 → 应用 → 默认应用”，或右击文件选择“打开方式 → 选择其他应用”，'
  printf '选中要用的程序并勾选“始终使用此应用打开”。'
}

# The program the association names: a stand-in that writes down its
# arguments, in a folder whose name has a space.
program='C:\tarnova-e2e\Tool Dir\recorder.exe'
mkdir -p "$WINEPREFIX/drive_c/tarnova-e2e/Tool Dir"
cp "$recorder" "$WINEPREFIX/drive_c/tarnova-e2e/Tool Dir/recorder.exe"
args_file="$WINEPREFIX/drive_c/tarnova-e2e/Tool Dir/recorder.exe.args"

n=$RANDOM
mwt=mwt$n uc=uc$n so=so$n
classes='HKCU\Software\Classes'
file_exts='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts'
wine_run reg add "HKCR\\.$mwt" /ve /d Machine.Type /f >/dev/null || fail "could not plant .$mwt"
wine_run reg add "$file_exts\\.$uc\\UserChoice" /v ProgId /d Other.App /f >/dev/null || fail "could not plant UserChoice"
reg_export "HKCR\\.$mwt" "$work/machine-before.reg"

start_program "$exe" || finish per_user_and_choice
# Wine keeps a key's security only while its server runs: set it now that
# the program runs.
client readonly ".$mwt" || fail "could not make .$mwt read-only"

# 1. The machine's classes closed.
retype_into 200 "$mwt"
retype_into 140 "$program"
click_control 100
answer_box "$added"$'\n'"$per_user_note"
[ "$(reg_default "$classes\\.$mwt")" = "${mwt}file" ] || fail "per-user .$mwt is [$(reg_default "$classes\\.$mwt")]"
[ "$(reg_default "$classes\\${mwt}file\\shell\\open\\command")" = "\"$program\"  \"%1\"" ] ||
  fail "per-user open command is [$(reg_default "$classes\\${mwt}file\\shell\\open\\command")]"
has_value "$classes\\.$mwt\\OpenWithProgids" "${mwt}file" || fail "per-user Open With entry missing"
# Nothing half-written in the machine's classes.
key_exists "HKCR\\${mwt}file" && fail "HKCR\\${mwt}file was written"
[ "$(reg_default "HKCR\\.$mwt")" = Machine.Type ] || fail "the machine's .$mwt changed"
# Wine 8 does not merge the user's classes into HKEY_CLASSES_ROOT, so this
# association does not open documents under Wine as it does on Windows;
# it is checked by reading HKCU\Software\Classes.
click_control 110
answer_box "$removed"
key_exists "$classes\\.$mwt" && fail "per-user .$mwt left after Remove"
key_exists "$classes\\${mwt}file" && fail "per-user ${mwt}file left after Remove"

# 2. Windows' own choice.
retype_into 200 "$uc"
click_control 100
# The box asks whether to open Windows' Default apps settings (是/否):
# 否, with the keyboard (Tab to it, Enter), opens nothing.
wait_for box info || fail "no message box"
text=$(probe box info)
[ "$text" = "$added"$'\n'"$(choice_note "$uc" Other.App)"$'\n\n'"$question" ] || fail "message was [$text]"
xdotool key Tab Return
for _ in $(seq 50); do probe box info >/dev/null || break; sleep 0.1; done
probe box info >/dev/null && fail "the box of Windows' choice did not close"
[ "$(wine_run reg query "$file_exts\\.$uc\\UserChoice" /v ProgId)" != "${uc}file" ] || fail "UserChoice was written"
wine_run reg query "$file_exts\\.$uc\\UserChoice" /v ProgId | grep -q Other.App || fail "UserChoice changed"
click_control 110
answer_box "$removed"

# 3. The shell opens a document with the program; Open With offers the type.
retype_into 200 "$so"
click_control 100
answer_box "$added"
has_value "HKCR\\.$so\\OpenWithProgids" "${so}file" || fail "Open With entry missing after Add"
printf 'x' >"$WINEPREFIX/drive_c/doc one.$so"
rm -f "$args_file"
client open "C:\\doc one.$so" || fail "ShellExecuteEx could not open the document"
[ "$(cat "$args_file" 2>/dev/null)" = "C:\\doc one.$so" ] ||
  fail "the program got [$(cat "$args_file" 2>/dev/null)], not the document's path as one argument"
click_control 110
answer_box "$removed"
key_exists "HKCR\\.$so\\OpenWithProgids" && fail "Open With entry left after Remove"
key_exists "HKCR\\.$so" && fail ".$so left after Remove"

close_program
wait_programs_ended
reg_export "HKCR\\.$mwt" "$work/machine-after.reg"
cmp -s "$work/machine-before.reg" "$work/machine-after.reg" || fail "the machine's .$mwt differs (see $work)"

wine_run reg delete "HKCR\\.$mwt" /f >/dev/null
wine_run reg delete "$file_exts\\.$uc" /f >/dev/null
rm -f "$WINEPREFIX/drive_c/doc one.$so"
finish per_user_and_choice
