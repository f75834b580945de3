#!/usr/bin/env bash
# A large document open in the program against a bare QScintilla window
# doing the same on the same bytes: 50 MB in UTF-8, Windows-1251 and KOI8-R,
# a 10 MB single line (script, plain text, C++ headers, base64), Upper case
# of the whole 50 MB text with its undo, and open time, memory, Ctrl+End,
# typing and Ctrl+S as the file grows from 1 to 200 MB, and the 200 MB text
# in UTF-8.
# Best of the runs for times, largest peak for memory.
# Usage: bench/large/run.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common/table.sh"
build=${1:-build-bench}
runs=${RUNS:-2}
megabytes=${MEGABYTES:-50}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
ours_bin=$build/bench/large/large_velmora
floor_bin=$build/bench/large/large_floor
work=$(mktemp -d /tmp/velmora-large.XXXXXX)
trap 'rm -rf "$work"' EXIT

python3 "$here/../files/make_text.py" "$work/cp1251.txt" "$megabytes"
iconv -f CP1251 -t KOI8-R "$work/cp1251.txt" >"$work/koi8r.txt"
# As many UTF-8 bytes as the others, cut at a line's end.
(set +o pipefail # iconv ends on a closed pipe
  iconv -f CP1251 -t UTF-8 "$work/cp1251.txt" | head -c "$(stat -c %s "$work/cp1251.txt")" |
    perl -0777 -pe 's/[^\n]*\z//' >"$work/utf8.txt")
# Minified script: one line of 10 MB, and the same as plain text (no highlighter).
perl -e 'my $s = ""; for (my $i = 0; length($s) < 10 * 1024 * 1024; $i++) {
  $s .= "function f$i(a,b){var c=a+b*$i;if(c>10){return c-1}else{return \"x$i\"}};" } print $s' >"$work/line.js"
cp "$work/line.js" "$work/line.txt"
# Lines of the same size that repeat far less: the installed C++ headers
# joined into one, and base64 of random bytes.
(set +o pipefail
  find /usr/include/x86_64-linux-gnu/qt6 /usr/include/c++ -type f -name '*.h' | sort | xargs cat |
    perl -0777 -pe 's/\s+/ /g' | head -c $((10 * 1024 * 1024)) >"$work/code.txt"
  head -c $((7680 * 1024)) /dev/urandom | base64 -w0 >"$work/base64.txt")
# How cost grows: 1, 10 and 200 MB beside the 50 MB one, Windows-1251.
for size in 1 10 200; do python3 "$here/../files/make_text.py" "$work/grow$size.txt" "$size"; done
cat "$work"/* >/dev/null # warm the file cache

field() { sed -n "s/.*\b$1=\([0-9]*\).*/\1/p" <<<"$2"; }

# measure BIN ARGS...: the runs' best value of every timing field, the
# largest peak memory; prints "name=value ..." once.
measure() {
  local line best=""
  for ((i = 0; i < runs; i++)); do
    line=$(timeout 600 "$@" 2>/dev/null) || { echo "failed: $* -> $line" >&2; return 1; }
    best=$(awk -v old="$best" -v new="$line" 'BEGIN {
      n = split(new, f, " "); split(old, o, " ")
      for (j = 1; j <= n; j++) { split(f[j], kv, "="); split(o[j], ov, "=")
        v = kv[2]; if (old != "") v = (kv[1] ~ /rss/) ? (ov[2] > v ? ov[2] : v) : (ov[2] < v ? ov[2] : v)
        printf "%s%s=%s", (j > 1 ? " " : ""), kv[1], v }
    }')
  done
  echo "$best"
}

mib() { echo $(($1 / 1024)); }
for kind in utf8 cp1251 koi8r; do
  file=$work/$kind.txt
  bytes=$(stat -c %s "$file")
  o=$(measure "$ours_bin" open "$file")
  f=$(measure "$floor_bin" open "$file" "$kind")
  echo "$kind ours: $o"
  echo "$kind floor: $f"
  row "$megabytes MB $kind: first paint" "$(field paint_ms "$o")" "$(field paint_ms "$f")" "<= 1.2"
  limit_row "$megabytes MB $kind: idle after first paint" "$(field idle_ms "$o")" 2000
  row "$megabytes MB $kind: peak memory / file size" "$(mib "$(field peak_rss_kib "$o")")" "$((bytes / 1048576))" "<= 3" MiB "file "
  row "$megabytes MB $kind: peak memory" "$(mib "$(field peak_rss_kib "$o")")" "$(mib "$(field peak_rss_kib "$f")")" "-" MiB
  if [[ $kind == utf8 ]]; then
    row "50 MB: a keystroke" "$(field key_ms "$o")" "$(field key_ms "$f")" "<= 2"
    row "50 MB: Ctrl+End" "$(field ctrl_end_ms "$o")" "$(field ctrl_end_ms "$f")" "<= 2"
    row "50 MB: a keystroke at the end" "$(field key_at_end_ms "$o")" "$(field key_at_end_ms "$f")" "<= 2"
  fi
