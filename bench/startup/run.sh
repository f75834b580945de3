#!/usr/bin/env bash
# Start-up to the first shown window, against a minimal QScintilla program:
# offscreen, and under an X server (Xvfb), where loading OpenGL shows.
# Usage: bench/startup/run.sh BUILD_DIR   (goal: ratio at most 1.4)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common/table.sh"
build=${1:-build-bench}
runs=${RUNS:-31}
folder=$(mktemp -d)
xvfb_pid=""
trap 'rm -rf "$folder"; [[ -z $xvfb_pid ]] || kill "$xvfb_pid"' EXIT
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

compare() { # PLATFORM_LABEL
  "$build/bench/startup/startup_floor" >/dev/null 2>&1 || true # warm the file cache
  local ours floor
  ours=$(median_ms "$build/bench/startup/startup_velmora" "$folder")
  floor=$(median_ms "$build/bench/startup/startup_floor")
  echo "start-up ($1): velmora ${ours} ms, minimal QScintilla ${floor} ms"
  row "start-up, $1" "$ours" "$floor" "<= 1.4"
}

QT_QPA_PLATFORM=offscreen compare offscreen
if command -v Xvfb >/dev/null; then
  # A free display of its own, told back through a descriptor.
  exec 3< <(Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp 2>/dev/null & echo "pid $!")
  read -r _ xvfb_pid <&3
  read -r display <&3
  DISPLAY=:$display QT_QPA_PLATFORM=xcb compare "X server (Xvfb)"
else
  echo "start-up under an X server not measured: Xvfb is missing"
fi
