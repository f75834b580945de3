#!/usr/bin/env bash
# Times the search engines against perl, grep -rlF and sed -i on generated
# data under /tmp and prints the ratios (ours / theirs, lower is better).
# Usage: run.sh [BUILD_DIR or path/to/bench_search] [runs]
set -euo pipefail

DRIVER=${1:-${BENCH_SEARCH:-$(dirname "$0")/../../build-bench/bench/search/bench_search}}
[[ -d $DRIVER ]] && DRIVER=$DRIVER/bench/search/bench_search
RUNS=${2:-5}
DATA=/tmp/velmora-bench-search
[[ -x $DRIVER ]] || { echo "driver not found: $DRIVER" >&2; exit 1; }
mkdir -p "$DATA"

# ---- test data ---------------------------------------------------------------
# 10 MB document: 100 000 CR LF lines of about 100 bytes, one number in each.
if [[ ! -f $DATA/doc.txt ]]; then
  perl -e 'for my $i (1..100000) { printf "line %06d: the quick brown fox jumps over the lazy dog and keeps running far away\r\n", $i }' \
    > "$DATA/doc.txt"
fi
# 10 000 files of 20 KB (200 MB) in 100 folders; every tenth holds the needle near its end.
if [[ ! -d $DATA/files-pristine ]]; then
  rm -rf "$DATA/files-pristine.tmp"; mkdir -p "$DATA/files-pristine.tmp"
  perl -e '
    my $root = shift;
    my $line = "the quick brown fox jumps over the lazy dog; some more words " x 2 . "\n";
    my $body = $line x int(20000 / length $line);
    for my $d (0..99) {
      mkdir "$root/d$d" or die;
      for my $f (0..99) {
        open my $fh, ">", "$root/d$d/f$f.txt" or die;
        print $fh $body;
        print $fh "NEEDLE_TEXT here\n" if $f % 10 == 0;
        print $fh "tail\n";
        close $fh;
      }
    }' "$DATA/files-pristine.tmp"
  mv "$DATA/files-pristine.tmp" "$DATA/files-pristine"
fi

# ---- timing ------------------------------------------------------------------
# median_ms PREPARE COMMAND: runs PREPARE (untimed) and COMMAND $RUNS times,
# prints the median wall time of COMMAND in milliseconds.
median_ms() {
  local prepare=$1 command=$2 times=() start end
  for ((i = 0; i < RUNS; i++)); do
    eval "$prepare"
    start=$(date +%s%N)
    eval "$command" > /dev/null 2>&1
    end=$(date +%s%N)
    times+=($(((end - start) / 1000000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((RUNS + 1) / 2))p"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

report() { # name ours theirs limit
  printf '%-40s ours %6d ms  reference %6d ms  ratio %s (limit %s)\n' "$1" "$2" "$3" "$(ratio "$2" "$3")" "$4"
}

fresh_copy="rm -rf '$DATA/work'; cp -a '$DATA/files-pristine' '$DATA/work'"

# ---- correctness of the compared outputs --------------------------------------
"$DRIVER" template-replace "$DATA/doc.txt" '[0-9]+' '#' "$DATA/ours.txt" 2>/dev/null
perl -0pe 's/[0-9]+/#/g' "$DATA/doc.txt" > "$DATA/perl.txt"
cmp -s "$DATA/ours.txt" "$DATA/perl.txt" || echo "WARNING: template replace output differs from perl"
diff <("$DRIVER" search-text "$DATA/files-pristine" NEEDLE_TEXT | sort) \
     <(grep -rlF NEEDLE_TEXT "$DATA/files-pristine" | sort) > /dev/null \
  || echo "WARNING: search-text file list differs from grep"
eval "$fresh_copy"; "$DRIVER" replace-text "$DATA/work" '*.txt' 'lazy dog' 'sleepy cat' 2>/dev/null
mv "$DATA/work" "$DATA/work-ours"
eval "$fresh_copy"; find "$DATA/work" -name '*.txt' -print0 | xargs -0 sed -i 's/lazy dog/sleepy cat/g'
diff -r -q "$DATA/work-ours" "$DATA/work" > /dev/null || echo "WARNING: replace-text result differs from sed"
rm -rf "$DATA/work-ours"

# ---- timings -------------------------------------------------------------------
# Warm the page cache so both sides read from memory.
cat "$DATA/doc.txt" > /dev/null; find "$DATA/files-pristine" -type f -exec cat {} + > /dev/null

ours=$(median_ms : "'$DRIVER' template-replace '$DATA/doc.txt' '[0-9]+' '#' '$DATA/ours.txt'")
theirs=$(median_ms : "perl -0pe 's/[0-9]+/#/g' '$DATA/doc.txt' > '$DATA/perl.txt'")
report "template replace-all, 100 000 matches" "$ours" "$theirs" 3

ours=$(median_ms : "'$DRIVER' search-text '$DATA/files-pristine' NEEDLE_TEXT")
theirs=$(median_ms : "grep -rlF NEEDLE_TEXT '$DATA/files-pristine'")
report "search text, 10 000 files / 200 MB" "$ours" "$theirs" 1

ours=$(median_ms "$fresh_copy" "'$DRIVER' replace-text '$DATA/work' '*.txt' 'lazy dog' 'sleepy cat'")
theirs=$(median_ms "$fresh_copy" "find '$DATA/work' -name '*.txt' -print0 | xargs -0 sed -i 's/lazy dog/sleepy cat/g'")
report "replace text, 10 000 files / 200 MB" "$ours" "$theirs" 2
rm -rf "$DATA/work"
