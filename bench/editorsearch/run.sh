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

# ---- Find and Find Next on 50 MB ------------------------------------------------
# Each press timed as a command and again once the editor has painted the
# new selection, with the caret at the top and near the end (95 %); the
# longest press of a run counts. The painted time is compared with a bare
# QScintilla window moving the same selection by one line and painting it.
floor=$build/bench/editorsearch/editorsearch_floor
for at in 0 950; do
  where=$([[ $at == 0 ]] && echo "caret at the top" || echo "caret near the end")
  bare=0
  for ((i = 0; i < 3; i++)); do
    ms=$(field longest_painted_ms "$("$floor" "$work/50mb.txt" 20 "$at")")
    if ((i == 0 || ms < bare)); then bare=$ms; fi
  done
  for kind in plain template; do
    [[ $kind == plain ]] && text='fox jumps' || text='f[aeiou]x'
    best=0 painted=0 first=0
    for ((i = 0; i < 3; i++)); do
      line=$("$bin" find "$work/50mb.txt" "$text" "$kind" 20 "$at")
      ms=$(field longest_ms "$line")
      if ((i == 0 || ms < best)); then best=$ms; first=$(field first_ms "$line"); fi
      ms=$(field longest_painted_ms "$line")
      if ((i == 0 || ms < painted)); then painted=$ms; fi
    done
    echo "$kind find on 50 MB, $where: first press $first ms, longest Find Next $best ms," \
         "painted $painted ms (bare QScintilla window $bare ms)"
    limit_row "$kind Find Next on 50 MB, $where" "$best" 50
    row "  the same, until painted" "$painted" "$bare" "<= 1.2" ms "bare window "
  done
done
