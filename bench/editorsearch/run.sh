#!/usr/bin/env bash
# The search commands through the main window (offscreen), as the user runs
# them: a plain "Replace all" of 100 000 occurrences in a 10 MB document
# against sed on the same text (goal: at most 3 times sed's time), and the
# time of a template Find and of each Find Next on a 50 MB document.
# Usage: bench/editorsearch/run.sh BUILD_DIR
set -euo pipefail
build=${1:-build-bench}
runs=${RUNS:-5}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
bin=$build/bench/editorsearch/editorsearch_velmora
[[ -x $bin ]] || { echo "driver not found: $bin" >&2; exit 1; }
work=$(mktemp -d /tmp/velmora-editorsearch.XXXXXX)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../common/table.sh"

# Lines of 100 bytes with their break, one "lazy dog" in each.
make_text() { # FILE LINES
  perl -e 'for my $i (1..$ARGV[0]) { printf "line %07d: the quick brown fox jumps over the lazy dog and keeps running far away from its home\n", $i }' \
    "$2" > "$1"
}
make_text "$work/10mb.txt" 100000
make_text "$work/50mb.txt" 500000

field() { sed -n "s/.*\b$1=\([0-9]*\).*/\1/p" <<<"$2"; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# ---- plain replace-all against sed ---------------------------------------------
cat "$work/10mb.txt" > /dev/null
best_ours=0 best_sed=0
for ((i = 0; i < runs; i++)); do
  line=$("$bin" replace-all "$work/10mb.txt" 'lazy dog' 'sleepy cat' "$work/ours.txt")
  ours=$(field replace_ms "$line")
  start=$(now_ms); sed 's/lazy dog/sleepy cat/g' "$work/10mb.txt" > "$work/sed.txt"; sed_ms=$(($(now_ms) - start))
  if ((i == 0 || ours < best_ours)); then best_ours=$ours; fi
  if ((i == 0 || sed_ms < best_sed)); then best_sed=$sed_ms; fi
done
cmp -s "$work/ours.txt" "$work/sed.txt" || echo "WARNING: replace-all result differs from sed"
echo "replace all, 100 000 occurrences in 10 MB: velmora ${best_ours} ms / sed ${best_sed} ms" \
     "= $(ratio "$best_ours" "$best_sed") (goal <= 3)"
row "replace all, 100 000 in 10 MB (sed)" "$best_ours" "$best_sed" "<= 3"

# ---- template Find and Find Next on 50 MB ----------------------------------------
line=$("$bin" template-find "$work/50mb.txt" 'f[aeiou]x' 20)
echo "template find on 50 MB: first press $(field first_ms "$line") ms, each Find Next $(field next_ms "$line") ms" \
     "(caret on line $(field line "$line"))"
limit_row "template find on 50 MB: each Find Next" "$(field next_ms "$line")" 50
