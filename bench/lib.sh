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

# timed FILE command...: runs the command (output discarded, stderr kept in FILE.err) and
# sets WALL and CPU (seconds; CPU = user + system of the command and its children, to the
# microsecond, which /usr/bin/time rounds to 10 ms) and RSS_KB (peak resident memory).
timed() {
  local out=$1; shift
  python3 - "$out" "$@" <<'PY' || { cat "$out.err" >&2; return 1; }
import os, subprocess, sys, time
out, cmd = sys.argv[1], sys.argv[2:]
with open(out + ".err", "w") as err:
    t0 = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=err)
    _, status, ru = os.wait4(p.pid, 0)
    wall = time.monotonic() - t0
with open(out, "w") as f:
    f.write(f"{wall:.4f} {ru.ru_utime + ru.ru_stime:.4f} {ru.ru_maxrss}\n")
sys.exit(os.waitstatus_to_exitcode(status))
PY
  read -r WALL CPU RSS_KB <"$out"
}