done

o=$(measure "$ours_bin" edit "$work/utf8.txt")
f=$(measure "$floor_bin" edit "$work/utf8.txt" utf8)
echo "edit ours: $o"
echo "edit floor: $f"
row "50 MB: Upper case of the whole text" "$(field upper_ms "$o")" "$(field upper_ms "$f")" "<= 2"
row "50 MB: its undo" "$(field undo_ms "$o")" "$(field undo_ms "$f")" "<= 2"

# The bare window does not finish a 10 MB line in good time: only the
# absolute goals are compared. line.js opens without its highlighter, as any
# file with a line of over a million characters does (the status bar says
# so). A run cut short by the timeout still gives the fields it printed; a
# missing one shows as its limit's ratio of nothing.
for name in line.js line.txt code.txt base64.txt; do
  o=$(timeout 300 "$ours_bin" open "$work/$name" 2>/dev/null) || true
  echo "10 MB line $name ours: $o"
  limit_row "10 MB line ($name): first paint" "$(field paint_ms "$o")" 1000
  limit_row "10 MB line ($name): a keystroke" "$(field key_ms "$o")" 1000
  limit_row "10 MB line ($name): End" "$(field end_ms "$o")" 1000
done

# Open time and peak memory for 1, 10, 50 and 200 MB: each a straight line,
# so the cost of a megabyte from 50 to 200 MB is the cost of one from 10 to 50.
declare -A paint rss
for size in 1 10 50 200; do
  file=$work/grow$size.txt
  [[ $size == 50 ]] && file=$work/cp1251.txt
  o=$(runs=1 measure "$ours_bin" open "$file")
  f=$(runs=1 measure "$floor_bin" open "$file" cp1251)
  echo "$size MB ours: $o"
  echo "$size MB floor: $f"
  paint[$size]=$(field paint_ms "$o")
  rss[$size]=$(mib "$(field peak_rss_kib "$o")")
  row "open $size MB: first paint" "${paint[$size]}" "$(field paint_ms "$f")" "-"
  row "open $size MB: peak memory" "${rss[$size]}" "$(mib "$(field peak_rss_kib "$f")")" "-" MiB
  if [[ $size == 200 ]]; then
    bytes=$(stat -c %s "$file")
    row "200 MB: peak memory / file size" "${rss[200]}" "$((bytes / 1048576))" "<= 3" MiB "file "
    limit_row "200 MB: first paint" "${paint[200]}" 1000
    limit_row "200 MB: Ctrl+End" "$(field ctrl_end_ms "$o")" 1000
    limit_row "200 MB: a keystroke at the end" "$(field key_at_end_ms "$o")" 1000
    limit_row "200 MB: Ctrl+S" "$(field save_ms "$o")" 1000
    row "200 MB: Ctrl+S (synced, like the file writer)" "$(field save_ms "$o")" "$(field save_ms "$f")" "-"
  fi
done
# The same 200 MB of text in UTF-8 (no conversion on saving: the editor's own
# bytes are written, with CR LF breaks), as many bytes cut at a line's end.
(set +o pipefail
  iconv -f CP1251 -t UTF-8 "$work/grow200.txt" | head -c "$(stat -c %s "$work/grow200.txt")" |
    perl -0777 -pe 's/[^\n]*\z//' >"$work/utf8_200.txt")
o=$(measure "$ours_bin" open "$work/utf8_200.txt")
f=$(measure "$floor_bin" open "$work/utf8_200.txt" utf8)
echo "200 MB UTF-8 ours: $o"
echo "200 MB UTF-8 floor: $f"
limit_row "200 MB UTF-8: Ctrl+End" "$(field ctrl_end_ms "$o")" 1000
limit_row "200 MB UTF-8: a keystroke at the end" "$(field key_at_end_ms "$o")" 1000
limit_row "200 MB UTF-8: Ctrl+S" "$(field save_ms "$o")" 1000
row "200 MB UTF-8: Ctrl+S (synced, like the file writer)" "$(field save_ms "$o")" "$(field save_ms "$f")" "-"
rm -f "$work/utf8_200.txt"
slope() { awk -v a="$1" -v b="$2" -v d="$3" 'BEGIN { printf "%.1f", (b - a) / d }'; }
row "growth of first paint: ms per MB, 50-200 MB against 10-50 MB" \
  "$(slope "${paint[50]}" "${paint[200]}" 150)" "$(slope "${paint[10]}" "${paint[50]}" 40)" "<= 1.5" "ms/MB"
row "growth of peak memory: MiB per MB, 50-200 MB against 10-50 MB" \
  "$(slope "${rss[50]}" "${rss[200]}" 150)" "$(slope "${rss[10]}" "${rss[50]}" 40)" "<= 1.5" "MiB/MB"
