#!/usr/bin/env bash
# Opening and saving a 50 MB Windows-1251 file and a 50 MB KOI8-R file, against
# a minimal QScintilla program loading and writing the same bytes.
# Usage: bench/files/run.sh BUILD_DIR
# Goals: time at most 1.5 times the floor's; peak resident memory at most 3
# times the file size.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common/table.sh"
build=${1:-build-bench}
runs=${RUNS:-3}
megabytes=${MEGABYTES:-50}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
ours_bin=$build/bench/files/files_velmora
floor_bin=$build/bench/files/files_floor
work=$(mktemp -d /tmp/velmora-files.XXXXXX)
trap 'rm -rf "$work"' EXIT

python3 "$here/make_text.py" "$work/cp1251.txt" "$megabytes"
iconv -f CP1251 -t KOI8-R "$work/cp1251.txt" >"$work/koi8r.txt"
bytes=$(stat -c %s "$work/cp1251.txt")

field() { sed -n "s/.*\b$1=\([0-9]*\).*/\1/p" <<<"$2"; }

# Best of the runs for time, largest peak for memory: "load save peak_kib".
measure() {
  local bin=$1 file=$2 best_load=0 best_save=0 peak=0 line load save rss
  for ((i = 0; i < runs; i++)); do
    line=$("$bin" "$file" "$work/out.txt" 2>/dev/null) || { echo "failed: $bin $file: $line" >&2; exit 1; }
    load=$(field load_ms "$line"); save=$(field save_ms "$line"); rss=$(field peak_rss_kib "$line")
    if ((i == 0 || load < best_load)); then best_load=$load; fi
    if ((i == 0 || save < best_save)); then best_save=$save; fi
    if ((rss > peak)); then peak=$rss; fi
  done
  echo "$best_load $best_save $peak"
}

cat "$work"/*.txt >/dev/null # warm the file cache
for kind in cp1251 koi8r; do
  file=$work/$kind.txt
  read -r o_load o_save o_peak <<<"$(measure "$ours_bin" "$file")"
  read -r f_load f_save f_peak <<<"$(measure "$floor_bin" "$file")"
  echo "$kind ($((bytes / 1048576)) MB): load velmora ${o_load} ms / floor ${f_load} ms = $(ratio "$o_load" "$f_load") (goal <= 1.5);" \
       "save ${o_save} ms / ${f_save} ms = $(ratio "$o_save" "$f_save") (goal <= 1.5);" \
       "load+save $(ratio "$((o_load + o_save))" "$((f_load + f_save))")"
  echo "$kind: peak RSS velmora $((o_peak / 1024)) MiB = $(ratio "$((o_peak * 1024))" "$bytes") x file (goal <= 3)," \
       "floor $((f_peak / 1024)) MiB = $(ratio "$((f_peak * 1024))" "$bytes") x file"
  row "open and save $kind: load" "$o_load" "$f_load" "<= 1.5"
  row "open and save $kind: save" "$o_save" "$f_save" "<= 1.5"
done
