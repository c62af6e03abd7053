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

# timed VAR command...: runs the command, appends "wall cpu" (seconds; cpu = user + system
# of the command and everything it waited for) to the array VAR.
timed() {
  local -n out=$1; shift
  /usr/bin/time -o "$W/time" -f '%e %U %S' "$@" >/dev/null 2>"$W/stderr" || { cat "$W/stderr" >&2; exit 1; }
  out+=("$(awk '{ printf "%.3f %.3f", $1, $2 + $3 }' "$W/time")")
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
col() { local -n a=$1; printf '%s\n' "${a[@]}" | awk -v c="$2" '{ print $c }' | median; }
catall() { find "$W/files" -type f -print0 | xargs -0 cat >/dev/null; }
export -f catall; export W

firsts=() seconds=() cats=() inserts=()
bash -c catall # the page cache holds the files for every timed step alike
for run in $(seq "$RUNS"); do
  rm -rf "$W/db"
  "$CLI" db create "$W/db" --yes >/dev/null
  timed firsts "$CLI" import "$W/db" --from "$W/files" --on-conflict skip
  timed seconds "$CLI" import "$W/db" --from "$W/files" --on-conflict skip
  rows=$(sqlite3 "$W/db/Measurements.DAT" 'SELECT count(*) FROM Measurements')
  bytes=$(sqlite3 "$W/db/Measurements.BLB" 'SELECT CAST((SELECT total(length(V)) FROM HEADER) + (SELECT total(length(V)) FROM DATA) AS INTEGER)')
  timed cats bash -c catall
  timed inserts "$FLOOR" "$W/floor.db" "$rows" "$bytes"
  echo "run $run ($rows rows, $bytes bytes; wall/cpu s): first ${firsts[-1]}, second ${seconds[-1]}, cat ${cats[-1]}, inserts ${inserts[-1]}"
done
"$CLI" import "$W/db" --from "$W/files" --on-conflict skip 2>/dev/null | tail -1

for c in 1 2; do
  f=$(col firsts $c); s=$(col seconds $c); k=$(col cats $c); i=$(col inserts $c)
  awk -v f="$f" -v s="$s" -v k="$k" -v i="$i" -v n="$COUNT" -v what="$([ $c = 1 ] && echo wall || echo cpu)" 'BEGIN {
    printf "%s medians, %s files: first import %.2f s, second import %.2f s, cat %.2f s, SQLite inserts %.2f s\n", what, n, f, s, k, i
    printf "  first / (cat + inserts) = %.2fx (target <= 2x); second / first = %.2fx (target <= 0.5x)\n", f / (k + i), s / f
  }'
done
