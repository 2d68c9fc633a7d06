#!/usr/bin/env bash
# A still GIF with a transparent colour, as the user sees it in the preview:
# where the picture is transparent the box shows white (as the animated
# form does), not the colour the transparent index has in the palette. The
# picture comes from ImageMagick: a 40 x 40 GIF, a blue square on an 8-pixel
# transparent border whose palette colour is a dark blue-grey. The screen is
# read by an X client (ImageMagick's import), outside the program.
# Usage: still_gif_on_screen.sh tarnova.exe window_probe.exe
set -uo pipefail
exe=$1 probe=$2
. "$TARNOVA_SOURCE_DIR/tests/e2e/e2e_lib.sh"
ensure_wineprefix
if [ -z "${DISPLAY:-}" ]; then start_display || exit 1; trap stop_display EXIT; fi

dir=$WINEPREFIX/drive_c/tarnova-e2e/still
mkdir -p "$dir"
convert -size 40x40 xc:none -fill '#1E1EC8' -draw 'rectangle 8,8 31,31' -transparent-color '#102030' \
  "$dir/border.gif" || { fail "ImageMagick could not write the GIF"; finish still_gif_on_screen; }
# The fixture must hold what it should: one image, a transparent index
# whose colour is not white.
[ "$(identify "$dir/border.gif" | wc -l)" -eq 1 ] || fail "the GIF is not a single image"
identify -verbose "$dir/border.gif" | grep -q 'Transparent color: srgba(16,32,48' ||
  fail "the GIF's transparent colour is not #102030"

start_program "$exe" || finish still_gif_on_screen
read -r bx by < <(probe point 120)
choose_in_dialog 170 'C:\tarnova-e2e\still\border.gif'

pixel() { import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | awk 'NR == 2 { print $3 }'; }
# The box shows the picture at its natural size, centred: its middle is the
# blue square, 16 pixels to the left of it the transparent border.
centre=
for _ in $(seq 50); do
  centre=$(pixel "$bx" "$by")
  [ "$centre" = '#1E1EC8' ] && break
  sleep 0.1
done
[ "$centre" = '#1E1EC8' ] || fail "the middle of the preview is [$centre], not the picture's blue"
for dx in -16 -14; do
  for dy in -16 0 16; do
    colour=$(pixel $((bx + dx)) $((by + dy)))
    [ "$colour" = '#FFFFFF' ] || fail "transparent pixel at ($dx, $dy) from the middle shows [$colour], not white"
  done
done

close_program
finish still_gif_on_screen
