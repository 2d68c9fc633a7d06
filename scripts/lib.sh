# Shared by the scripts: where things are, what the machine needs, how Wine runs.
# Sourced, not run.

TARNOVA_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
TARNOVA_BUILD=${TARNOVA_BUILD:-$TARNOVA_ROOT/build}

# Debian packages the build and the tests use.
TARNOVA_PACKAGES=(
  cmake ninja-build g++ clang libclang-rt-14-dev pkg-config
  googletest libgtest-dev libbenchmark-dev libjpeg62-turbo-dev libpng-dev zlib1g-dev libgif-dev libstb-dev gnuplot-nox linux-perf
  # jpegtran and cjpeg rewrite test pictures (restart markers, other codings).
  libjpeg-turbo-progs
  # PCX readers measured beside ours in the benchmark only.
  libfreeimage-dev libsdl2-image-dev
  # The thumbnailer measured beside our shrink on load, in the benchmark only,
  # and GNU time, which reads each way's peak memory from outside.
  libvips-dev time
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix nasm dpkg-dev
  wine wine64 xvfb xauth xdotool x11-utils libx11-dev imagemagick fonts-wqy-microhei
  # The sources of the zh_CN.UTF-8 locale, generated into the build for the
  # Wine tests that name files outside ASCII.
  locales
  # Debian's 32-bit Wine, which runs the 32-bit program (i386 architecture).
  wine32:i386
)

# Each step with the time it starts, so that a slow run shows where.
log() { printf '== %s %s\n' "$(date +%T)" "$*" >&2; }

# Installs, with apt-get, those packages that are not installed yet.
install_missing_packages() {
  local missing=() pkg
  for pkg in "${TARNOVA_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  local sudo=; [ "$(id -u)" -eq 0 ] || sudo=sudo
  if [[ " ${missing[*]}" == *:i386* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
  fi
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures (once) and builds one build folder: name, then extra cmake args.
build_tree() {
  local name=$1; shift
  local dir=$TARNOVA_BUILD/$name
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$TARNOVA_ROOT" -B "$dir" -G Ninja "$@" >/dev/null
  fi
  log "building $name${TARNOVA_TARGETS:+ ($TARNOVA_TARGETS)}"
  # TARNOVA_TARGETS (space-separated) builds just those targets.
  # shellcheck disable=SC2086
  cmake --build "$dir" ${TARNOVA_TARGETS:+--target $TARNOVA_TARGETS} -- -j"$(nproc)" | grep -v '^\[' || true
  test "${PIPESTATUS[0]}" -eq 0
}

build_all() {
  # Debian's libjpeg-turbo source, cross-built by the Windows builds.
  "$TARNOVA_ROOT/scripts/fetch-libjpeg-source" >/dev/null || return 1
  # Each build must pass: the function's status would otherwise be the last
  # one's alone.
  build_tree native -DTARNOVA_SANITIZE=ON || return 1
  build_tree win64 -DCMAKE_TOOLCHAIN_FILE="$TARNOVA_ROOT/cmake/mingw-x86_64.cmake" || return 1
  build_win32
}

# The 32-bit program runs under Debian's 32-bit Wine with the end-to-end
# smoke and the association tests; the other tests run on the 64-bit build
# only (registry_fault_test too: it drives the same calls as the association
# tests once per call, half a minute, to check the rollback logic, which
# does not depend on the architecture). Just what those tests need is built.
# The icon files and the program text have Win32 calls of their own (known
# folders, file moves, full paths), so their tests run on both.
TARNOVA_WIN32_TARGETS="tarnova window_probe association_test registry_item_test icon_file_test scope_test program_command_test"
TARNOVA_WIN32_TESTS='^(wine\.(association_test|registry_item_test|icon_file_test|scope_test|program_command_test)|e2e\.add_and_remove)$'

build_win32() {
  local dir=$TARNOVA_BUILD/win32
  # Build folders made before the 32-bit tests existed have them switched off.
  if grep -qs '^TARNOVA_TESTS:BOOL=OFF' "$dir/CMakeCache.txt"; then
    cmake -B "$dir" -DTARNOVA_TESTS=ON >/dev/null || return 1
  fi
  TARNOVA_TARGETS=$TARNOVA_WIN32_TARGETS build_tree win32 \
    -DCMAKE_TOOLCHAIN_FILE="$TARNOVA_ROOT/cmake/mingw-i686.cmake"
}

# The fuzz entry points as libFuzzer programs (clang, ASan, UBSan): build/fuzz.
build_fuzz() {
  build_tree fuzz -DTARNOVA_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
}

# Starts an Xvfb of our own and exports DISPLAY; each call starts another.
# stop_display stops all that were started.
TARNOVA_XVFB_PIDS=()
start_display() {
  local n pid
  for n in $(seq 91 140); do
    [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ] && continue
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    pid=$!
    local i
    for i in $(seq 50); do
      if [ -e /tmp/.X11-unix/X$n ]; then
        TARNOVA_XVFB_PIDS+=("$pid")
        export DISPLAY=":$n"
        return 0
      fi
      sleep 0.1
    done
    kill "$pid" 2>/dev/null
  done
  echo "no free X display for Xvfb" >&2
  return 1
}

stop_display() {
  if [ ${#TARNOVA_XVFB_PIDS[@]} -gt 0 ]; then kill "${TARNOVA_XVFB_PIDS[@]}" 2>/dev/null; fi
  TARNOVA_XVFB_PIDS=()
}
