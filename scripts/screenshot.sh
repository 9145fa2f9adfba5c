#!/usr/bin/env bash
# screenshot.sh DIR OUT.png: starts the desktop program on DIR in a virtual X display
# (Xvfb), waits until its search has finished and saves a picture of the screen.
# screenshot.sh --about OUT.png: the same with the About box open over the main window
# (opened from the Help menu with keys typed by xdotool).
# The program runs with a fresh settings folder, so the user's settings stay untouched.
set -euo pipefail
if [ "$#" -ne 2 ]; then
  echo "usage: scripts/screenshot.sh DIR|--about OUT.png" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
program_args=()
about=false
if [ "$1" = --about ]; then
  about=true
  "$root"/scripts/install-deps.sh xdotool >&2
else
  program_args=("$(cd "$1" && pwd)")
fi
out=$(realpath -m "$2")
"$root"/scripts/build.sh release >&2

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to 60 seconds for a condition (a command), polling it.
wait_for() {
  local tries=300
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || { echo "screenshot: timed out waiting for: $*" >&2; exit 1; }
    sleep 0.2
  done
}

display=90
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
export DISPLAY=":$display"
# The screen has the size of the main window as designed; -fbdir keeps it in a file,
# so no grabbing tool is needed.
Xvfb "$DISPLAY" -screen 0 800x560x24 -fbdir "$work" -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
wait_for xwininfo -root >/dev/null 2>&1

mkdir -p "$work/config"
QUARRIX_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb "$root/build/bin/quarrix" \
  "${program_args[@]}" >/dev/null 2>&1 &
app_pid=$!
wait_for xwininfo -name Quarrix >/dev/null 2>&1

if $about; then
  # No window manager runs, so the keys go to the window given the focus; About... is
  # the last item of the Help menu.
  xdotool search --name '^Quarrix$' windowfocus --sync
  xdotool key --delay 200 alt+h Up Return
  wait_for xwininfo -name "About Quarrix" >/dev/null 2>&1
fi

# The search is over when the program stops using the processor: its CPU ticks (all
# threads) stay put for one and a half seconds.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
idle_polls=0
last=$(cpu_ticks)
settled() {
  sleep 0.5
  local now
  now=$(cpu_ticks)
  if [ $((now - last)) -le 1 ]; then idle_polls=$((idle_polls + 1)); else idle_polls=0; fi
  last=$now
  [ "$idle_polls" -ge 3 ]
}
wait_for settled

xwdtopnm "$work/Xvfb_screen0" 2>/dev/null | pnmtopng >"$out"
echo "screenshot: $out" >&2
