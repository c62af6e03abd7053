#!/usr/bin/env bash
# Prints this benchmark's table: bench/server/run.sh [build-dir] [runs] [work folder]
# (bench/server/about.md says what it measures; bench/run-all runs every benchmark).
set -euo pipefail
cd "$(dirname "$0")/../.."
exec bench/run-all --print --build "${1:-build}" --runs "${2:-5}" --work "${3:-${TMPDIR:-/tmp}}" server
