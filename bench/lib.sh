# Shell helpers of the benchmarks' rows scripts (sourced).
#
# Every bench/<name>/rows prints, on stdout, one line per repetition of each measured pair
# in the format bench/run-all collects (tab-separated, see BenchRows.h):
#   row  KEY  LABEL  UNIT  TARGET  OURS  FLOOR
# and may print "note<TAB>text" lines that run-all copies under the folder's table.
# Progress goes to stderr. A rows script is called as: rows BUILD-DIR RUNS WORK-FOLDER
# and names the build targets it runs in a "# needs: target ..." comment, so that
# run-all builds them when they are missing (and only then).

# row KEY LABEL UNIT TARGET OURS [FLOOR]
row() { printf 'row\t%s\t%s\t%s\t%s\t%s\t%s\n' "$1" "$2" "$3" "$4" "$5" "${6:--}"; }
note() { printf 'note\t%s\n' "$*"; }

# timed FILE command...: runs the command (output discarded) and sets WALL and CPU
# (seconds, 3 decimals; CPU = user + system of the command and its children).
timed() {
  local out=$1; shift
  local t0 t1
  t0=$(date +%s%N)
  /usr/bin/time -o "$out" -f '%U %S %M' "$@" >/dev/null 2>"$out.err" || { cat "$out.err" >&2; return 1; }
  t1=$(date +%s%N)
  WALL=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", (b - a) / 1e9 }')
  read -r u s RSS_KB <"$out"
  CPU=$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.3f", u + s }')
}
