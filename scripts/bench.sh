#!/usr/bin/env bash
# bench.sh [CORPUS]: builds build/ (benchmarks included) and runs the function
# benchmarks; with a corpus folder (made by bench/make_corpus.sh) it also times whole
# searches against ripgrep and grep (bench/compare.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root"/scripts/build.sh release
for b in "$root"/build/bin/*_bench "$root"/build/bin/*_guibench; do
  echo "== $(basename "$b")"
  QT_QPA_PLATFORM=offscreen "$b"
done
if [ "$#" -gt 0 ]; then
  "$root"/bench/compare.sh "$1"
fi
