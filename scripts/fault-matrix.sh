#!/usr/bin/env bash
# The fault matrix: performs each shipped sequence with `quorin-host run --answer auto` against
# the analyzer simulator, once clean and then with each fault the simulator offers (and a stop by
# SIGTERM while the analyzer keeps an answer back) at a few points of the walk, and counts the
# runs that exit 0 without every reading judged and passed, and the runs that never end. Both
# counts must be 0.
#
# Each run's saved document is kept with its dates blanked (documents/SEQUENCE/FAULT@POINT.xml),
# so that the documents of two trees can be compared byte for byte: diff -r OUT1/documents
# OUT2/documents.
#
#   bash scripts/fault-matrix.sh [--sequence NAME]... [--fault KIND]... [--at FRACTIONS]
#                                [--jobs N] [--out DIR] [--build DIR] [--scale S] [--limit SECONDS]
#
#   --sequence NAME  a document of sequences/ (iec62353-direct or iec62353-direct.xml); default all
#   --fault KIND     silence, delay, error, garbage, noeol, endless, reply, drop or signal; default all
#   --at FRACTIONS   where in the walk the fault strikes, as fractions of the commands the clean run
#                    sent (default 0.2,0.5,0.8): the fault is put on that command
#   --jobs N         runs at a time (default: half the cores)
#   --out DIR        where the documents, logs and the summary go (default build/fault-matrix)
#   --build DIR      the build whose bin/ holds quorin-host and orv480-sim (default build/default)
#   --scale S        QUORIN_TIME_SCALE of the runs (default 0.05)
#   --limit SECONDS  a run still going after that long is ended and counted as never ending (600)
#
# Exit status 0 when both counts are 0, 1 otherwise, 2 for wrong arguments or a missing build.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

all_kinds=(silence delay error garbage noeol endless reply drop signal)
sequences=()
kinds=()
fractions="0.2,0.5,0.8"
jobs=$(( $(nproc) / 2 ))
[ "$jobs" -ge 1 ] || jobs=1
out="$root/build/fault-matrix"
build="$root/build/default"
scale=0.05
limit=600

usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2; exit 2; }
while [ $# -gt 0 ]; do
  case "$1" in
    --sequence) [ $# -ge 2 ] || usage; sequences+=("${2%.xml}"); shift 2 ;;
    --fault) [ $# -ge 2 ] || usage; kinds+=("$2"); shift 2 ;;
    --at) [ $# -ge 2 ] || usage; fractions="$2"; shift 2 ;;
    --jobs) [ $# -ge 2 ] || usage; jobs="$2"; shift 2 ;;
    --out) [ $# -ge 2 ] || usage; out="$(realpath -m "$2")"; shift 2 ;;
    --build) [ $# -ge 2 ] || usage; build="$(realpath -m "$2")"; shift 2 ;;
    --scale) [ $# -ge 2 ] || usage; scale="$2"; shift 2 ;;
    --limit) [ $# -ge 2 ] || usage; limit="$2"; shift 2 ;;
    -h|--help) usage ;;
    *) echo "fault-matrix: unknown argument '$1'" >&2; usage ;;
  esac
done
[ ${#kinds[@]} -gt 0 ] || kinds=("${all_kinds[@]}")
for k in "${kinds[@]}"; do
  case " ${all_kinds[*]} " in *" $k "*) ;; *) echo "fault-matrix: no fault kind '$k' (${all_kinds[*]})" >&2; exit 2 ;; esac
