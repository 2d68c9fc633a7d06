#!/usr/bin/env bash
# A test program that crashes under Wine must fail its test at once, with
# what it printed and where it crashed: not sit behind Wine's crash dialog on
# a display nobody looks at until ctest's timeout (scripts/wine-env.sh turns
# the dialog off in every prefix it makes). Wine's debugger writes its report
# to the program's output or its error output (which one depends on how the
# Wine server was started); ctest shows both.
# Usage: crash_is_reported.sh crash_on_purpose.exe
set -uo pipefail
. "$TARNOVA_SOURCE_DIR/scripts/wine-env.sh"
out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

# Far longer than Wine takes to print a backtrace, far shorter than the
# test's own timeout: a dialog waiting for a click is told apart.
start=$(date +%s%N)
timeout 60 "$TARNOVA_SOURCE_DIR/scripts/wine-exec" "$1" >"$out" 2>"$err"
code=$?
ms=$(( ($(date +%s%N) - start) / 1000000 ))
echo "the crashing program ended with $code after $ms ms"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
[ "$code" -ne 124 ] || fail "still running after 60 s: a crash dialog waits for a click"
[ "$code" -ne 0 ] || fail "a crash ended with exit code 0"
grep -q 'about to crash' "$out" || fail "what the program printed before the crash is lost"
grep -q 'Unhandled exception' "$out" "$err" || fail "no report of the crash"
grep -q 'Backtrace' "$out" "$err" || fail "no backtrace"
if [ "$failures" -ne 0 ]; then
  echo "--- its output:"; head -20 "$out"
  echo "--- its error output:"; head -20 "$err"
  exit 1
fi
echo "crash reported at once"
