#!/usr/bin/env bash
# Runs the graph-window benchmark: bench/graph/run.sh [build-dir] [runs]
# Prints the opening time against the data panel's showNode of the same measurement, and
# the time of one cursor step with markers against a full replot.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${1:-build}
RUNS=${2:-30}
cmake --build "$BUILD_DIR" --target bench_graph
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/graph/bench_graph" "$RUNS"
