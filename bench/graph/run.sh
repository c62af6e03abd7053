#!/usr/bin/env bash
# bench/graph/run.sh [build-dir] [runs]: the graph window's opening against the data
# panel's showNode of the same measurement, and one cursor step with markers against a
# full replot; prints the medians and ratios. Runs from any folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
cmake --build "$build" --target bench_graph >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/graph/bench_graph" "${2:-30}" 2>/dev/null
