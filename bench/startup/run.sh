#!/usr/bin/env bash
# Start-up time of orvanta (to the main window shown and idle, then closed) against a
# minimal Qt program with one empty QMainWindow, run alternately in one session.
# Usage: bench/startup/run.sh [build-dir] [runs]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-15}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export ORVANTA_HOME=$home QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} XDG_CONFIG_HOME=$home/config
cd "$home"
"$build/src/orvanta" --quit-after-start   # first start creates the folders
ms() { local t0 t1; t0=$(date +%s%N); "$@" >/dev/null 2>&1; t1=$(date +%s%N); echo $(( (t1 - t0) / 1000000 )); }
a=(); b=()
for _ in $(seq "$runs"); do
  a+=("$(ms "$build/src/orvanta" --quit-after-start)")
  b+=("$(ms "$build/bench/startup/bench_startup_floor")")
done
median() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
ma=$(median "${a[@]}"); mb=$(median "${b[@]}")
echo "orvanta start-up:      ${ma} ms (median of $runs)"
echo "minimal Qt window:     ${mb} ms (median of $runs)"
awk -v a="$ma" -v b="$mb" 'BEGIN { printf "ratio:                 %.2fx (target <= 2x)\n", a / b }'
