#!/usr/bin/env bash
# Runs the main-window benchmark: bench/window/run.sh [build-dir] [runs] [work folder]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${1:-build}
RUNS=${2:-5}
WORK=${3:-${TMPDIR:-/tmp}}
cmake --build "$BUILD_DIR" --target bench_window
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/window/bench_window" "$WORK" "$RUNS"