done
if [ ${#sequences[@]} -eq 0 ]; then
  for f in sequences/*.xml; do sequences+=("$(basename "$f" .xml)"); done
fi
for s in "${sequences[@]}"; do
  [ -f "sequences/$s.xml" ] || { echo "fault-matrix: no sequence sequences/$s.xml" >&2; exit 2; }
done
[[ "$jobs" =~ ^[1-9][0-9]*$ ]] || { echo "fault-matrix: --jobs takes a number" >&2; exit 2; }
[[ "$fractions" =~ ^0?\.[0-9]+(,0?\.[0-9]+)*$ ]] || { echo "fault-matrix: --at takes fractions such as 0.2,0.5" >&2; exit 2; }
host="$build/bin/quorin-host"
simulator="$build/bin/orv480-sim"
for p in "$host" "$simulator"; do
  [ -x "$p" ] || { echo "fault-matrix: $p is missing: build first (bash scripts/setup.sh default)" >&2; exit 2; }
done

# The fault each kind puts on the N-th command. Delays go far past the reply time-out and its floor,
# so that the outcome does not depend on how busy the machine is.
fault_text() {
  case "$1" in
    silence) echo "silence@$2" ;;
    delay) echo "delay=200000@$2" ;;
    error) echo "error=40@$2" ;;
    garbage) echo "garbage@$2" ;;
    noeol) echo "noeol@$2" ;;
    endless) echo "endless@$2" ;;
    reply) echo 'reply=1x.5 uA\r\n@'"$2" ;;
    drop) echo "drop@$2" ;;
  esac
}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
rm -rf "$out"
mkdir -p "$out/documents" "$out/logs"
# Every run gets the libraries beside the program, never a registration of the user's.
export QUORIN_REGISTRY="$work/registry.json"
export QUORIN_TIME_SCALE="$scale"
# A loaded machine must not make a late reply look lost: the outcome of a run is the fault's alone.
export QUORIN_TIMEOUT_FLOOR_MS=2000
export QT_QPA_PLATFORM=offscreen

# Dates and times of the run blanked, so that runs on different days compare equal.
blank_dates() {
  sed -E -e 's/[0-9]{4}-[0-9]{2}-[0-9]{2}[T ][0-9]{2}:[0-9]{2}(:[0-9]{2}(\.[0-9]+)?)?(Z|[+-][0-9]{2}:?[0-9]{2})?/DATE/g' "$1"
}

# One run: SEQUENCE NAME FAULT|signal@N|"" -> writes logs/SEQ/NAME.{out,sim,status} and
# documents/SEQ/NAME.xml.
one_run() {
  local seq="$1" name="$2" fault="$3"
  local dir="$work/$seq/$name" logs="$out/logs/$seq" docs="$out/documents/$seq"
  mkdir -p "$dir" "$logs" "$docs"
  cp "sequences/$seq.xml" "$dir/sequence.xml"
  local simargs=(--link "$dir/orv480" --log "$dir/sim.log")
  local stop_at=""
  case "$fault" in
    "") ;;
    # The stop comes while the run waits for the answer to that command, which the analyzer keeps
    # back: the same point of the walk on every run, however busy the machine is.
    signal@*) stop_at="${fault#signal@}"; simargs+=(--fault "silence@$stop_at") ;;
    *) simargs+=(--fault "$fault") ;;
  esac
  "$simulator" "${simargs[@]}" > "$dir/sim.out" 2>&1 &
  local sim=$!
  for _ in $(seq 100); do [ -e "$dir/orv480" ] && break; sleep 0.1; done
  local status=0 started=$SECONDS
  "$host" run "$dir/sequence.xml" --port "$dir/orv480" --answer auto --operator matrix \
    --save "$dir/saved.xml" > "$dir/run.out" 2>&1 &
  local run=$!
  local stopped=""
  while kill -0 "$run" 2>/dev/null; do
    if [ -n "$stop_at" ] && [ -z "$stopped" ] && [ "$(grep -c '^<- ' "$dir/sim.log" 2>/dev/null || true)" -ge "$stop_at" ]; then
      kill -TERM "$run" 2>/dev/null || true
      stopped=yes
    fi
    if [ $(( SECONDS - started )) -ge "$limit" ]; then
      kill -KILL "$run" 2>/dev/null || true
      echo "never ended: killed after $limit s" >> "$dir/run.out"
      status=hung
      break
    fi
    sleep 0.05
  done
  if [ "$status" != hung ]; then wait "$run" || status=$?; else wait "$run" 2>/dev/null || true; fi
  kill -TERM "$sim" 2>/dev/null || true
  wait "$sim" 2>/dev/null || true
  # An exit 0 claims PASSED: the report of the saved document must then have every reading
  # judged and passed, and as many readings as the clean run took.
  local verdict="$status"
  if [ "$status" = 0 ]; then
    verdict="0 ok"
    local readings
    readings=$(grep -c '<Measurement ' "$dir/saved.xml" 2>/dev/null || true)
    if ! "$host" report "$dir/saved.xml" --html "$dir/report.html" > "$dir/report.out" 2>&1; then
      verdict="0 UNJUDGED: the saved document has no report"
    elif grep -q -E 'NOT JUDGED|NOT MEASURED|OVER RANGE|FAIL|INCOMPLETE|STOPPED' "$dir/report.html"; then
      verdict="0 UNJUDGED: the report says $(grep -o -E 'NOT JUDGED|NOT MEASURED|OVER RANGE|FAIL|INCOMPLETE|STOPPED' "$dir/report.html" | sort -u | paste -sd, -)"
    elif [ -f "$work/$seq/readings" ] && [ "$readings" -lt "$(cat "$work/$seq/readings")" ]; then
      verdict="0 UNJUDGED: $readings readings of the clean run's $(cat "$work/$seq/readings")"
    fi
  fi
  echo "$verdict" > "$logs/$name.status"
  { echo "fault: ${fault:-none}"; echo "exit: $status"; cat "$dir/run.out"; } > "$logs/$name.out"
  cp "$dir/sim.log" "$logs/$name.sim" 2>/dev/null || true
  if [ -f "$dir/saved.xml" ]; then blank_dates "$dir/saved.xml" > "$docs/$name.xml"; fi
  rm -rf "$dir"
}

# The clean runs first: how many commands each sequence sends (where the faults go) and how many
# readings it takes.
echo "fault matrix: ${#sequences[@]} sequence(s), faults ${kinds[*]} at $fractions of the walk, $jobs at a time, scale $scale"
for seq in "${sequences[@]}"; do
  mkdir -p "$work/$seq"
  (
    one_run "$seq" clean ""
    sent=$(grep -c '^<- ' "$out/logs/$seq/clean.sim" 2>/dev/null || true)
    echo "${sent:-0}" > "$work/$seq/commands"
    grep -c '<Measurement ' "$out/documents/$seq/clean.xml" > "$work/$seq/readings" 2>/dev/null || echo 0 > "$work/$seq/readings"
  ) &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
done
wait

for seq in "${sequences[@]}"; do
  sent=$(cat "$work/$seq/commands")
  if [ "$sent" -lt 2 ]; then
    echo "fault-matrix: the clean run of $seq sent $sent commands (see $out/logs/$seq/clean.out)" >&2
    continue
  fi
  points=()
  for f in ${fractions//,/ }; do
    n=$(awk -v s="$sent" -v f="$f" 'BEGIN { n = int(s * f + 0.5); if (n < 1) n = 1; if (n > s) n = s; print n }')
    case " ${points[*]-} " in *" $n "*) ;; *) points+=("$n") ;; esac
  done
  for kind in "${kinds[@]}"; do
    for n in "${points[@]}"; do
      if [ "$kind" = signal ]; then fault="signal@$n"; else fault="$(fault_text "$kind" "$n")"; fi
      one_run "$seq" "$kind@$n" "$fault" &
      while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
    done
  done
done
wait

# The summary: per sequence the runs, their exit statuses, and the two counts.
summary="$out/summary.txt"
unjudged=0 hung=0 total=0
{
  printf '%-34s %5s %5s %5s %5s %5s %5s %9s %5s\n' sequence runs "0" "1" "2" "3" other unjudged hung
  for seq in "${sequences[@]}"; do
    [ -d "$out/logs/$seq" ] || continue
    declare -A count=([0]=0 [1]=0 [2]=0 [3]=0 [other]=0)
    runs=0 bad=0 never=0
    for s in "$out/logs/$seq"/*.status; do
      runs=$((runs + 1))
      v="$(cat "$s")"
      code="${v%% *}"
      case "$code" in 0|1|2|3) count[$code]=$((count[$code] + 1)) ;; hung) never=$((never + 1)) ;; *) count[other]=$((count[other] + 1)) ;; esac
      case "$v" in "0 UNJUDGED"*) bad=$((bad + 1)) ;; esac
    done
    printf '%-34s %5d %5d %5d %5d %5d %5d %9d %5d\n' "$seq" "$runs" "${count[0]}" "${count[1]}" "${count[2]}" "${count[3]}" \
      "${count[other]}" "$bad" "$never"
    total=$((total + runs)); unjudged=$((unjudged + bad)); hung=$((hung + never))
    unset count
  done
  echo
  echo "runs: $total; exit 0 without every reading judged: $unjudged; never ended: $hung"
  for s in "$out"/logs/*/*.status; do
    v="$(cat "$s")"
    case "$v" in "0 UNJUDGED"*|hung*) echo "  $(basename "$(dirname "$s")")/$(basename "$s" .status): $v" ;; esac
  done
} > "$summary"
cat "$summary"
echo "documents: $out/documents (dates blanked; compare two trees with diff -r)"
[ "$unjudged" -eq 0 ] && [ "$hung" -eq 0 ]
