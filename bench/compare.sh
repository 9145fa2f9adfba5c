#!/usr/bin/env bash
# compare.sh CORPUS [OUT.md]: times quarrix-cli search against ripgrep and grep on the
# same jobs with hyperfine, and measures the peak memory of the 500 MB file search.
# Build the corpus with bench/make_corpus.sh and quarrix-cli with scripts/build.sh first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=$(cd "${1:?usage: compare.sh CORPUS [OUT.md]}" && pwd)
out=${2:-$root/bench/results/compare.md}
cli=$root/build/bin/quarrix-cli
"$root"/scripts/install-deps.sh hyperfine ripgrep grep time
mkdir -p "$(dirname "$out")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

runs=${RUNS:-5}
q="$cli search -f tsv"
log=$corpus/big/server-500m.log

# name | quarrix-cli | rg | grep
jobs=(
  "list all files|$q $corpus|rg --no-ignore --files $corpus|grep -r -l -m1 --exclude-dir='.*' '' $corpus"
  "rare literal|$q -c -s QZX31337-NEEDLE $corpus|rg --no-ignore -c -F QZX31337-NEEDLE $corpus|grep -r -c -F QZX31337-NEEDLE $corpus"
  "common literal|$q -c -s include $corpus|rg --no-ignore -c -F include $corpus|grep -r -c -F include $corpus"
  "case-insensitive|$q -s include $corpus|rg --no-ignore -c -F -i include $corpus|grep -r -c -F -i include $corpus"
  "wildcard pattern|$q -c -s 'checksum*segment' $corpus|rg --no-ignore -c 'checksum.*segment' $corpus|grep -r -c 'checksum.*segment' $corpus"
  "one 500 MB file|$q -c -s QZX31337-NEEDLE -m server-500m.log -n $corpus/big|rg --no-ignore -c -F QZX31337-NEEDLE $log|grep -c -F QZX31337-NEEDLE $log"
)

{
  echo "| job | quarrix-cli | rg --no-ignore | grep -r | quarrix / rg | quarrix / grep |"
  echo "|---|---|---|---|---|---|"
} > "$tmp/table.md"

i=0
for job in "${jobs[@]}"; do
  IFS='|' read -r name ours rg grep <<< "$job"
  i=$((i + 1))
  # Output goes through a pipe: grep stops at the first match when it writes to /dev/null.
  hyperfine --warmup 1 --runs "$runs" --ignore-failure --style basic --output=pipe \
    --export-json "$tmp/$i.json" -n quarrix "$ours 2> /dev/null" -n rg "$rg 2> /dev/null" \
    -n grep "$grep 2> /dev/null" >&2
  python3 - "$tmp/$i.json" "$name" >> "$tmp/table.md" <<'PY'
import json, sys
results = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
q, r, g = results["quarrix"], results["rg"], results["grep"]
print(f"| {sys.argv[2]} | {q:.3f} s | {r:.3f} s | {g:.3f} s | {q / r:.2f} | {q / g:.2f} |")
PY
done

/usr/bin/time -o "$tmp/time" -f '%M' $cli search -f tsv -c -s QZX31337-NEEDLE -m server-500m.log \
  -n "$corpus/big" > /dev/null 2>&1
peak_kb=$(cat "$tmp/time")
{
  echo "# quarrix-cli against rg and grep"
  echo
  echo "Corpus: bench/make_corpus.sh ($(find "$corpus" -type f | wc -l) files), warm cache, $(nproc) cores, mean of $runs runs (hyperfine)."
  echo
  cat "$tmp/table.md"
  echo
  echo "Peak memory of the 500 MB file search: $((peak_kb / 1024)) MB (maximum resident set size)."
} > "$out"
cat "$out"
