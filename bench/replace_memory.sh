#!/usr/bin/env bash
# Peak memory (maximum resident set size) and time of `quarrix-cli replace` in one
# large file, for each quarrix-cli given: a file of many short lines and a file of one
# line. Each run works on a fresh copy, without backups and without stored settings.
#
# usage: bench/replace_memory.sh CLI... > table.md
#   MANY_LINES_MB (default 500) and ONE_LINE_MB (default 300) set the sizes;
#   WORK_DIR (default a new temporary folder, removed at the end) holds the files.
set -euo pipefail

[[ $# -ge 1 ]] || { sed -n '2,9p' "$0" >&2; exit 2; }
many_mb=${MANY_LINES_MB:-500}
one_mb=${ONE_LINE_MB:-300}
work=${WORK_DIR:-$(mktemp -d)}
[[ -n ${WORK_DIR:-} ]] || trap 'rm -rf "$work"' EXIT
export QUARRIX_CONFIG_HOME="$work/config" QUARRIX_STATE_HOME="$work/state"
mkdir -p "$work/source" "$work/run" "$QUARRIX_CONFIG_HOME" "$QUARRIX_STATE_HOME"

# Lines of 64 bytes, one in eight holding the needle; then one line of the same bytes
# with the line breaks taken out.
python3 - "$work/source" "$many_mb" "$one_mb" <<'PY'
import sys
folder, many, one = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
plain = b"the quick brown fox jumps over the lazy dog, again and again..\n"
found = b"the quick brown fox jumps over the needle dog, again and again\n"
block = (plain * 7 + found) * 2048
for name, megabytes, sep in (("many-lines.txt", many, b"\n"), ("one-line.txt", one, b" ")):
    piece = block.replace(b"\n", sep)
    with open(f"{folder}/{name}", "wb") as out:
        for _ in range(megabytes * 1024 * 1024 // len(piece)):
            out.write(piece)
PY

echo "| quarrix-cli | file | peak memory | elapsed | exit status |"
echo "|---|---|---|---|---|"
for cli in "$@"; do
    for name in many-lines.txt one-line.txt; do
        rm -rf "$work/run"/* && cp "$work/source/$name" "$work/run/$name"
        size=$(( $(stat -c %s "$work/run/$name") / 1024 / 1024 ))
        status=0
        /usr/bin/time -v -o "$work/time.txt" "$cli" replace --yes \
            -o BackupBeforeOverwritingFiles=0 -c -s needle -r NEEDLE "$work/run" \
            > /dev/null 2> "$work/stderr.txt" || status=$?
        rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")
        elapsed=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$work/time.txt")
        echo "| $cli | $name ($size MB) | $(( rss / 1024 )) MB | $elapsed | $status |"
    done
done
