#!/usr/bin/env bash
# Import of instrument files against its floor:
#   bench/files/run.sh [build-dir] [files] [runs] [work folder]
# Generates a drive-instrument folder of FILES instrument files (default 10,000; the mix of
# instrument-files: mostly 800-line spectra, some two-channel files, tachometer, bearing,
# balancing, alignment), then per run: imports it into a fresh database ("first"), imports
# it again with every measurement a duplicate and --on-conflict skip ("second"), and times
# the floor: cat of the same files to /dev/null plus bare SQLite inserts of the same number
# of rows and blob bytes (bench_files_floor). Prints the medians and the ratios
# first / floor (target <= 2) and second / first (target <= 0.5). Needs sqlite3.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${1:-build}
COUNT=${2:-10000}
RUNS=${3:-3}
WORK=${4:-${TMPDIR:-/tmp}}
cmake --build "$BUILD_DIR" --target orvanta-cli instrument-files bench_files_floor >/dev/null
CLI=$BUILD_DIR/src/orvanta-cli
GEN=$BUILD_DIR/tools/instrument-files/instrument-files
FLOOR=$BUILD_DIR/bench/files/bench_files_floor
W=$(mktemp -d "$WORK/orvanta-bench-files.XXXXXX")
trap 'rm -rf "$W"' EXIT
export ORVANTA_HOME=$W/home QT_QPA_PLATFORM=offscreen

echo "Generating $COUNT files in $W/files"
"$GEN" folder "$W/files" --count "$COUNT" --seed 7

now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.3f", b - a }'; }
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
catall() { find "$W/files" -type f -print0 | xargs -0 cat >/dev/null; }

firsts=() seconds=() cats=() inserts=()
catall # the page cache holds the files for every timed step alike
for run in $(seq "$RUNS"); do
  rm -rf "$W/db"
  "$CLI" db create "$W/db" --yes >/dev/null
  t=$(now); "$CLI" import "$W/db" --from "$W/files" --on-conflict skip >"$W/first.txt" 2>"$W/first.err"; firsts+=("$(since "$t")")
  t=$(now); "$CLI" import "$W/db" --from "$W/files" --on-conflict skip >"$W/second.txt" 2>"$W/second.err"; seconds+=("$(since "$t")")
  rows=$(sqlite3 "$W/db/Measurements.DAT" 'SELECT count(*) FROM Measurements')
  bytes=$(sqlite3 "$W/db/Measurements.BLB" 'SELECT CAST((SELECT total(length(V)) FROM HEADER) + (SELECT total(length(V)) FROM DATA) AS INTEGER)')
  t=$(now); catall; cats+=("$(since "$t")")
  t=$(now); "$FLOOR" "$W/floor.db" "$rows" "$bytes" >/dev/null; inserts+=("$(since "$t")")
  echo "run $run: first $(tail -1 "$W/first.txt" | tr -d '\n'); second $(tail -1 "$W/second.txt" | tr -d '\n')"
  echo "        first ${firsts[-1]} s, second ${seconds[-1]} s, cat ${cats[-1]} s, inserts ${inserts[-1]} s ($rows rows, $bytes bytes)"
done

f=$(median "${firsts[@]}"); s=$(median "${seconds[@]}"); c=$(median "${cats[@]}"); i=$(median "${inserts[@]}")
awk -v f="$f" -v s="$s" -v c="$c" -v i="$i" -v n="$COUNT" 'BEGIN {
  printf "medians of %s files: first import %.2f s, second import %.2f s, cat %.2f s, SQLite inserts %.2f s\n", n, f, s, c, i
  printf "first / (cat + inserts) = %.2fx (target <= 2x); second / first = %.2fx (target <= 0.5x)\n", f / (c + i), s / f
}'
