#!/usr/bin/env bash
# Measures orifice-calc batch (CSV and --json) against a yardstick: the
# plainest C loop that does a row's work with the C library (split the line on
# commas, strtold on the three numbers, about twenty long double operations
# with two square roots, printf "%.2Lf", or "%.14LE" for a magnitude of 1E18
# or more, as orifice-calc writes it), with no exactness, no CSV rules and no
# reports. The loop is built here and the forms run interleaved, RUNS times,
# on one generated file of ROWS rows (half bore, half loss, DN15 to DN150).
# Reports the median wall time, rows per second, the median CPU time, the
# peak resident set and the ratio of each form's medians to the loop's (on a
# busy machine the CPU time ratio is the steadier one).
#
#   cli/bench/batch_vs_plain_loop.sh [--long-numbers] [ORIFICE_CALC] [ROWS] [RUNS]
#
# Ordinary rows (heads, bores and velocities as typed) by default; with
# --long-numbers every number is a long text (20 to 80 significant digits, a
# decimal point anywhere, powers of ten from -4,900 to 4,900), the forms are
# the loop and the CSV batch, and the CSV batch's CPU median is judged
# against the target (at most 1.0 times the loop's): exit status 1 when
# missed. ORIFICE_CALC defaults to build/release/cli/orifice-calc (build it
# in Release), ROWS to 1000000 (200000 with --long-numbers), RUNS to 5 (7).
# Needs cc and GNU time (/usr/bin/time). Not part of ctest: it measures.
set -euo pipefail

long=false
if [ "${1:-}" = --long-numbers ]; then
  long=true
  shift
fi
exe=${1:-build/release/cli/orifice-calc}
if $long; then
  rows=${2:-200000}
  runs=${3:-7}
  forms="plain csv"
else
  rows=${2:-1000000}
  runs=${3:-5}
  forms="plain csv json"
fi
target=1.0

[ -x "$exe" ] || { echo "no executable at $exe; build the orifice-calc target first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "GNU time is missing: apt-get install time" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/plain.c" <<'EOF'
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
    if (field[0][0] == 'b') {
      const long double r = 2 * 9.8L * (first * 10) / (10 * velocity * velocity);
      const long double c = sqrtl(r) + 1;
      const long double b = 1.175L * c + 1.75L;
      const long double x = (b - sqrtl(b * b - 4 * c * 1.925L)) / (2 * c);
      printf("%s,%s,%s,%s,Report,", field[0], field[1], field[2], field[3]);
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
      printf("%s,%s,%s,%s,Report,,", field[0], field[1], field[2], field[3]);
      put(kpa);
      printf(",");
      put(metres);
      printf(",\r\n");
    }
  }
  return fflush(stdout) == 0 ? 0 : 2;
}
EOF
cc -O2 -o "$work/plain" "$work/plain.c" -lm

if $long; then
  # Every nominal size; each number 20 to 80 significant digits (the first
  # never 0) with the point anywhere, then e and a power of ten from -4900
  # to 4900.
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
else
  # Varied heads, bores and velocities that all give a report.
  awk -v rows="$rows" 'BEGIN {
    srand(20261216);
    split("DN15 DN20 DN25 DN32 DN40 DN50 DN65 DN80 DN100 DN125 DN150", sizes, " ");
    split("15 20 25 32 40 50 65 80 100 125 150", mm, " ");
    print "page,size,first,velocity";
    for (i = 0; i < rows; i++) {
      k = int(rand() * 11) + 1;
      velocity = sprintf("%.2f", 0.3 + rand() * 2.7);
      if (i % 2) printf "bore,%s,%.1f,%s\n", sizes[k], 1 + rand() * 40, velocity;
      else       printf "loss,%s,%.1f,%s\n", sizes[k], mm[k] * (0.2 + rand() * 0.6), velocity;
    }
  }' > "$work/rows.csv"
fi

# Each form once to a file: every row must come out. Long numbers beyond the
# range of a double are input errors, after which orifice-calc ends with
# status 1.
for form in $forms; do
  case $form in
    plain) "$work/plain" "$work/rows.csv" > "$work/out" ;;
    csv) "$exe" batch "$work/rows.csv" > "$work/out" || $long ;;
    json) "$exe" --json batch "$work/rows.csv" > "$work/out" ;;
  esac
  written=$(wc -l < "$work/out")
  [ "$form" = json ] || written=$((written - 1))
  [ "$written" -eq "$rows" ] || { echo "$form: expected $rows rows out, got $written" >&2; exit 1; }
done

: > "$work/times"
for ((run = 1; run <= runs; run++)); do
  for form in $forms; do
    case $form in
      plain) cmd=("$work/plain" "$work/rows.csv") ;;
      csv) cmd=("$exe" batch "$work/rows.csv") ;;
      json) cmd=("$exe" --json batch "$work/rows.csv") ;;
    esac
    /usr/bin/time -f "$form %e %M %U %S" -a -o "$work/times" "${cmd[@]}" > /dev/null || $long
  done
done

$long && echo "long number texts:"
echo "rows: $rows, runs: $runs (interleaved), output to /dev/null; medians of wall and CPU (user + system) time;" \
  "load average $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v rows="$rows" -v forms="$forms" -v judged="$long" -v target="$target" '
  /^(plain|csv|json) / { t[$1] = t[$1] " " $2; c[$1] = c[$1] " " ($4 + $5); if ($3 > m[$1]) m[$1] = $3 }
  function median(list,   a, n, i, j, x) {
    n = split(list, a, " ");
    for (i = 2; i <= n; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2;
  }
  END {
    base = median(t["plain"]); cbase = median(c["plain"]);
    printf "%-6s %9s %12s %10s %14s %11s %10s\n", "form", "wall_s", "rows_per_s", "cpu_s", "peak_rss_kib", "wall/plain", "cpu/plain";
    n = split(forms, form, " ");
    for (i = 1; i <= n; i++) {
      f = form[i]; s = median(t[f]); u = median(c[f]);
      printf "%-6s %9.3f %12.0f %10.3f %14d %11.2f %10.2f\n", f, s, rows / (s > 0 ? s : 0.001), u, m[f], s / base, u / cbase;
    }
    if (judged != "true") exit 0;
    ratio = median(c["csv"]) / cbase;
    met = ratio <= target;
    printf "orifice-calc batch CPU / strtold loop CPU: %.2fx (target <= %.1fx): %s\n", ratio, target, met ? "met" : "MISSED";
    exit met ? 0 : 1;
  }' "$work/times"
