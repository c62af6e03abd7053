#!/usr/bin/env bash
# Serial read benchmark: "orvanta-cli device read" against tools/instrument-sim, which
# paces its bytes at the line rate of the port speed (--pace: 10 bit times a byte), so the
# transfer behaves like a real 8N1 line. Prints wall time against the physical floor
# bytes * 10 / baud of the image read, and their ratio.
# Usage: bench/serial/run.sh [build-dir] [KiB at 115200] [KiB at 9600]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${1:-build}
KIB_FAST=${2:-512}
KIB_SLOW=${3:-64}
CLI=$BUILD/src/orvanta-cli
SIM=$BUILD/tools/instrument-sim/instrument-sim
[ -x "$CLI" ] && [ -x "$SIM" ] || { echo "build orvanta-cli and instrument-sim in $BUILD first" >&2; exit 2; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/orvanta-serial-bench.XXXXXX")
SIM_PID=
cleanup() {
  [ -n "$SIM_PID" ] && kill "$SIM_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
export ORVANTA_HOME=$WORK/home
mkdir -p "$ORVANTA_HOME"
now() { date +%s.%N; }

# run KIB BAUD: one read of a KIB image (page 0 and up) at BAUD.
run() {
  local kib=$1 baud=$2
  head -c $((kib * 1024)) /dev/urandom >"$WORK/mem.bin"
  "$SIM" --serve "$WORK/mem.bin" --pace >"$WORK/sim.out" &
  SIM_PID=$!
  for _ in $(seq 50); do [ -s "$WORK/sim.out" ] && break; sleep 0.1; done
  local dev
  dev=$(head -1 "$WORK/sim.out")
  printf '[Settings]\r\nUseCOMPorts=1\r\nUseUSBPorts=0\r\nUseFolders=0\r\nComPortDevices=%s\r\n' "$dev" >"$ORVANTA_HOME/Orvanta.ini"
  local t0 t1
  t0=$(now)
  "$CLI" device read --port 1 --baud "$baud" --out "$WORK/out.bin" 2>"$WORK/cli.err" || { cat "$WORK/cli.err" >&2; exit 1; }
  t1=$(now)
  kill "$SIM_PID"; wait "$SIM_PID" 2>/dev/null || true; SIM_PID=
  cmp -s "$WORK/out.bin" "$WORK/mem.bin" || { echo "image read differs from the one served" >&2; exit 1; }
  local wall floor
  wall=$(echo "$t1 - $t0" | bc -l)
  floor=$(echo "$kib * 1024 * 10 / $baud" | bc -l)
  printf '%6d KiB at %6d baud: %8.2f s, floor %8.2f s, ratio %.3f\n' "$kib" "$baud" "$wall" "$floor" "$(echo "$wall / $floor" | bc -l)"
}

echo "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
run "$KIB_FAST" 115200
run "$KIB_SLOW" 9600
