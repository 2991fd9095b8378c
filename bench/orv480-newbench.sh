#!/usr/bin/env bash
# orv480-newbench: how quorin-host new grows with the number of tests, and whether it writes the
# same bytes for the same input.
#   - new with 100, 1,000 and 5,000 tests (--test 400 that many times): elapsed and processor time
#     of the program, one warm-up run per size, then the sizes taking turns round after round;
#     medians of the rounds, and the cost of each test added between one size and the next;
#   - with --instructions, the same sizes once each under valgrind --tool=callgrind (the whole
#     program: start-up, plug-in, catalogue and the document), whose counts do not depend on the
#     machine's load;
#   - three runs of new with the same input, a mixed sequence (tests, standards, device) and the
#     1,000 tests, compared byte for byte.
# A measurement, not a test: it prints figures and judges nothing.
#
# Usage: bash bench/orv480-newbench.sh [--rounds N] [--instructions] [BUILD_DIR]   (default build/default, 5 rounds)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/default"
rounds=5
instructions=0
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift 2 ;;
    --instructions) instructions=1; shift ;;
    *) build="$1"; shift ;;
  esac
done
host="$build/bin/quorin-host"
sizes=(100 1000 5000)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QUORIN_REGISTRY="$work/registry.json"
export QT_QPA_PLATFORM=offscreen
"$host" register "$build/lib/QuorinORV480vti.so" "$build/lib/QuorinORV480.so" > /dev/null

# The arguments of new with that many tests, in the array `tests`.
tests_of() {
  tests=()
  local i
  for ((i = 0; i < $1; i++)); do tests+=(--test 400); done
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One timed run: appends "WALL_S CPU_S" to $work/times-N.
timed() {
  local n="$1"
  tests_of "$n"
  /usr/bin/time -f "%e %U %S" -o "$work/t" "$host" new "$work/new-$n.xml" "${tests[@]}" > /dev/null
  awk '{ printf "%s %.3f\n", $1, $2 + $3 }' "$work/t" >> "$work/times-$n"
}

echo "quorin-host new, --test 400 that many times. Medians of $rounds rounds (sizes taking turns, one warm-up run each);"
echo "cpu: user and system time of the program. 'per added test': the growth from the size above, divided by the tests added."
echo
for n in "${sizes[@]}"; do
  tests_of "$n"
  "$host" new "$work/new-$n.xml" "${tests[@]}" > /dev/null
done
for ((r = 0; r < rounds; r++)); do
  order=("${sizes[@]}")
  [ $((r % 2)) -eq 1 ] && order=(5000 1000 100)
  for n in "${order[@]}"; do timed "$n"; done
done
printf "%6s | %9s %9s | %9s %18s\n" tests "wall s" "cpu s" "file KB" "cpu ms/added test"
prev_n=""
prev_cpu=""
for n in "${sizes[@]}"; do
  wall="$(cut -d' ' -f1 "$work/times-$n" | median)"
  cpu="$(cut -d' ' -f2 "$work/times-$n" | median)"
  per="-"
  [ -n "$prev_n" ] && per="$(awk -v a="$cpu" -v b="$prev_cpu" -v n="$n" -v m="$prev_n" 'BEGIN { printf "%.3f", (a - b) * 1000 / (n - m) }')"
  printf "%6d | %9.3f %9.3f | %9d %18s\n" "$n" "$wall" "$cpu" "$(($(stat -c %s "$work/new-$n.xml") / 1024))" "$per"
  prev_n="$n"
  prev_cpu="$cpu"
done

if [ "$instructions" -eq 1 ]; then
  echo
  echo "Instructions of the whole program (callgrind)."
  printf "%6s | %15s %22s\n" tests "Ir" "Ir per added test"
  prev_n=""
  prev_ir=""
  for n in "${sizes[@]}"; do
    tests_of "$n"
    valgrind --tool=callgrind --callgrind-out-file="$work/callgrind-$n" "$host" new "$work/cg-$n.xml" "${tests[@]}" > /dev/null 2>&1
    ir="$(awk '/^(totals|summary):/ { print $2; exit }' "$work/callgrind-$n")"
    per="-"
    [ -n "$prev_n" ] && per="$(awk -v a="$ir" -v b="$prev_ir" -v n="$n" -v m="$prev_n" 'BEGIN { printf "%.0f", (a - b) / (n - m) }')"
    printf "%6d | %15s %22s\n" "$n" "$ir" "$per"
    prev_n="$n"
    prev_ir="$ir"
  done
fi

echo
echo "Same input, same bytes: three runs of new, each a process of its own."
mixed=(--test 400 --test 1000 --test 1300 --standard "IEC 62353:2014" --standard "IEC 60601-1:2005"
  --device name=Monitor --device manufacturer=Maker --device serial=S-1)
tests_of 1000
for input in mixed thousand; do
  for i in 1 2 3; do
    if [ "$input" = mixed ]; then
      "$host" new "$work/same-$input-$i.xml" "${mixed[@]}" > /dev/null
    else
      "$host" new "$work/same-$input-$i.xml" "${tests[@]}" > /dev/null
    fi
  done
  if cmp -s "$work/same-$input-1.xml" "$work/same-$input-2.xml" && cmp -s "$work/same-$input-1.xml" "$work/same-$input-3.xml"; then
    verdict="identical"
  else
    verdict="DIFFERENT"
  fi
  printf "%-9s %s bytes each: %s (%s)\n" "$input" "$(stat -c %s "$work/same-$input-1.xml")" "$verdict" \
    "$(sha256sum "$work"/same-"$input"-?.xml | cut -c1-12 | tr '\n' ' ' | sed 's/ $//')"
done
