#!/usr/bin/env bash
# build.sh [PRESET]: configures and builds one preset (release: build/, asan: build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
"$(dirname "$0")"/install-deps.sh
# One build at a time on this machine: a second caller waits for the first.
exec 9>/tmp/quarrix-build.lock
flock 9
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
