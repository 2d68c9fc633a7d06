#!/usr/bin/env bash
# Makes the seed files of picture_fuzz with ImageMagick. Run once by hand;
# the results are committed, so the fuzz replay needs no ImageMagick.
set -euo pipefail
out="$(cd "$(dirname "$0")" && pwd)/seeds"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
rm -rf "$out"
mkdir -p "$out"
cd "$out"
im=/usr/bin/convert

# Writes the bytes given as hex pairs at offset $2 of file $1.
patch_bytes() {
  printf "$(printf '\\x%s' $3)" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}

$im rose: -resize 5x3\! -type TrueColor BMP3:bmp24_5x3.bmp
$im rose: -resize 5x3\! -colors 16 -compress None BMP3:bmp4_5x3.bmp
$im rose: -resize 9x4\! -monochrome -compress None BMP3:bmp1_9x4.bmp
$im rose: -resize 4x3\! -type TrueColor BMP:bmp24_v5_4x3.bmp
$im rose: -resize 3x2\! -alpha set -channel A -evaluate set 50% +channel \
  -define bmp3:alpha=true BMP3:bmp32_3x2.bmp
# 8 bits per pixel with a 20-entry colour table: the 256-entry table that
# ImageMagick writes is cut to 20 entries (biClrUsed and bfOffBits follow).
$im rose: -resize 6x3\! -colors 20 -type Palette -compress None BMP3:"$tmp/b8.bmp"
{ head -c 134 "$tmp/b8.bmp"; tail -c 24 "$tmp/b8.bmp"; } > bmp8_6x3.bmp
patch_bytes bmp8_6x3.bmp 2 "9e 00 00 00"   # bfSize 158
patch_bytes bmp8_6x3.bmp 10 "86 00 00 00"  # bfOffBits 134 = 54 + 20 * 4
patch_bytes bmp8_6x3.bmp 46 "14 00 00 00"  # biClrUsed 20

# Masked, core-header and run-length coded layouts.
$im rose: -resize 5x3\! -define bmp:subtype=RGB565 bmp16_565_5x3.bmp
$im rose: -resize 4x3\! -alpha set -channel A -fx 'i/3' +channel bmp32_alpha_4x3.bmp
$im rose: -resize 5x3\! -colors 16 BMP2:bmp4_core_5x3.bmp
$im rose: -resize 9x4\! -colors 12 -compress RLE BMP3:bmp8_rle_9x4.bmp
# 4-bit run-length codes with a delta and skipped pixels, which ImageMagick
# does not write (the same file as the decoder test's).
printf '\x42\x4d\x5c\x00\x00\x00\x00\x00\x00\x00\x46\x00\x00\x00\x28\x00\x00\x00\x06\x00\x00\x00\x04\x00\x00\x00\x01\x00\x04\x00\x02\x00\x00\x00\x16\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x04\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xff\x00\x00\xff\x00\x00\xff\x00\x00\x00\x05\x12\x00\x00\x00\x03\x32\x10\x00\x02\x02\x01\x01\x33\x00\x00\x02\x22\x00\x01\x00\x00' > bmp4_rle_6x4.bmp
# Run-length codes that would make a 16-million-pixel picture of 74 bytes
# (found by the fuzzer): refused.
printf '\x42\x4d\x5c\x00\x00\x00\x00\x00\x00\x00\x46\x00\x00\x00\x28\x00\x00\x00\xfa\xff\xf8\x00\x04\x00\x00\x00\x01\x00\x04\x00\x02\x00\x00\x00\x16\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x04\x00\x00\x00\x00\x00\x05\x12\x00\x00\x00\x03\x32\x10\x00\x02\x02\x01\x01\x33\x00\x00\x02\x22\x00\x01\x00\x00' > bmp4_rle_16m_pixels.bmp

