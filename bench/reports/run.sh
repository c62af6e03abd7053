#!/usr/bin/env bash
# bench/reports/run.sh [build-dir] [measurements]: the FFT report of 100 (or the given
# number of) 6400-line measurements written to PDF against a plain QPdfWriter loop over the
# same pages; prints the times, pages per second, the ratio and the peak memory. Run it
# with 10 and 100 to see that memory follows a page, not the report.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac
cmake --build "$build" --target bench_reports >/dev/null
QT_QPA_PLATFORM=offscreen "$build/bench/reports/bench_reports" "${2:-100}" 2>/dev/null
