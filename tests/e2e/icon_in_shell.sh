#!/usr/bin/env bash
# The icon the user picked is the icon the shell shows. For a picture of
# each kind the preview shows (BMP, JPEG, PNG, GIF, PCX written by
# ImageMagick, a 32-bit BMP with bit masks and alpha, ICO and CUR, a
# Vista-style ICO whose 256 image is PNG, and a program built here with an
# icon group), the real program is driven as a user would: the extension
# typed, the picture chosen through "加载图标" in the open-file dialog (the
# preview's centre read from the screen), "添加关联" clicked. An independent client (shell_icon_probe) then
# asks the shell for a document's large icon, as Explorer does, and reads
# the colours it draws at the centre and near the corner. After "解除关联"
# the picture's colour is gone again and no icon file of ours is left.
# One program start serves every kind.
# Usage: icon_in_shell.sh tarnova.exe window_probe.exe shell_icon_probe.exe
#
# What Wine cannot show: Windows caches icons in Explorer's icon cache and
# refreshes it on SHChangeNotify; Wine's shell has no lasting cache, so a new
# probe process sees the registry as it is. Windows' per-user choice of a
# default program (UserChoice) plays no part in the icon.
set -uo pipefail
exe=$1 probe=$2 shell_probe=$3
. "$TARNOVA_SOURCE_DIR/tests/e2e/e2e_lib.sh"
ensure_wineprefix
if [ -z "${DISPLAY:-}" ]; then start_display || exit 1; trap stop_display EXIT; fi

dir=$WINEPREFIX/drive_c/tarnova-e2e/shell
win_dir='C:\tarnova-e2e\shell'
rm -rf "$dir"
mkdir -p "$dir"
printf 'MZ' >"$dir/view.exe"
made_root=$WINEPREFIX/drive_c/ProgramData/TarnovaV1.0

# kind, picture file, colour at the shell icon's centre, colour near its
# corner (- for any), colour at the preview's centre. The Vista-style icon's
# 256 image, which the preview takes (the only one that covers its box), is
# of another colour than its small ones, which the shell's large icon takes;
# its red equals its blue, since Wine swaps those in indexed PNG images
# (ImageMagick writes a one-colour 256 image as one; Windows shows it
# right). The program's icon group is made the same way.
kinds=(
  "bmp pic.bmp C81E1E - C81E1E"
  "jpeg pic.jpg 1EC81E - 1EC81E"
  "gif pic.gif 1E1EC8 808080 1E1EC8"
  "pcx pic.pcx C8C81E - C8C81E"
  "ico pic.ico C81EC8 - C81EC8"
  "cur pic.cur 1EC8C8 - 1EC8C8"
  "png pic.png 2080C0 - 2080C0"
  "bmp32 pic32.bmp 8040C0 - 8040C0"
  "vico vista.ico 20C080 - A040A0"
  "exe pic.exe C01020 - A040A0"
)

# Writes the kind's picture with ImageMagick. The GIF's square sits on
# transparency; the PCX has a white frame, so it needs a palette.
make_picture() {  # kind
  case $1 in
    bmp) convert -size 40x30 'xc:#C81E1E' -type TrueColor BMP3:pic.bmp ;;
    jpeg) convert -size 40x30 'xc:#1EC81E' -quality 95 pic.jpg ;;
    gif) convert -size 40x40 xc:none -fill '#1E1EC8' -draw 'rectangle 8,8 31,31' pic.gif ;;
    pcx) convert -size 40x30 xc:white -fill '#C8C81E' -draw 'rectangle 4,4 35,25' -type Palette pic.pcx ;;
    ico) convert -size 32x32 'xc:#C81EC8' pic.ico ;;
    cur) convert -size 32x32 'xc:#1EC8C8' CUR:pic.cur ;;
    # RGBA, with a transparent frame around the colour.
    png) convert -size 40x30 xc:none -fill '#2080C0' -draw 'rectangle 4,4 35,25' PNG32:pic.png ;;
    # ImageMagick writes a picture with alpha as a V5 BMP with BITFIELDS.
    bmp32) convert -size 40x30 'xc:#8040C0' -alpha set BMP:pic32.bmp ;;
    vico)
      convert \( -size 16x16 'xc:#20C080' \) \( -size 32x32 'xc:#20C080' \) \( -size 48x48 'xc:#20C080' \) \
        \( -size 256x256 'xc:#A040A0' \) vista.ico ;;
    # A program with no code, its icon group made by the resource compiler.
    exe)
      convert \( -size 16x16 'xc:#C01020' \) \( -size 32x32 'xc:#C01020' \) \( -size 48x48 'xc:#C01020' \) \
        \( -size 256x256 'xc:#A040A0' \) exe.ico &&
        printf '1 ICON "exe.ico"\n' >exe.rc && x86_64-w64-mingw32-windres exe.rc -O coff -o exe.o &&
        printf 'void start(void){}\n' >exe.c &&
        x86_64-w64-mingw32-gcc -Os -s -nostdlib -e start -mwindows -o pic.exe exe.c exe.o ;;
  esac
}

