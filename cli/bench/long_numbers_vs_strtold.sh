#!/usr/bin/env bash
# Measures orifice-calc batch on rows whose numbers are long texts (20 to 80
# significant digits, a decimal point anywhere, powers of ten from -4,900 to
# 4,900) against a yardstick: a plain C loop that splits each line on commas,
# reads the three numbers with strtold, runs the bore or head-loss formula in
# long double and prints the results (printf "%.2Lf", or "%.14LE" for a
# magnitude of 1E18 or more, as orifice-calc writes it), with no exactness, no
# CSV rules and no reports. Both run interleaved, RUNS times, on one generated
# file of ROWS rows. Reports the medians of CPU time (user + system) and of
# wall time, and the ratio of orifice-calc's CPU median to the loop's against
# the target (at most 1.0); exits 1 when the target is missed.
#
#   cli/bench/long_numbers_vs_strtold.sh [ORIFICE_CALC] [ROWS] [RUNS]
#
# ORIFICE_CALC defaults to build/release/cli/orifice-calc (build it in
# Release), ROWS to 200000, RUNS to 7. Needs cc and GNU time (/usr/bin/time).
set -euo pipefail

exe=${1:-build/release/cli/orifice-calc}
rows=${2:-200000}
runs=${3:-7}
target=1.0

[ -x "$exe" ] || { echo "no executable at $exe; build the orifice-calc target first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "GNU time is missing: apt-get install time" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/plain.c" <<'C'
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

volatile long double sink;

static void put(long double x) {
  printf(fabsl(x) < 1e18L ? "%.2Lf" : "%.14LE", x);
}

int main(int argc, char** argv) {
  FILE* in = argc > 1 ? fopen(argv[1], "r") : stdin;
  if (in == NULL) return 2;
  char* line = NULL;
  size_t cap = 0;
  ssize_t length;
  if (getline(&line, &cap, in) < 0) return 2;  /* the header */
  printf("page,size,first,velocity,outcome,bore_mm,loss_kpa,loss_m,message\r\n");
  while ((length = getline(&line, &cap, in)) > 0) {
    while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = '\0';
    char* field[4];
    int n = 0;
    for (char* p = line; n < 4; ++p) {
      field[n++] = p;
      p = strchr(p, ',');
      if (p == NULL) break;
      *p = '\0';
    }
    if (n != 4) return 2;
    const long double pipe = strtold(field[1] + 2, NULL);
    const long double first = strtold(field[2], NULL);
    const long double velocity = strtold(field[3], NULL);
    printf("%s,%s,%s,%s,Report,", field[0], field[1], field[2], field[3]);
    if (field[0][0] == 'b') {
      const long double r = 2 * 9.8L * (first * 10) / (10 * velocity * velocity);
      const long double c = sqrtl(r) + 1;
      const long double b = 1.175L * c + 1.75L;
      const long double x = (b - sqrtl(b * b - 4 * c * 1.925L)) / (2 * c);
      put(pipe * x * (pipe / pipe));
      printf(",,,\r\n");
    } else {
      const long double ratio = first / pipe;
      const long double x = ratio * ratio;
      const long double t = 1.75L / x * (1.1L - x) / (1.175L - x) - 1;
      const long double xi = t * t;
      const long double kpa = 10 * xi * velocity * velocity / 19.6L;
      const long double metres = kpa / 9.8L;
      sink += sqrtl(2 * 9.8L * metres) + sqrtl(xi) * velocity;
      printf(",");
      put(kpa);
      printf(",");
      put(metres);
      printf(",\r\n");
    }
  }
  return fflush(stdout) == 0 ? 0 : 2;
}
C
cc -O2 -o "$work/plain" "$work/plain.c" -lm

# Half bore, half loss; every nominal size; each number 20 to 80 significant
# digits (the first never 0) with the point anywhere, then e and a power of
# ten from -4900 to 4900.
awk -v rows="$rows" 'BEGIN {
  srand(20261231);
  split("DN15 DN20 DN25 DN32 DN40 DN50 DN65 DN80 DN100 DN125 DN150", sizes, " ");
  print "page,size,first,velocity";
  for (i = 0; i < rows; i++) {
    printf "%s,%s,%s,%s\n", (i % 2 ? "bore" : "loss"), sizes[int(rand() * 11) + 1], longnumber(), longnumber();
  }
}
function longnumber(   count, point, text, d) {
  count = 20 + int(rand() * 61);
  point = int(rand() * (count + 1));
  text = "";
  for (d = 0; d < count; d++) {
    if (d == point) text = text ".";
    text = text (d == 0 ? 1 + int(rand() * 9) : int(rand() * 10));
  }
  return text "e" (int(rand() * 9801) - 4900);
}' > "$work/rows.csv"

# Each once to a file: every row must come out.
for form in plain calc; do
  case $form in
    plain) "$work/plain" "$work/rows.csv" > "$work/out" ;;
    calc) "$exe" batch "$work/rows.csv" > "$work/out" || true ;;  # rows with input errors end with status 1
  esac
  written=$(($(wc -l < "$work/out") - 1))
  [ "$written" -eq "$rows" ] || { echo "$form: expected $rows rows out, got $written" >&2; exit 1; }
done

: > "$work/times"
for ((run = 1; run <= runs; run++)); do
  for form in plain calc; do
    case $form in
      plain) cmd=("$work/plain" "$work/rows.csv") ;;
      calc) cmd=("$exe" batch "$work/rows.csv") ;;
    esac
    /usr/bin/time -f "$form %e %M %U %S" -a -o "$work/times" "${cmd[@]}" > /dev/null || true
  done
done

echo "long number texts: rows: $rows, runs: $runs (interleaved), output to /dev/null; load average $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v target="$target" '
  /^(plain|calc) / { t[$1] = t[$1] " " $2; c[$1] = c[$1] " " ($4 + $5) }
  function median(list,   a, n, i, j, x) {
    n = split(list, a, " ");
    for (i = 2; i <= n; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2;
  }
  END {
    cbase = median(c["plain"]); ccalc = median(c["calc"]);
    printf "%-6s %9s %10s\n", "form", "wall_s", "cpu_s";
    printf "%-6s %9.3f %10.3f\n", "plain", median(t["plain"]), cbase;
    printf "%-6s %9.3f %10.3f\n", "calc", median(t["calc"]), ccalc;
    ratio = ccalc / cbase;
    met = ratio <= target;
    printf "orifice-calc batch CPU / strtold loop CPU: %.2fx (target <= %.1fx): %s\n", ratio, target, met ? "met" : "MISSED";
    exit met ? 0 : 1;
  }' "$work/times"