$im rose: -resize 5x3\! -alpha set -channel A -fx 'i/4' +channel PNG32:png_rgba_5x3.png
$im rose: -resize 6x4\! -alpha set -channel A -fx 'i<2?0:1' +channel -colors 9 PNG8:png_palette_6x4.png
$im rose: -resize 7x5\! -interlace PNG -depth 16 PNG48:png_interlaced16_7x5.png
$im rose: -resize 5x3\! -colorspace Gray -define png:color-type=0 png_grey_5x3.png

# A program with no code and one icon group (16, 32, 48 and a 256 PNG).
$im -size 64x64 xc:'#C01020' -define icon:auto-resize=16,32,48,256 "$tmp/red.ico"
printf '1 ICON "%s"\n' "$tmp/red.ico" > "$tmp/icon.rc"
x86_64-w64-mingw32-windres "$tmp/icon.rc" -O coff -o "$tmp/icon.o"
printf 'void start(void){}\n' > "$tmp/s.c"
x86_64-w64-mingw32-gcc -Os -s -nostdlib -e start -mwindows -o program_red_icon.exe "$tmp/s.c" "$tmp/icon.o"

$im rose: -resize 8x5\! -quality 80 jpeg_8x5.jpg
$im rose: -resize 9x7\! -colorspace Gray jpeg_grey_9x7.jpg
$im rose: -resize 9x7\! -interlace JPEG jpeg_progressive_9x7.jpg
$im rose: -resize 4x4\! -colorspace CMYK jpeg_cmyk_4x4.jpg
# Colour at half resolution with a restart marker after every MCU, and
# full-resolution colour with optimized tables (long codes): the layouts
# the 1/8 decoder takes.
$im rose: -resize 40x24\! -sampling-factor 2x2 -quality 90 "$tmp/c420.jpg"
/usr/bin/jpegtran -restart 1B -outfile jpeg_420_restarts_40x24.jpg "$tmp/c420.jpg"
$im rose: -resize 19x13\! -sampling-factor 1x1 -quality 100 "$tmp/c444.jpg"
/usr/bin/jpegtran -optimize -outfile jpeg_444_optimized_19x13.jpg "$tmp/c444.jpg"

$im rose: -resize 8x4\! -colors 30 -type Palette PCX:pcx8_8x4.pcx
# Monochrome PCX: ImageMagick writes version 5 and a palette block at the end;
# version 3 is what marks a monochrome file, and the block is dropped.
$im rose: -resize 10x3\! -monochrome "$tmp/m.gif"
$im "$tmp/m.gif" PCX:"$tmp/m.pcx"
head -c $(( $(stat -c %s "$tmp/m.pcx") - 769 )) "$tmp/m.pcx" > pcxmono_10x3.pcx
patch_bytes pcxmono_10x3.pcx 1 "03"

$im rose: -resize 8x8\! -colors 16 ico_8x8.ico
# ImageMagick writes type 1 (icon) in CUR files too; a cursor has type 2.
$im rose: -resize 8x8\! cur_8x8.cur
patch_bytes cur_8x8.cur 2 "02"

# A Huffman table with five 2-bit codes where four fit (found by the
# fuzzer): refused, as libjpeg refuses it, before any code is looked up.
cp jpeg_8x5.jpg jpeg_bad_huffman_table.jpg
patch_bytes jpeg_bad_huffman_table.jpg 206 "05 01"

# A colour quantizer of 255 and Huffman symbols swapped (found by the
# fuzzer): coefficients so large that libjpeg-turbo's SIMD 2 x 2 transform
# saturates where its C code wraps; left to the library.
cp jpeg_420_restarts_40x24.jpg jpeg_huge_colour_coefficients.jpg
patch_bytes jpeg_huge_colour_coefficients.jpg 98 "ff 04"
patch_bytes jpeg_huge_colour_coefficients.jpg 340 "a6 a5"
patch_bytes jpeg_huge_colour_coefficients.jpg 343 "a9 a8"

# Files cut short.
head -c 80 bmp24_5x3.bmp > cut_bmp24.bmp
head -c 200 jpeg_8x5.jpg > cut_jpeg.jpg
head -c 140 pcx8_8x4.pcx > cut_pcx8.pcx
head -c 100 ico_8x8.ico > cut_ico.ico
