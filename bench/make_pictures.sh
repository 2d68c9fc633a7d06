#!/usr/bin/env bash
# Writes the benchmarks' pictures with ImageMagick into the folder given
# (made if missing). Pictures already there are kept, so a second run costs
# nothing. Usage: make_pictures.sh FOLDER [--small]
# --small makes the same kinds of file at a fraction of the size, for the
# smoke run of the tests (seconds, not minutes).
set -euo pipefail
dir=$1
small=${2:-}
mkdir -p "$dir"
cd "$dir"

if [ "$small" = --small ]; then
  gif=200x200 anim=80x60 frames=6 photo=400x300 big=600x400 playing=60x45
else
  gif=2000x2000 anim=400x300 frames=60 photo=4000x3000 big=6000x4000 playing=200x150
fi

# Makes NAME unless it is there: convert ARGS... FORMAT:file. The picture
# goes to a temporary name first, so an interrupted run leaves no
# half-written file behind.
make() {  # name, output format, convert arguments
  local name=$1 format=$2; shift 2
  [ -s "$name" ] && return 0
  convert "$@" "$format:.$name.part"
  mv ".$name.part" "$name"
}

# A plasma fractal is photo-like for LZW, JPEG and run-length coding: smooth
# areas, fine noise, few long runs.
make photo.png PNG -seed 2 -size "$photo" plasma:fractal
make big.png PNG -seed 3 -size "$big" plasma:fractal
make still.gif GIF -seed 1 -size "$gif" plasma:fractal -colors 256
make interlaced.gif GIF still.gif -interlace GIF

# A long animation: one plasma rolled a little further each frame, every
# frame the whole screen, one shared palette of 256 colours.
anim_frames() {  # base picture, frame count
  local i
  for i in $(seq 0 $(($2 - 1))); do printf '( %s -roll +%d+%d ) ' "$1" $((i * 7)) $((i * 3)); done
}
if [ ! -s animation.gif ]; then
  convert -seed 4 -size "$anim" plasma:fractal .anim_base.png
  # shellcheck disable=SC2046 # the frame list is split into arguments on purpose
  convert -delay 4 $(anim_frames .anim_base.png "$frames") -colors 256 GIF:.animation.gif.part
  mv .animation.gif.part animation.gif
  rm -f .anim_base.png
fi

# What the preview plays: 10 frames, each shown a tenth of a second (delay 10
# hundredths), a disc moving over a plasma, stored as an optimising encoder
# stores it (the later frames cover only what changed).
if [ ! -s playing.gif ]; then
  w=${playing%x*} h=${playing#*x} r=$((h / 5))
  convert -seed 5 -size "$playing" plasma:fractal .play_base.png
  frames=()
  for i in $(seq 0 9); do
    cx=$((w * (i + 1) / 11))
    frames+=( "(" .play_base.png -fill "#c03020" -draw "circle $cx,$((h / 2)) $((cx + r)),$((h / 2))" ")" )
  done
  convert -delay 10 "${frames[@]}" -colors 128 -layers Optimize GIF:.playing.gif.part
  mv .playing.gif.part playing.gif
  rm -f .play_base.png
fi

make bmp24.bmp BMP3 photo.png -type TrueColor
make bmp32.bmp BMP3 photo.png -alpha set -channel A -evaluate set 50% +channel -define bmp3:alpha=true
make bmp8.bmp BMP3 photo.png -colors 256 -type Palette -compress None
make pcx8.pcx PCX photo.png -colors 256 -type Palette
make photo.jpg JPEG photo.png -quality 90
make big.jpg JPEG big.png -quality 90
make big_progressive.jpg JPEG big.png -quality 90 -interlace JPEG
# The same with the colour at half resolution both ways, as phones and most
# cameras write their photos (ImageMagick keeps it whole from quality 90).
make big_420.jpg JPEG big.png -quality 90 -sampling-factor 2x2
# The same 24 megapixels as a BMP: the fastest decode an icon is made after.
make big.bmp BMP3 big.png -type TrueColor
# A picture that fits the preview box in its natural size.
make small.bmp BMP3 photo.png -resize 54x46! -type TrueColor
