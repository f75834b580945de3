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
  if [ -x "$b" ] && [ ! -f "$here/$group/run.sh" ]; then
    { "$b" 2>&1 || echo "$b failed"; } | tee -a "$log" | grep -v '^@row' || true
  fi
done
for script in "$here"/*/run.sh; do
  { "$script" "$build" 2>&1 || echo "$script failed"; } | tee -a "$log" | grep -v '^@row' || true
done

# Rows of the scripts that print them, and the lines of those that report
# "NAME ours N ms reference M ms ratio R (limit L)".
{
  printf 'work\tours\treference\tratio\tgoal\n'
  sed -n 's/^@row\t//p' "$log"
  sed -nE 's/^(.*[^ ]) +ours +([0-9]+) ms +reference +([0-9]+) ms +ratio ([0-9.]+) \(limit ([0-9.]+)\)$/\1\t\2 ms\t\3 ms\t\4\t<= \5/p' "$log"
} | column -t -s $'\t'
