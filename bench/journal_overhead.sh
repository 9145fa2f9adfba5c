#!/usr/bin/env bash
# What the undo journal adds to a replace of many files: times
# `quarrix-cli replace --yes` over FILES generated files (10,000 by default, about 4 KB
# each, 100 folders, every file holding the word) with a binary built without the
# journal and one with it, backups on and off, a fresh copy of the files and an empty
# state folder for every run, flushed to disk before it starts.
# Usage: bench/journal_overhead.sh CLI_WITHOUT_JOURNAL CLI_WITH_JOURNAL [OUT.md]
# Env: FILES (default 10000), RUNS (default 5), WARMUP (default 1), BACKUPS ("1 0" by
# default: backups on and off; either alone).
set -euo pipefail
without=$(realpath "$1")
with=$(realpath "$2")
out=${3:-/dev/stdout}
files=${FILES:-10000}
runs=${RUNS:-5}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

pristine=$tmp/pristine work=$tmp/work state=$tmp/state
python3 - "$pristine" "$files" <<'PY'
import os, sys
root, count = sys.argv[1], int(sys.argv[2])
line = "#include <stdio.h> /* some ordinary text of a source file */\n"
filler = "int value_%d = %d; /* more of the file that the replace leaves alone */\n"
for i in range(count):
    folder = os.path.join(root, "d%02d" % (i % 100))
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "f%05d.c" % i), "w") as f:
        f.write(line)
        f.write("".join(filler % (n, i) for n in range(50)))
PY

cases=()
for backups in ${BACKUPS:-1 0}; do
  for name in without with; do
    cli=$without
    [ "$name" = with ] && cli=$with
    label="backups $([ $backups = 1 ] && echo on || echo off), $name journal"
    cases+=(-n "$label" "QUARRIX_STATE_HOME=$state $cli replace -c -s include -r INCLUDE --yes -o BackupBeforeOverwritingFiles=$backups $work > /dev/null 2>&1")
  done
done
hyperfine --warmup "${WARMUP:-1}" --runs "$runs" --style basic --output=pipe \
  --prepare "rm -rf $work $state && cp -a $pristine $work && sync" \
  --export-json "$tmp/result.json" "${cases[@]}" >&2
{
  echo "Replace in $files files of about 4 KB, mean of $runs runs:"
  echo
  echo "| case | mean | with / without |"
  echo "|---|---|---|"
  python3 - "$tmp/result.json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
for backups in ("on", "off"):
    if f"backups {backups}, without journal" not in results:
        continue
    base = results[f"backups {backups}, without journal"]["mean"]
    for name in ("without", "with"):
        r = results[f"backups {backups}, {name} journal"]
        spread = r["stddev"] or 0.0
        print(f"| backups {backups}, {name} journal | {r['mean']:.2f} s ± {spread:.2f} | {r['mean'] / base:.2f} |")
PY
} > "$out"
