#!/usr/bin/env bash
# Runs every benchmark of a build made with -DVELMORA_BENCH=ON.
set -euo pipefail
build=${1:-build-bench}
here=$(dirname "$0")
export QT_QPA_PLATFORM=offscreen
for b in "$build"/bench/*/bench_*; do
  [ -x "$b" ] && "$b"
done
for script in "$here"/*/run.sh; do
  "$script" "$build"
done
