# Sourced by the run.sh scripts: one row of the benchmark table, which
# run-all.sh gathers and prints at the end.
# row WORK OURS REFERENCE GOAL [OURS_UNIT REFERENCE_TEXT]
#   OURS and REFERENCE are numbers in the same unit; the ratio is theirs.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : a) }'; }
row() {
  local work=$1 ours=$2 reference=$3 goal=$4 unit=${5:-ms} refname=${6:-}
  printf '@row\t%s\t%s %s\t%s%s %s\t%s\t%s\n' "$work" "$ours" "$unit" "$refname" "$reference" "$unit" \
    "$(ratio "$ours" "$reference")" "$goal"
}
# A row whose goal is an absolute limit: the reference column names it.
limit_row() { # WORK OURS LIMIT [UNIT]
  local unit=${4:-ms}
  printf '@row\t%s\t%s %s\t%s\t%s\t%s\n' "$1" "$2" "$unit" "limit $3 $unit" "$(ratio "$2" "$3")" "<= 1"
}
