#!/usr/bin/env bash
# Runs the tree benchmark: bench/tree/run.sh [build-dir] [runs] [work folder]
# The work folder should be on the disk the data folders live on (default: the system's
# temporary folder); it needs about 1.5 GB.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD_DIR=${1:-build}
RUNS=${2:-3}
WORK=${3:-${TMPDIR:-/tmp}}
cmake --build "$BUILD_DIR" --target bench_tree
"$BUILD_DIR/bench/tree/bench_tree" "$WORK" "$RUNS"
