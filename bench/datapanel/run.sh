#!/usr/bin/env bash
# Runs the data-panel benchmark: bench/datapanel/run.sh [build-dir] [runs]
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${1:-build}
RUNS=${2:-30}
cmake --build "$BUILD_DIR" --target bench_datapanel
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bench/datapanel/bench_datapanel" "$RUNS"
