#!/usr/bin/env bash
# fuzz.sh [SECONDS]: builds every libFuzzer target (fuzz/, clang with ASan and UBSan) in
# build-fuzz/ and runs each for SECONDS (default 30) from a fixed seed; fails when any
# target crashes or finds a difference. Inputs that failed are kept in
# build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
scripts/install-deps.sh clang libclang-rt-14-dev

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
(
  # One build at a time on this machine: a second caller waits for the first.
  flock 9
  cmake -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DQUARRIX_FUZZ=ON \
    -DQUARRIX_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
  # Every fuzz_* target the build defines (not the code generators Qt adds to each).
  cmake --build build-fuzz --target help | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\):.*/\1/p' \
    | grep -v '_autogen' | sort -u > build-fuzz/fuzz-targets.txt
  mapfile -t targets < build-fuzz/fuzz-targets.txt
  [ "${#targets[@]}" -gt 0 ] || { echo "fuzz.sh: no fuzz targets" >&2; exit 1; }
  cmake --build build-fuzz -j2 --target "${targets[@]}"
) 9>/tmp/quarrix-build.lock

mapfile -t targets < build-fuzz/fuzz-targets.txt
mkdir -p build-fuzz/artifacts
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
corpora=$(mktemp -d)
trap 'rm -rf "$corpora"' EXIT
for target in "${targets[@]}"; do
  echo "== $target (${seconds} s)"
  corpus=$corpora/$target
  mkdir "$corpus"
  "build-fuzz/bin/$target" -seed=1 -max_total_time="$seconds" -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/artifacts/$target-" "$corpus" \
    2> "build-fuzz/$target.log" || { tail -n 40 "build-fuzz/$target.log" >&2; exit 1; }
  grep -E '^(stat::number_of_executed_units|Done)' "build-fuzz/$target.log" || true
done
