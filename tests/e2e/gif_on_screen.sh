#!/usr/bin/env bash
# An animated GIF as the user sees it. A 20 x 20 GIF of three frames, red,
# green and blue, shown 500, 500 and 300 ms, is loaded through the real
# open-file dialog; an X client (screen_sampler) reads the middle of the
# preview from the screen every 2 ms for 7 s (in Wine's managed mode without
# a window manager the dialog alone takes 2 s to go) while nobody touches
# mouse or keyboard. The frames must come in order, each on the screen for its delay
# (median over the cycles seen, within 30 ms), and the first one within
# 100 ms of the dialog leaving the screen. Other programs on the machine can
# hold up the program or the sampler for longer than that, so a measurement
# that fails is made again with the program started afresh, up to three
# times; every measurement's figures are printed.
# Usage: gif_on_screen.sh tarnova.exe window_probe.exe screen_sampler
set -uo pipefail
exe=$1 probe=$2 sampler=$3
. "$TARNOVA_SOURCE_DIR/tests/e2e/e2e_lib.sh"
ensure_wineprefix
if [ -z "${DISPLAY:-}" ]; then start_display || exit 1; trap stop_display EXIT; fi

work=${TARNOVA_WORK_DIR:-$(mktemp -d)}/gif_on_screen
mkdir -p "$work"
put_on_drive_c tests/wine/fixtures/gif/red_green_blue_slow.gif icons/rgb.gif

# One measurement with a fresh program: prints its figures; sets faults to
# what was wrong with it (none when it passed).
measure() {
  faults=()
  start_program "$exe" || { faults+=("the program did not start"); return; }
  local bx by
  read -r bx by < <(probe point 120)
  type_in_dialog 170 'C:\tarnova-e2e\icons\rgb.gif' || { faults+=("the GIF could not be chosen"); close_program; return; }

  local samples=$work/samples.txt
  "$sampler" 7000 "$bx" "$by" >"$samples" &
  local sampler_pid=$!
  sampler_ready() { grep -q '^ready' "$samples"; }
  poll 20 sampler_ready || faults+=("the screen sampler did not start")
  xdotool key Return
  wait "$sampler_pid" || faults+=("the screen sampler failed")
  wait_dialog_closed

  # Runs of one colour at the middle of the box, from the first red on; each
  # run's length is the time to the next change. The last run is cut off by
  # the end of the sampling and does not count.
  local report
  report=$(awk '
    $2 == "gone" && gone == "" { gone = $1 }
    $2 == "colour" {
      if (!started && $3 != "ff0000") next
      if (!started) { started = 1; first = $1 }
      if (n > 0) length_of[n] = $1 - start_of[n]
      n++; start_of[n] = $1; colour_of[n] = $3
    }
    function median(c,   k, i, j, t, v) {
      k = 0
      for (i = 1; i < n; i++) if (colour_of[i] == c) v[++k] = length_of[i]
      for (i = 2; i <= k; i++) for (j = i; j > 1 && v[j - 1] > v[j]; j--) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
      count[c] = k
      return k == 0 ? -1 : (k % 2 ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2)
    }
    END {
      next_of["ff0000"] = "00ff00"; next_of["00ff00"] = "0000ff"; next_of["0000ff"] = "ff0000"
      order = "in order"
      for (i = 2; i <= n; i++) if (colour_of[i] != next_of[colour_of[i - 1]]) order = "out of order at " start_of[i] " ms"
      runs = ""
      for (i = 1; i < n; i++) runs = runs " " colour_of[i] ":" length_of[i]
      printf "first %s gone %s order %s red %s green %s blue %s counts %d %d %d runs%s\n",
        started ? first : -1, gone == "" ? -1 : gone, order == "in order" ? "ok" : "bad",
        median("ff0000"), median("00ff00"), median("0000ff"),
        count["ff0000"], count["00ff00"], count["0000ff"], runs
      if (order != "in order") print order > "/dev/stderr"
    }' "$samples")
  echo "on screen: $report"
  local first gone order red green blue reds greens blues
  read -r _ first _ gone _ order _ red _ green _ blue _ reds greens blues _ <<<"$report"

  [ "$first" -ge 0 ] || faults+=("the first frame never reached the screen")
  [ "$gone" -ge 0 ] || faults+=("the dialog was never seen leaving the screen")
  if [ "$first" -ge 0 ] && [ "$gone" -ge 0 ]; then
    [ $((first - gone)) -le 100 ] || faults+=("the first frame came $((first - gone)) ms after the dialog went")
  fi
  [ "$order" = ok ] || faults+=("the frames came out of order")
  [ "$reds" -ge 2 ] && [ "$greens" -ge 2 ] && [ "$blues" -ge 2 ] ||
    faults+=("fewer than two whole cycles seen ($reds, $greens, $blues)")
  within() {  # measured, expected, name
    [ "$1" -ge $(($2 - 30)) ] && [ "$1" -le $(($2 + 30)) ] || faults+=("$3 was on the screen $1 ms, not $2")
  }
  within "${red%.*}" 500 red
  within "${green%.*}" 500 green
  within "${blue%.*}" 300 blue

  close_program
}

for attempt in 1 2 3; do
  measure
  [ ${#faults[@]} -eq 0 ] && break
  echo "measurement $attempt of 3 failed: ${faults[*]}"
done
for fault in "${faults[@]}"; do fail "$fault"; done
finish gif_on_screen
