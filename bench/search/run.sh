#!/usr/bin/env bash
# Times the search engines against perl, ripgrep and sed on generated data
# under /tmp and prints one table: work, ours, reference, ratio (ours /
# theirs, lower is better), goal.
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
# 10 000 files of about 20 KB (200 MB) of Russian UTF-8 text in 50 folders,
# each with a subfolder; one file in 50 holds the search text.
if [[ ! -d $DATA/cyrillic-pristine ]]; then
  rm -rf "$DATA/cyrillic-pristine.tmp"; mkdir -p "$DATA/cyrillic-pristine.tmp"
  perl -CS -Mutf8 -e '
    my $root = shift;
    srand(7);
    my @words = qw(дом лес река город поле утро вечер книга окно дорога человек время жизнь слово дело
                   глаз рука работа страна вопрос место друг сторона ребёнок голова система день вода отец
                   машина земля конец случай сила правда история мир сердце война власть);
    my @latin = qw(html body div class style href);
    sub line { my @w = map { rand() < 0.1 ? $latin[rand @latin] : $words[rand @words] } 1 .. 8 + int(rand(8));
               return ucfirst(join(" ", @w)) . ".\n" }
    my $count = 0;
    for my $d (0 .. 49) {
      for my $dir ("$root/d$d", "$root/d$d/sub") {
        mkdir $dir or die;
        for my $f (0 .. 99) {
          my $body = "";
          $body .= line() while length($body) < 10000;
          substr($body, int(length($body) * 0.8), 0) = "Заповедник у реки.\n" if $count++ % 50 == 0;
          open my $fh, ">:utf8", "$dir/f$f.txt" or die; print $fh $body; close $fh;
        }
      }
    }' "$DATA/cyrillic-pristine.tmp"
  mv "$DATA/cyrillic-pristine.tmp" "$DATA/cyrillic-pristine"
fi
rm -rf "$DATA/files-pristine" # the tree of earlier versions of this script

# ripgrep is the reference of search in files (for the benchmark only).
if ! command -v rg > /dev/null; then
  if [[ $(id -u) == 0 ]]; then apt-get install -y -q ripgrep > /dev/null; else sudo apt-get install -y -q ripgrep > /dev/null; fi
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

# median_driver_ms PREPARE ARGS...: runs PREPARE (untimed) and the driver
# with ARGS $RUNS times, prints the median of the time the driver measures
# itself (total_ms: collecting the files and the work on them), which leaves
# out loading the Qt libraries at each start: the editor has them loaded
# when the user starts a search.
median_driver_ms() {
  local prepare=$1 times=()
  shift
  for ((i = 0; i < RUNS; i++)); do
    eval "$prepare"
    times+=($("$DRIVER" "$@" 2>&1 >/dev/null | sed -n 's/.*total_ms=\([0-9]*\).*/\1/p'))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((RUNS + 1) / 2))p"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

# One row of the table: work, ours, reference (what it is), ratio, goal.
printf '%-46s %9s %11s  %-34s %6s  %s\n' work "ours ms" "ref. ms" reference ratio goal
report() { # work ours theirs reference goal
  printf '%-46s %9d %11d  %-34s %6s  %s\n' "$1" "$2" "$3" "$4" "$(ratio "$2" "$3")" "$5"
}

TREE=$DATA/cyrillic-pristine
NEEDLE=Заповедник
fresh_copy="rm -rf '$DATA/work'; cp -a '$TREE' '$DATA/work'; sync"
# The reference for search: ripgrep, listing names, with hidden and ignored
# files searched as ours are.
rg_list="rg -l -F --no-ignore --hidden"

# ---- correctness of the compared outputs --------------------------------------
"$DRIVER" template-replace "$DATA/doc.txt" '[0-9]+' '#' "$DATA/ours.txt" 2>/dev/null
perl -0pe 's/[0-9]+/#/g' "$DATA/doc.txt" > "$DATA/perl.txt"
cmp -s "$DATA/ours.txt" "$DATA/perl.txt" || echo "WARNING: template replace output differs from perl"
diff <("$DRIVER" search-text "$TREE" "$NEEDLE" 2>/dev/null | sort) <($rg_list "$NEEDLE" "$TREE" | sort) > /dev/null \
  || echo "WARNING: search-text file list differs from ripgrep"
