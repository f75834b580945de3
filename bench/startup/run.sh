#!/usr/bin/env bash
# Start-up to the first shown window, against a minimal QScintilla program.
# Usage: bench/startup/run.sh BUILD_DIR   (goal: ratio at most 1.5)
set -euo pipefail
build=${1:-build-bench}
runs=${RUNS:-31}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cp -r "$build/velmora/." "$folder/"

# Median wall time of the runs, in milliseconds.
median_ms() {
  local times=() start end
  for ((i = 0; i < runs; i++)); do
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    times+=($(((end - start) / 100000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]/10}'
}

"$build/bench/startup/startup_floor" >/dev/null 2>&1 # warm the file cache
ours=$(median_ms "$build/bench/startup/startup_velmora" "$folder")
floor=$(median_ms "$build/bench/startup/startup_floor")
echo "start-up: velmora ${ours} ms, minimal QScintilla ${floor} ms, ratio $(awk "BEGIN{printf \"%.2f\", $ours/$floor}") (goal <= 1.5)"