# The colour at the preview box's centre, read from the screen, once it is
# near the expected one or after a generous wait.
preview_centre() {  # expected
  local colour= _
  for _ in $(seq 60); do
    colour=$(import -window root -crop "1x1+$box_x+$box_y" -depth 8 txt:- 2>/dev/null |
      sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -n 1)
    [ -n "$colour" ] && near "$colour" "$1" && break
    sleep 0.1
  done
  echo "${colour:-none}"
}

# True when two RRGGBB colours differ by at most 16 in every channel (JPEG
# and the shell's scaling change colours a little).
near() {  # colour, colour
  local i a b
  for i in 0 2 4; do
    a=$((16#${1:i:2})) b=$((16#${2:i:2}))
    [ $((a > b ? a - b : b - a)) -le 16 ] || return 1
  done
}

# The shell's icon of a document of each kind, one line each, in the order
# of the table: one probe process for all.
shell_icons() {
  local entry kind documents=()
  for entry in "${kinds[@]}"; do
    read -r kind _ <<<"$entry"
    documents+=("$win_dir\\doc.${ext_of[$kind]}")
  done
  wine_run "$shell_probe" "${documents[@]}"
}

# Replaces the text of an edit box as a user would (Wine's edit boxes do
# not take Ctrl+A).
set_text() {  # control id, text
  click_control "$1"
  xdotool key End shift+Home BackSpace
  xdotool type --delay 20 "$2"
  sleep 0.2
}

declare -A ext_of
stamp=$RANDOM
for entry in "${kinds[@]}"; do
  read -r kind file _ <<<"$entry"
  (cd "$dir" && make_picture "$kind") || fail "ImageMagick could not write $file"
  ext=i${stamp}$kind
  ext_of[$kind]=$ext
  : >"$dir/doc.$ext"
done
mapfile -t before < <(shell_icons)

start_program "$exe" || finish icon-in-shell
read -r box_x box_y < <(probe point 120)
choose_in_dialog 160 "$win_dir\\view.exe"

for entry in "${kinds[@]}"; do
  read -r kind file _ _ preview <<<"$entry"
  ext=${ext_of[$kind]}
  set_text 200 "$ext"
  choose_in_dialog 170 "$win_dir\\$file"
  shown=$(preview_centre "$preview")
  echo "$kind: preview centre $shown"
  near "$shown" "$preview" || fail "$kind: the preview shows $shown at its centre, not $preview"
  click_control 100
  answer_box "文件关联成功，请注销系统，查看"
done

mapfile -t added < <(shell_icons)
i=0
for entry in "${kinds[@]}"; do
  read -r kind file centre corner _ <<<"$entry"
  ext=${ext_of[$kind]}
  read -r shown_centre shown_corner <<<"${added[i]}"
  icon=$(reg_default "HKCR\\${ext}file\\DefaultIcon")
  echo "$kind: shell icon before [${before[i]}], after Add [${added[i]}], DefaultIcon [$icon]"
  near "$shown_centre" "$centre" || fail "$kind: the shell's icon shows $shown_centre at its centre, not the picture's $centre"
  [ "$corner" = - ] || near "$shown_corner" "$corner" || fail "$kind: the icon's transparent corner shows $shown_corner"
  near "${before[i]%% *}" "$centre" && fail "$kind: the picture's colour was there before Add"
  case $kind in
    ico | cur | vico) [ "$icon" = "$win_dir\\$file" ] || fail "$kind: DefaultIcon is [$icon], not the file itself" ;;
    exe) [ "$icon" = "$win_dir\\$file,0" ] || fail "$kind: DefaultIcon is [$icon], not the program's first icon" ;;
    *)
      [ "$icon" = "C:\\ProgramData\\TarnovaV1.0\\icons\\ext-$ext.ico" ] || fail "$kind: DefaultIcon is [$icon]"
      size=$(stat -c %s "$made_root/icons/ext-$ext.ico" 2>/dev/null) || fail "$kind: no icon file was made"
      echo "$kind: icon file ext-$ext.ico, ${size:-0} bytes" ;;
  esac
  i=$((i + 1))
done

for entry in "${kinds[@]}"; do
  read -r kind _ centre _ <<<"$entry"
  ext=${ext_of[$kind]}
  set_text 200 "$ext"
  click_control 110
  answer_box "文件关联清除成功，请注销系统，查看"
  [ ! -e "$made_root/icons/ext-$ext.ico" ] || fail "$kind: the icon file is still there after Remove"
done
mapfile -t removed < <(shell_icons)
i=0
for entry in "${kinds[@]}"; do
  read -r kind _ centre _ <<<"$entry"
  echo "$kind: shell icon after Remove [${removed[i]}]"
  near "${removed[i]%% *}" "$centre" && fail "$kind: the picture's colour is still shown after Remove"
  i=$((i + 1))
done
[ ! -e "$made_root" ] || fail "the program's icon folder is left: $(ls -R "$made_root" | tr '\n' ' ')"

close_program
for entry in "${kinds[@]}"; do
  read -r kind _ <<<"$entry"
  wine_run reg delete "HKCR\\.${ext_of[$kind]}" /f >/dev/null
  wine_run reg delete "HKCR\\${ext_of[$kind]}file" /f >/dev/null
done
finish icon-in-shell
