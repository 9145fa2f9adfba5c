#!/usr/bin/env bash
# build.sh [PRESET]: configures and builds one preset (release: build/, asan: build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
"$(dirname "$0")"/install-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
