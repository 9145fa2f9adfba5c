#!/usr/bin/env bash
# compare.sh CORPUS [OUT.md]: times quarrix-cli search against ripgrep and grep on the
# same jobs with hyperfine, measures the peak memory of the 500 MB file search, and times
# quarrix-cli replace against rg and sed on the files of the corpus that hold a common
# word. Build the corpus with bench/make_corpus.sh and quarrix-cli with scripts/build.sh
# first.
#
# Env: RUNS (default 5), COMPARE_JOBS ("search replace" by default; either alone),
# REPLACE_FILES (default 10000), REPLACE_RUNS (default RUNS), QUARRIX_CLI (the binary to
# time, default build/bin/quarrix-cli).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
corpus=$(cd "${1:?usage: compare.sh CORPUS [OUT.md]}" && pwd)
out=${2:-$root/bench/results/compare.md}
cli=${QUARRIX_CLI:-$root/build/bin/quarrix-cli}
"$root"/scripts/install-deps.sh hyperfine ripgrep grep time
mkdir -p "$(dirname "$out")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

runs=${RUNS:-5}
compare_jobs=${COMPARE_JOBS:-search replace}
q="$cli search -f tsv"
log=$corpus/big/server-500m.log
# No stored settings: every program runs with its defaults.
export QUARRIX_CONFIG_HOME=$tmp/config

# The search jobs: one table, and the peak memory of the 500 MB file search.
search_jobs() {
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
    echo
    cat "$tmp/table.md"
    echo
    echo "Peak memory of the 500 MB file search: $((peak_kb / 1024)) MB (maximum resident set size)."
  } > "$tmp/search.md"
}

# The replace job: the word replaced in the first REPLACE_FILES files that hold it (in
# path order: src/include, then the include folders of the vendored snapshots), a fresh
# copy of them for every run, written to disk before the run starts. quarrix-cli runs
# with backups on and off; `sed -i` flushes nothing to disk, quarrix-cli flushes each
# file before it takes its name.
replace_job() {
  local word=include replacement=INCLUDE files=${REPLACE_FILES:-10000}
  local pristine=$tmp/replace-pristine work=$tmp/replace
  mkdir -p "$pristine"
  (cd "$corpus" && rg --no-ignore -l -F "$word" src/include vendor/snapshot-*/include) |
    LC_ALL=C sort > "$tmp/holders"
  sed -n "1,${files}p" "$tmp/holders" | tar -C "$corpus" --no-recursion -T - -cf - |
    tar -C "$pristine" -xf -
  local found
  found=$(find "$pristine" -type f | wc -l)
  hyperfine --warmup 1 --runs "${REPLACE_RUNS:-$runs}" --style basic --output=pipe \
    --prepare "rm -rf $work && cp -a $pristine $work && sync" \
    --export-json "$tmp/replace.json" \
    -n "quarrix-cli, backups on" \
    "$cli replace -c -s $word -r $replacement --yes -o BackupBeforeOverwritingFiles=1 $work > /dev/null 2>&1" \
    -n "quarrix-cli, backups off" \
    "$cli replace -c -s $word -r $replacement --yes -o BackupBeforeOverwritingFiles=0 $work > /dev/null 2>&1" \
    -n "rg -l | xargs sed -i" \
    "rg --no-ignore -l -0 -F $word $work | xargs -0 sed -i s/$word/$replacement/g" \
    -n "rg -l | xargs sed -i.bak" \
    "rg --no-ignore -l -0 -F $word $work | xargs -0 sed -i.bak s/$word/$replacement/g" >&2
  {
    echo
    echo "Replace \"$word\" by \"$replacement\" in the $found files that hold it, a fresh copy"
    echo "flushed to disk before each run, mean of ${REPLACE_RUNS:-$runs} runs:"
    echo
    echo "| command | mean | fastest | mean / rg + sed -i |"
    echo "|---|---|---|---|"
    python3 - "$tmp/replace.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
base = next(r["mean"] for r in results if r["command"] == "rg -l | xargs sed -i")
for r in results:
    name = r["command"].replace("|", "\\|")
    spread = r["stddev"] or 0.0  # none for a single run
    print(f"| {name} | {r['mean']:.2f} s ± {spread:.2f} | {r['min']:.2f} s | {r['mean'] / base:.2f} |")
PY
  } > "$tmp/replace.md"
}

case " $compare_jobs " in *" search "*) search_jobs ;; esac
case " $compare_jobs " in *" replace "*) replace_job ;; esac
{
  echo "# quarrix-cli against rg and grep"
  echo
  echo "Corpus: bench/make_corpus.sh ($(find "$corpus" -type f | wc -l) files), warm cache, $(nproc) cores, mean of $runs runs (hyperfine)."
  for part in search replace; do
    if [ -f "$tmp/$part.md" ]; then cat "$tmp/$part.md"; fi
  done
} > "$out"
cat "$out"
