#!/usr/bin/env bash
# Runs bench_meas and prints each benchmark's time as a ratio of the copy floor.
set -euo pipefail
BUILD_DIR=${1:-build}
"$BUILD_DIR/bench/meas/bench_meas" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=json 2>/dev/null | python3 -c '
import json, sys
runs = {b["run_name"]: b["cpu_time"] for b in json.load(sys.stdin)["benchmarks"] if b.get("aggregate_name") == "median"}
floor = runs["Floor_CopyDoubles"]
for name, t in runs.items():
    print(f"{name:22s} {t/1000:9.1f} us   {t/floor:6.2f}x floor")
'
