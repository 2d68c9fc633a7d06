# Shared by the end-to-end scripts: run the program and the probe in the
# build's prefix, wait for windows, click and type with X input. Sourced;
# expects $probe (window_probe.exe) and TARNOVA_SOURCE_DIR.
. "$TARNOVA_SOURCE_DIR/scripts/wine-env.sh"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
wine_run() { env LC_ALL=zh_CN.UTF-8 wine "$@" 2>/dev/null | tr -d '\r'; }
probe() { wine_run "$probe" "$@"; }

# Runs the command until it succeeds, for up to the given seconds; false if
# it never did. Each state a step needs (a window, the focus, pixels) is
# awaited this way: a fixed sleep is too short on a busy machine and makes
# every run slow on a quiet one. The limits are generous: they only end a
# wait for something that is not coming.
poll() {  # seconds, command...
  local until=$((SECONDS + $1)); shift
  while :; do
    "$@" && return 0
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.1
  done
}

# Until the probe's command succeeds (20 s at most).
wait_for() { poll 20 probe "$@" >/dev/null; }

# The main window takes the keys and the control has the focus.
has_focus() {  # control id
  [ "$(probe keyboard)" = "active=1 foreground=1 focus=$1" ]
}
wait_focus() {  # control id
  poll 20 has_focus "$1" || { fail "control $1 never got the focus ($(probe keyboard))"; return 1; }
}

# States to poll for.
ends_with_text() { [[ "$(probe text "$1")" == *"$2" ]]; }  # control id, text
holds_text() { [ "$(probe text "$1")" = "$2" ]; }  # control id, text
takes_keys() { [[ "$(probe keyboard)" == "active=1 foreground=1 "* ]]; }
box_gone() { ! probe box info >/dev/null; }
dialog_gone() { ! probe dialog >/dev/null; }
program_ended() { ! kill -0 "$pid" 2>/dev/null; }
point_of() { xy=$(probe point "$1"); }  # control id; sets xy

click_control() {  # control id
  # The probe is a Wine process of its own; on a busy machine, or while a
  # program the shell started is still coming up, one look may miss.
  local xy
  poll 20 point_of "$1" || { fail "no control $1"; return 1; }
  xdotool mousemove $xy click 1
}

# Clicks into the edit box and types, once the box has the focus; returns
# when the box shows what was typed.
type_into() {  # control id, text
  click_control "$1" && wait_focus "$1" || return 1
  xdotool type --delay 20 "$2"
  poll 20 ends_with_text "$1" "$2" || fail "control $1 holds [$(probe text "$1")] after typing [$2]"
}

# Reads the message box, presses OK with the keyboard as a user would, once
# the box takes the keys.
answer_box() {  # expected text
  wait_for box info || { fail "no message box"; return; }
  local text; text=$(probe box info)
  [ "$text" = "$1" ] || fail "message was [$text], expected [$1]"
  wait_for boxready info || fail "the message box never took the keys"
  xdotool key Return
  poll 20 box_gone || fail "message box did not close"
}

# Starts the program and waits until its window takes the keys; sets $pid.
start_program() {  # tarnova.exe
  env LC_ALL=zh_CN.UTF-8 wine "$1" 2>/dev/null &
  pid=$!
  wait_for exists TarnovaV1.0 || { fail "the window did not appear"; return 1; }
  poll 20 takes_keys || { fail "the window never took the keys ($(probe keyboard))"; return 1; }
}

# Waits for the program to end; it must end with exit code 0.
expect_exit_zero() {  # what ended it
  local code=
  if poll 20 program_ended; then wait "$pid"; code=$?; fi
  [ "$code" = 0 ] || fail "exit code [$code] $1"
  [ -n "$code" ] || kill "$pid" 2>/dev/null
}

# Waits (up to ~10 s) until no program of ours runs in the prefix any more:
# what a test checks after its program has ended must not race a program
# that it started. Wine's own processes (under C:\windows) may stay, as they
# do while scripts/test keeps one Wine server running for the whole suite.
wait_programs_ended() {
  local _ left
  for _ in $(seq 50); do
    left=$(prefix_programs | grep -iv '^[0-9]* c:\\windows\\' | head -1)
    [ -z "$left" ] && return 0
    sleep 0.2
  done
  fail "a program still runs: $left"
  return 1
}

# Esc in the extension box closes the window; the program must end with 0.
close_program() {
  click_control 200 && wait_focus 200
  xdotool key Escape
  expect_exit_zero "after Esc"
}

# Clicks the button that shows the open-file dialog and types the path into
# its file name box once that has the focus; the dialog stays up.
type_in_dialog() {  # button id, path
  click_control "$1"
  wait_for dialog || { fail "the open-file dialog did not come up"; return 1; }
  wait_for dialogready || { fail "the open-file dialog's file name box never got the focus"; return 1; }
  # The box may hold the last file chosen: select it so typing replaces it.
  xdotool key End shift+Home
  xdotool type --delay 20 "$2"
}

wait_dialog_closed() {
  poll 20 dialog_gone && return 0
  fail "the open-file dialog did not close"
  return 1
}

# Chooses the file in the dialog by typing its path and pressing Enter.
choose_in_dialog() {  # button id, path
  type_in_dialog "$1" "$2" || return 1
  xdotool key Return
  wait_dialog_closed
}

# Copies a file of the source tree to C:\tarnova-e2e\NAME in the prefix.
put_on_drive_c() {  # source path, name
  mkdir -p "$(dirname "$WINEPREFIX/drive_c/tarnova-e2e/$2")"
  cp "$TARNOVA_SOURCE_DIR/$1" "$WINEPREFIX/drive_c/tarnova-e2e/$2"
}

# The key and its subkeys as reg.exe exports them, into a file; empty for a
# missing key.
reg_export() {  # key, file
  rm -f "$2"
  wine_run reg export "$1" "$(wine_cmd winepath -w "$2" 2>/dev/null)" /y >/dev/null
  [ -f "$2" ] || : >"$2"
}

# The key's default value as text; nothing when it is absent. reg export
# tells an absent value from an empty one, reg query does not.
reg_default() {  # key
  local file; file=$(mktemp --suffix=.reg)
  wine_run reg export "$1" "$(wine_cmd winepath -w "$file" 2>/dev/null)" /y >/dev/null
  # Only the first section is the key itself; the rest are its subkeys.
  iconv -f UTF-16LE -t UTF-8 "$file" 2>/dev/null | tr -d '\r' |
    awk '/^\[/ { n++ } n == 1 && /^@="/ { sub(/^@="/, ""); sub(/"$/, ""); print; exit }' |
    sed 's/\\"/"/g; s/\\\\/\\/g'
  rm -f "$file"
}

# Replaces what an edit box holds with text, typed as a user would (Wine's
# edit boxes do not take Ctrl+A); returns when the box shows it.
retype_into() {  # control id, text
  click_control "$1" && wait_focus "$1" || return 1
  xdotool key End shift+Home BackSpace
  xdotool type --delay 20 "$2"
  poll 20 holds_text "$1" "$2" || fail "control $1 holds [$(probe text "$1")], not [$2]"
}

finish() {  # test name
  if [ "$failures" -eq 0 ]; then echo "$1: all steps passed"; exit 0; fi
  echo "$1: $failures step(s) failed"
  exit 1
}
