#!/usr/bin/env bash
# Exporting a 10 000-line highlighted C++ file as HTML, RTF, TeX and PDF:
# the program's export command against `highlight` writing the same format
# from the same file (it writes no PDF: that row is shown without a goal).
# Best of the runs for each.
# Usage: bench/export/run.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common/table.sh"
build=${1:-build-bench}
runs=${RUNS:-3}
lines=${LINES_COUNT:-10000}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
ours_bin=$build/bench/export/export_velmora
work=$(mktemp -d /tmp/velmora-export.XXXXXX)
trap 'rm -rf "$work"' EXIT

perl -e 'for my $i (1 .. '"$lines"' / 4) {
  print "// Функция номер $i: сложение \"$i\" и <b>\n";
  print "static int f$i(int a, const char *s) { return a + $i * 0x1F + strlen(s); }\n";
  print "#define M$i(x) ((x) > $i ? \x27y\x27 : 3.25e-2)\n";
  print "\tstd::string s$i = \"строка $i\\t\"; /* комментарий */\n" }' >"$work/doc.cpp"

best_ms() { # COMMAND...: the best wall time of the runs, in ms
  local best="" t0 t1 ms
  for ((i = 0; i < runs; i++)); do
    t0=$(date +%s%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s%N)
    ms=$(((t1 - t0) / 1000000))
    if [[ -z $best || $ms -lt $best ]]; then best=$ms; fi
  done
  echo "$best"
}
ours_ms() { # FORMAT OUT
  local best="" line ms
  for ((i = 0; i < runs; i++)); do
    line=$("$ours_bin" "$1" "$work/doc.cpp" "$2")
    ms=${line#ms=}
    if [[ -z $best || $ms -lt $best ]]; then best=$ms; fi
  done
  echo "$best"
}

for pair in html:html rtf:rtf tex:latex; do
  ours_format=${pair%%:*}
  their_format=${pair##*:}
  o=$(ours_ms "$ours_format" "$work/ours.$ours_format")
  r=$(best_ms highlight --syntax=cpp -O "$their_format" -i "$work/doc.cpp" -o "$work/theirs.$ours_format")
  echo "$ours_format: ours ${o} ms, highlight ${r} ms, ratio $(ratio "$o" "$r")"
  row "$lines lines: export as $ours_format" "$o" "$r" "<= 2" ms "highlight "
done
o=$(ours_ms pdf "$work/ours.rtf")
echo "pdf: ours ${o} ms"
printf '@row\t%s\t%s ms\t%s\t%s\t%s\n' "$lines lines: export as pdf" "$o" "no reference" "-" "-"
