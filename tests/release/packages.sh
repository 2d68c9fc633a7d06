#!/usr/bin/env bash
# Checks the release zips that scripts/package makes, as a Windows user gets
# them: each unpacks into one folder holding the program, the guide and the
# licences; the program imports only Windows' own DLLs, is stripped, is a GUI
# program of the right architecture and carries its version resource (read
# by an independent Win32 client, version_probe); and the unpacked program
# starts under Wine and ends with exit code 0 on Esc.
# Usage: packages.sh VERSION window_probe.exe version_probe.exe
set -uo pipefail
version=$1 probe=$2 version_probe=$3
. "$TARNOVA_SOURCE_DIR/tests/e2e/e2e_lib.sh"
ensure_wineprefix
if [ -z "${DISPLAY:-}" ]; then start_display || exit 1; trap stop_display EXIT; fi

# Windows' own DLLs; anything else (libstdc++-6.dll, libgcc_s_*.dll,
# libwinpthread-1.dll, a JPEG DLL) would be missing on the user's machine.
windows_dlls='^(kernel32|user32|gdi32|advapi32|shell32|ole32|oleaut32|comdlg32|comctl32|shlwapi|version|uxtheme|userenv|imm32|winmm|msvcrt)\.dll$'

# Files each zip holds, below its top folder.
expected_files='README.txt
licenses/GPL-3.txt
licenses/gcc-runtime.txt
licenses/libjpeg-turbo/LICENSE.md
licenses/libjpeg-turbo/README.ijg
licenses/libpng/LICENSE
licenses/mingw-w64-runtime.txt
licenses/zlib/LICENSE
tarnova.exe'

check_binary() {  # exe, objdump, file format
  local exe=$1 objdump=$2 format=$3 headers
  headers=$("$objdump" -p "$exe") || { fail "objdump cannot read $exe"; return; }
  grep -q "file format $format\$" <<<"$headers" || fail "$exe is not $format"
  grep -q '(Windows GUI)' <<<"$headers" || fail "$exe is not a Windows GUI program"
  grep -q 'symbols stripped' <<<"$headers" || fail "$exe keeps its symbol table"
  local dll
  while read -r dll; do
    grep -qiE "$windows_dlls" <<<"$dll" || fail "$exe imports $dll, not a DLL of Windows"
  done < <(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
  grep -q 'DLL Name: KERNEL32.dll' <<<"$headers" || fail "no import table read from $exe"
  local debug
  debug=$("$objdump" -h "$exe" | awk '$2 ~ /^\.(debug|zdebug|stab)/ { print $2 }')
  [ -z "$debug" ] || fail "$exe carries debug sections: $(echo $debug)"
}

check_version_resource() {  # exe
  local got want fixed=$version
  # The binary version always has four numbers.
  while [ "$(tr -cd . <<<"$fixed" | wc -c)" -lt 3 ]; do fixed=$fixed.0; done
  got=$(wine_run "$version_probe" "$(wine_cmd winepath -w "$1" 2>/dev/null)") ||
    { fail "$1 has no version resource"; return; }
  want="translation=0804 03A8
fixed=$fixed product=$fixed
FileDescription=TarnovaV1.0 文件关联工具
FileVersion=$version
InternalName=tarnova
OriginalFilename=tarnova.exe
ProductName=TarnovaV1.0
ProductVersion=$version"
  [ "$got" = "$want" ] || fail "version resource of $1 reads
$got
expected
$want"
}

check_guide() {  # README.txt
  [ "$(head -c 3 "$1" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "the guide has no UTF-8 byte order mark"
  iconv -f UTF-8 -t UTF-8 "$1" >/dev/null 2>&1 || fail "the guide is not UTF-8"
  # Every line ends in CR LF: no LF without its CR.
  [ "$(tr -d '\r' <"$1" | wc -c)" -eq $(($(wc -c <"$1") - $(wc -l <"$1"))) ] ||
    fail "the guide has lines not ended by CR LF"
  grep -qF "TarnovaV1.0 $version" "$1" || fail "the guide does not name version $version"
}

work=$TARNOVA_WORK_DIR/packages
rm -rf "$work"
for arch in win64 win32; do
  case $arch in
    win64) objdump=x86_64-w64-mingw32-objdump format=pei-x86-64 ;;
    win32) objdump=i686-w64-mingw32-objdump format=pei-i386 ;;
  esac
  name=TarnovaV1.0-$version-$arch
  zip=$TARNOVA_BUILD/release/$name.zip
  [ -f "$zip" ] || { fail "no $zip (scripts/package makes it)"; continue; }
  mkdir -p "$work/$arch"
  (cd "$work/$arch" && cmake -E tar xf "$zip") || { fail "cannot unpack $zip"; continue; }
  [ "$(ls "$work/$arch")" = "$name" ] || fail "$zip does not unpack into the one folder $name"
  files=$(cd "$work/$arch/$name" 2>/dev/null && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
  [ "$files" = "$expected_files" ] || fail "$zip holds
$files"
  exe=$work/$arch/$name/tarnova.exe
  [ -f "$exe" ] || continue
  check_binary "$exe" "$objdump" "$format"
  check_version_resource "$exe"
  check_guide "$work/$arch/$name/README.txt"
  # The program as unpacked starts, and Esc ends it with exit code 0.
  if start_program "$exe"; then
    close_program
  fi
done
finish packages
