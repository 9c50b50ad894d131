#!/usr/bin/env bash
# Measures orifice-calc's batch throughput (rows per second) and peak memory
# (maximum resident set size) on generated CSV files of growing size; flat
# memory across the sizes shows that rows are streamed.
#
#   cli/bench/batch_throughput.sh [ORIFICE_CALC] [ROWS...]
#
# ORIFICE_CALC defaults to build/cli/orifice-calc (build it in Release);
# ROWS defaults to 1000000 2000000. Needs GNU time (/usr/bin/time, Debian
# package "time"). Not part of ctest: it measures, it does not judge.
set -euo pipefail

exe=${1:-build/cli/orifice-calc}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000000 2000000)

[ -x "$exe" ] || { echo "no executable at $exe; build the orifice-calc target first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "GNU time is missing: apt-get install time" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A realistic mix: both pages, every nominal size, varied heads, bores and
# velocities, and a few rows that give an input error or no result.
generate() {
  awk -v rows="$1" -v names="$(python3 "$(dirname "$0")/../../tools/form_rules.py" sizes | tr '\n' ' ')" 'BEGIN {
    srand(20261215);
    n = split(names, sizes, " ");
    print "page,size,first,velocity";
    for (i = 0; i < rows; i++) {
      size = sizes[int(rand() * n) + 1];
      velocity = sprintf("%.2f", 0.3 + rand() * 2.7);
      r = i % 100;
      if (r == 98) { print "bore," size ",," velocity; continue }      # input error
      if (r == 99) { print "bore," size ",20,0"; continue }            # no result
      if (i % 2) printf "bore,%s,%.1f,%s\n", size, rand() * 40, velocity;
      else       printf "loss,%s,%.1f,%s\n", size, 3 + rand() * 60, velocity;
    }
  }'
}

printf '%-6s %10s %10s %10s %12s %14s\n' form rows seconds cpu_s rows_per_s peak_rss_kib
for rows in "${sizes[@]}"; do
  generate "$rows" > "$work/rows.csv"
  for form in csv json; do
    flags=()
    [ "$form" = json ] && flags=(--json)
    /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$exe" "${flags[@]}" batch "$work/rows.csv" > "$work/out"
    read -r elapsed user sys rss < "$work/time"
    written=$(wc -l < "$work/out")
    [ "$form" = csv ] && written=$((written - 1))  # the header
    [ "$written" -eq "$rows" ] || { echo "expected $rows rows out, got $written" >&2; exit 1; }
    awk -v f="$form" -v n="$rows" -v e="$elapsed" -v u="$user" -v s="$sys" -v m="$rss" \
      'BEGIN { printf "%-6s %10d %10.2f %10.2f %12.0f %14d\n", f, n, e, u + s, n / (e > 0 ? e : 0.01), m }'
  done
done
