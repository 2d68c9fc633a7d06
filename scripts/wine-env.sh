# Wine settings for running our programs: the build's own throwaway prefix,
# ANSI code page 936, no Mono/Gecko prompts, no Wine logging. Sourced.

. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Wine has two ways of putting windows on X. Unmanaged (Managed=N, the
# default here): Wine places, frames and activates its windows itself, as
# Windows does. Managed (TARNOVA_WINE_MANAGED=Y): each window is left to an X
# window manager; with none running (Xvfb), Wine waits two seconds for one
# whenever a window is hidden. Each mode has a prefix of its own.
TARNOVA_WINE_MANAGED=${TARNOVA_WINE_MANAGED:-N}
if [ "$TARNOVA_WINE_MANAGED" = Y ]; then
  export WINEPREFIX=${TARNOVA_WINEPREFIX:-$TARNOVA_BUILD/wineprefix-managed}
  # scripts/test runs the managed tests beside the others, on an X display
  # of their own, so that neither mode's input reaches the other's windows.
  if [ -n "${TARNOVA_MANAGED_DISPLAY:-}" ]; then export DISPLAY=$TARNOVA_MANAGED_DISPLAY; fi
else
  export WINEPREFIX=${TARNOVA_WINEPREFIX:-$TARNOVA_BUILD/wineprefix}
fi
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="

# zh_CN.UTF-8 makes Wine's ANSI code page 936 even where the locale is not
# generated; set per command so bash itself does not complain.
wine_cmd() { env LC_ALL=zh_CN.UTF-8 "$@"; }

# Creates the prefix once per build folder; concurrent callers wait.
ensure_wineprefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  (
    flock 9
    # A prefix made before Debian's 32-bit Wine was installed lacks the
    # 32-bit half (syswow64) that the 32-bit program's tests run in.
    if [ ! -f "$WINEPREFIX/.tarnova-ready" ] ||
       { [ -x /usr/lib/wine/wine ] && [ ! -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]; }; then
      rm -rf "$WINEPREFIX"
      wine_cmd wineboot -i >/dev/null 2>&1
      wine_cmd wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$TARNOVA_WINE_MANAGED" /f >/dev/null 2>&1
      turn_off_crash_dialog
      wine_cmd wineserver -w
      touch "$WINEPREFIX/.tarnova-ready" "$WINEPREFIX/.tarnova-no-crash-dialog"
    fi
    # Prefixes made before the setting: no wait for the server here, which
    # scripts/test may keep running for the whole suite (the setting is live
    # in it at once and saved when it ends).
    if [ ! -f "$WINEPREFIX/.tarnova-no-crash-dialog" ]; then
      turn_off_crash_dialog && touch "$WINEPREFIX/.tarnova-no-crash-dialog"
    fi
  ) 9>"$WINEPREFIX.lock"
}

# A program that crashes would otherwise wait behind Wine's crash dialog on
# a display nobody looks at, until ctest's timeout. Without the dialog,
# winedbg prints the crash and its backtrace to the program's own error
# output and the program ends at once with the exception's code.
turn_off_crash_dialog() {
  wine_cmd wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
}

# Keeps the prefix's Wine server running until stop_wineserver, with Wine's
# services: each program of a test suite then starts in a fraction of a
# second rather than some two and a half. The services are started here,
# with no output of a test's to hold: a test runner would wait for the end
# of a test's output, which services started by the test would keep open.
keep_wineserver() {
  wine_cmd wineserver -p </dev/null >/dev/null 2>&1
  wine_cmd wine cmd /c exit </dev/null >/dev/null 2>&1
}
stop_wineserver() { wine_cmd wineserver -k 2>/dev/null; }

# The programs Wine runs in this prefix, a line each: pid and command line.
# Wine names each by its Windows path (X:\...), which its loader, its server
# and the shell around them do not have. A program started by the wine
# command runs in a process of its own, not as a child of that command.
prefix_programs() {
  local dir cmd
  for dir in /proc/[0-9]*; do
    cmd=$(tr '\0' ' ' 2>/dev/null <"$dir/cmdline") || continue
    case $cmd in [A-Za-z]:\\*) ;; *) continue ;; esac
    tr '\0' '\n' 2>/dev/null <"$dir/environ" | grep -qx "WINEPREFIX=$WINEPREFIX" || continue
    echo "${dir#/proc/} $cmd"
  done
}
