#!/usr/bin/env bash
# run.sh [DIR]: builds and runs Quarrix. Without a desktop program or without a
# display it runs the command-line search of DIR (default: the current folder).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root"/scripts/build.sh release >&2
if [ -x "$root/build/bin/quarrix" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$root/build/bin/quarrix" "$@"
fi
[ "$#" -gt 0 ] || set -- "$PWD"
exec "$root/build/bin/quarrix-cli" search "$@"
