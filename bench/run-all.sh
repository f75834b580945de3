#!/usr/bin/env bash
# Runs every benchmark of a build made with -DVELMORA_BENCH=ON: the Google
# Benchmark programs, then the whole-program comparisons (each folder's run.sh,
# whose drivers are not run on their own). Their own output goes to
# BUILD/bench-log.txt and to the screen as it comes; at the end one table:
# work, ours, reference, ratio, goal.
set -euo pipefail
build=${1:-build-bench}
here=$(dirname "$0")
export QT_QPA_PLATFORM=offscreen
log=$build/bench-log.txt
: >"$log"
for b in "$build"/bench/*/bench_*; do
  group=$(basename "$(dirname "$b")")
  if [ -f "$b" ] && [ -x "$b" ] && [ ! -f "$here/$group/run.sh" ]; then
    { "$b" 2>&1 || echo "$b failed"; } | tee -a "$log" | grep -v '^@row' || true
  fi
done
for script in "$here"/*/run.sh; do
  { "$script" "$build" 2>&1 || echo "$script failed"; } | tee -a "$log" | grep -v '^@row' || true
done

# Rows of the scripts that print them, and the rows of the search
# benchmark's own table: work, ours ms, reference ms, reference, ratio, goal.
{
  printf 'work\tours\treference\tratio\tgoal\n'
  sed -n 's/^@row\t//p' "$log"
  sed -nE 's/^ *(.*[^ ]) +([0-9]+) +([0-9]+)  (.*[^ ]) +([0-9.]+)  (<=.*)$/\1\t\2 ms\t\4 \3 ms\t\5\t\6/p' "$log"
} | column -t -s $'\t'
