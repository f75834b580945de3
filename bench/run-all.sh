#!/usr/bin/env bash
# Runs every benchmark of a build made with -DVELMORA_BENCH=ON: the Google
# Benchmark programs, then the whole-program comparisons (each folder's run.sh,
# whose drivers are not run on their own).
set -euo pipefail
build=${1:-build-bench}
here=$(dirname "$0")
export QT_QPA_PLATFORM=offscreen
for b in "$build"/bench/*/bench_*; do
  group=$(basename "$(dirname "$b")")
  if [ -x "$b" ] && [ ! -f "$here/$group/run.sh" ]; then "$b"; fi
done
for script in "$here"/*/run.sh; do
  "$script" "$build"
done
