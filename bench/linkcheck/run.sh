#!/usr/bin/env bash
# The link checker against the peer on one test site (servers on the loopback
# address): the time for the whole page, and whether both report the same
# broken links. Usage: bench/linkcheck/run.sh BUILD_DIR   (goal: ratio at most 1)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../common/table.sh"
build=${1:-build-bench}
if ! command -v linkchecker >/dev/null; then
  echo "link check not compared: linkchecker is missing (scripts/install-deps.sh)"
  exit 0
fi
status=0
output=$("$build/bench/linkcheck/linkcheck_velmora") || status=$?
echo "$output" | grep -v '^RESULT'
read -r _ ours peer same <<<"$(echo "$output" | grep '^RESULT')"
row "link check, same broken links: $same" "$ours" "$peer" "<= 1" ms "linkchecker "
exit "$status"
