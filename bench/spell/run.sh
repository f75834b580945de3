#!/usr/bin/env bash
# A keystroke in a 50 MB Russian text with spelling on against the same with
# spelling off, in the same run: while the whole text is being checked and
# after. Best of the runs.
# Usage: bench/spell/run.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common/table.sh"
build=${1:-build-bench}
runs=${RUNS:-3}
megabytes=${MEGABYTES:-50}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
bin=$build/bench/spell/spell_velmora
work=$(mktemp -d /tmp/velmora-spell.XXXXXX)
trap 'rm -rf "$work"' EXIT

python3 "$here/../files/make_text.py" "$work/cp1251.txt" "$megabytes"
# As many UTF-8 bytes as the megabytes say, cut at a line's end.
(set +o pipefail # iconv ends on a closed pipe
  iconv -f CP1251 -t UTF-8 "$work/cp1251.txt" | head -c $((megabytes * 1048576)) |
    perl -0777 -pe 's/[^\n]*\z//' >"$work/text.txt")
rm "$work/cp1251.txt"

field() { sed -n "s/.*\b$1=\([0-9]*\).*/\1/p" <<<"$2"; }
best() { # MODE FIELD: the smallest value of the field over the runs
  local mode=$1 name=$2 v b=""
  for ((i = 0; i < runs; i++)); do
    v=$(field "$name" "$(timeout 600 "$bin" "$mode" "$work/text.txt" 2>/dev/null)")
    if [[ -z $b || $v -lt $b ]]; then b=$v; fi
  done
  echo "$b"
}

on_busy=$(best on key_busy_us) off_busy=$(best off key_busy_us)
on_key=$(best on key_us) off_key=$(best off key_us)
checked=$(best on checked_ms)
echo "spelling on: key_busy_us=$on_busy key_us=$on_key checked_ms=$checked"
echo "spelling off: key_busy_us=$off_busy key_us=$off_key"
row "$megabytes MB: a keystroke while spelling checks the text" "$on_busy" "$off_busy" "<= 1.5" us "spelling off "
row "$megabytes MB: a keystroke, spelling on" "$on_key" "$off_key" "<= 1.2" us "spelling off "
limit_row "$megabytes MB: spelling of the whole text" "$checked" 120000