eval "$fresh_copy"; "$DRIVER" replace-text "$DATA/work" '*' "$NEEDLE" Заказник 2>/dev/null
mv "$DATA/work" "$DATA/work-ours"
eval "$fresh_copy"; $rg_list -0 "$NEEDLE" "$DATA/work" | xargs -0 sed -i "s/$NEEDLE/Заказник/g"
diff -r -q "$DATA/work-ours" "$DATA/work" > /dev/null || echo "WARNING: replace-text result differs from ripgrep + sed"
rm -rf "$DATA/work-ours"

# ---- timings -------------------------------------------------------------------
# Warm the page cache so both sides read from memory.
cat "$DATA/doc.txt" > /dev/null; find "$TREE" -type f -exec cat {} + > /dev/null

ours=$(median_ms : "'$DRIVER' template-replace '$DATA/doc.txt' '[0-9]+' '#' '$DATA/ours.txt'")
theirs=$(median_ms : "perl -0pe 's/[0-9]+/#/g' '$DATA/doc.txt' > '$DATA/perl.txt'")
report "template replace-all, 100 000 matches" "$ours" "$theirs" "perl -0pe s///g" "<= 3"

# Ours collects the tree by mask, then searches the list; ripgrep walks and
# searches at once.
search_ms=$(median_driver_ms : search-text "$TREE" "$NEEDLE")
rg_ms=$(median_ms : "$rg_list '$NEEDLE' '$TREE'")
report "search text, 10 000 files / 200 MB, 200 hold it" "$search_ms" "$rg_ms" "rg -l -F" "<= 1"

# The 200 files are written through the file writer, each one's new content
# synced to disk before it replaces the old one, the folders synced once at
# the end; sed -i does not sync, so it is timed with and without a sync after it.
ours=$(median_driver_ms "$fresh_copy" replace-text "$DATA/work" '*' "$NEEDLE" Заказник)
report "replace text, 10 000 files / 200 MB, 200 hold it" "$ours" "$rg_ms" "rg -l -F" "<= 1"
theirs=$(median_ms "$fresh_copy" "$rg_list -0 '$NEEDLE' '$DATA/work' | xargs -0 sed -i 's/$NEEDLE/Заказник/g'")
report "  the same work" "$ours" "$theirs" "rg -l -F | xargs sed -i" "<= 1"
theirs=$(median_ms "$fresh_copy" "$rg_list -0 '$NEEDLE' '$DATA/work' | xargs -0 sed -i 's/$NEEDLE/Заказник/g'; sync")
report "  the same work, synced" "$ours" "$theirs" "rg -l -F | xargs sed -i; sync" "<= 1"
rm -rf "$DATA/work"

# The same on a file system in memory, where syncing costs nothing: what the
# search and the replacement themselves cost.
if [[ -d /dev/shm && -w /dev/shm ]]; then
  shm=$(mktemp -d /dev/shm/velmora-bench-search.XXXXXX)
  shm_copy="rm -rf '$shm/work'; cp -a '$TREE' '$shm/work'"
  eval "$shm_copy"
  rg_shm=$(median_ms : "$rg_list '$NEEDLE' '$shm/work'")
  ours=$(median_driver_ms "$shm_copy" replace-text "$shm/work" '*' "$NEEDLE" Заказник)
  report "replace text, the same in memory (/dev/shm)" "$ours" "$rg_shm" "rg -l -F" "<= 1"
  theirs=$(median_ms "$shm_copy" "$rg_list -0 '$NEEDLE' '$shm/work' | xargs -0 sed -i 's/$NEEDLE/Заказник/g'")
  report "  the same work" "$ours" "$theirs" "rg -l -F | xargs sed -i" "<= 1"
  rm -rf "$shm"
fi
