#!/usr/bin/env bash
# Archive benchmark: orvanta-cli "archive create --level maximum" against "gzip -9" over the
# same generated database folder, and "archive extract" against "gzip -dc", alternating in
# one run; prints median wall times, the ratios and our peak resident memory.
# Usage: bench/archive/run.sh [build-dir] [megabytes] [runs]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build}
MB=${2:-200}
RUNS=${3:-3}
CLI=$BUILD/src/orvanta-cli
GEN=$BUILD/bench/archive/bench_archive_gen
[ -x "$CLI" ] && [ -x "$GEN" ] || { echo "build orvanta-cli and bench_archive_gen in $BUILD first" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-archive-bench.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/db" "$WORK/home"
"$GEN" "$WORK/db" "$MB"
export ORVANTA_HOME=$WORK/home
echo "folder: $(du -sm "$WORK/db" | cut -f1) MB in $(ls "$WORK/db" | wc -l) files; $(nproc) cores"

now() { date +%s.%N; }
# Runs a command, appends "seconds peak-kB cpu-seconds" to a file.
measure() {
  local out=$1; shift
  local t0 t1
  t0=$(now)
  /usr/bin/time -f '%M %U %S' -o "$WORK/rss" "$@" >/dev/null
  t1=$(now)
  read -r rss user sys <"$WORK/rss"
  echo "$(echo "$t1 - $t0" | bc) $rss $(echo "$user + $sys" | bc)" >>"$out"
}
gzip_all() {
  mkdir -p "$WORK/gz"
  for f in "$WORK"/db/*; do gzip -9 -c "$f" >"$WORK/gz/$(basename "$f").gz"; done
}
gunzip_all() {
  mkdir -p "$WORK/gout"
  for f in "$WORK"/gz/*.gz; do b=$(basename "$f" .gz); gzip -dc "$f" >"$WORK/gout/$b"; done
}
export -f gzip_all gunzip_all
export WORK

for i in $(seq "$RUNS"); do
  rm -f "$WORK/a.z"; rm -rf "$WORK/gz" "$WORK/out" "$WORK/gout"
  sync
  measure "$WORK/create" "$CLI" archive create "$WORK/a.z" "$WORK/db" --recurse --level maximum
  measure "$WORK/gzip" bash -c gzip_all
  measure "$WORK/extract" "$CLI" archive extract "$WORK/a.z" "$WORK/out"
  measure "$WORK/gunzip" bash -c gunzip_all
  cmp -s "$WORK/out/Measurements.BLB" "$WORK/db/Measurements.BLB" || { echo "extracted data differ" >&2; exit 1; }
done

median() { sort -n "$1" | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
cpu() { sort -n -k3 "$1" | awk '{a[NR]=$3} END {print a[int((NR+1)/2)]}'; }
maxrss() { sort -n -k2 "$1" | tail -1 | awk '{print $2}'; }
c=$(median "$WORK/create"); g=$(median "$WORK/gzip"); x=$(median "$WORK/extract"); d=$(median "$WORK/gunzip")
printf 'archive size %s MB, gzip files %s MB\n' "$(( $(stat -c %s "$WORK/a.z") >> 20 ))" "$(du -cm "$WORK"/gz/*.gz | tail -1 | cut -f1)"
printf 'create  %6.2f s   gzip -9  %6.2f s   ratio %.2f (target <= 0.75)\n' "$c" "$g" "$(echo "$c / $g" | bc -l)"
printf 'extract %6.2f s   gzip -dc %6.2f s   ratio %.2f (target <= 1.0)\n' "$x" "$d" "$(echo "$x / $d" | bc -l)"
printf 'cpu time: create %s s vs gzip -9 %s s, extract %s s vs gzip -dc %s s (load: %s)\n' \
  "$(cpu "$WORK/create")" "$(cpu "$WORK/gzip")" "$(cpu "$WORK/extract")" "$(cpu "$WORK/gunzip")" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf 'peak memory: create %s MB, extract %s MB (target < 64)\n' "$(( $(maxrss "$WORK/create") / 1024 ))" "$(( $(maxrss "$WORK/extract") / 1024 ))"
