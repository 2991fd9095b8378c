#!/usr/bin/env bash
# The fault matrix: performs each shipped sequence with `quorin-host run --answer auto` against
# the analyzer simulator, once clean and then with each fault the simulator offers at a few points
# of the walk, a stop by SIGTERM while the analyzer keeps an answer back, and faulty readings of
# each test the sequence measures. It counts the runs that exit 0 without every reading judged and
# passed (or whose terminal, exit status and report disagree on the verdict), the runs that never
# end and the runs that crash. All three counts must be 0.
#
# Each run's saved document is kept with its dates blanked (documents/SEQUENCE/KIND@POINT.xml), so
# that the documents of two trees can be compared byte for byte: diff -r OUT1/documents
# OUT2/documents.
#
#   bash scripts/fault-matrix.sh [--sequence NAME]... [--fault KIND]... [--at FRACTIONS]
#                                [--jobs N] [--out DIR] [--build DIR] [--scale S] [--limit SECONDS]
#
#   --sequence NAME  a document of sequences/ (iec62353-direct or iec62353-direct.xml); default all
#   --fault KIND     default all. Faults of the exchange, put on one command of the walk:
#                      silence, delay, error, garbage, noeol, endless, reply, drop;
#                    a stop: signal (SIGTERM while the run waits for that command's answer);
#                    readings of one test code, for each code the clean run measured:
#                      nores ("!32"), overrange ("!21"), errreply ("!54", open ground),
#                      garbled ("1x.5 uA"), unit ("12.5 Hz")
#   --at FRACTIONS   where in the walk the faults of the exchange and the stop strike, as fractions
#                    of the commands the clean run sent (default 0.2,0.5,0.8)
#   --jobs N, -j N   runs at a time (default: half the cores)
#   --out DIR        where the documents, logs and the summary go (default build/fault-matrix)
#   --build DIR      the build whose bin/ holds quorin-host and orv480-sim (default build/default)
#   --scale S        QUORIN_TIME_SCALE of the runs (default 0.05)
#   --limit SECONDS  a run still going after that long is ended and counted as never ending (300)
#
# Exit status 0 when the three counts are 0, 1 otherwise, 2 for wrong arguments or a missing build.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

command_kinds=(silence delay error garbage noeol endless reply drop)
reading_kinds=(nores overrange errreply garbled unit)
all_kinds=("${command_kinds[@]}" signal "${reading_kinds[@]}")
sequences=()
kinds=()
fractions="0.2,0.5,0.8"
jobs=$(( $(nproc) / 2 ))
[ "$jobs" -ge 1 ] || jobs=1
out="$root/build/fault-matrix"
build="$root/build/default"
scale=0.05
limit=300

usage() { sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2; exit 2; }
while [ $# -gt 0 ]; do
  case "$1" in
    --sequence) [ $# -ge 2 ] || usage; sequences+=("${2%.xml}"); shift 2 ;;
    --fault) [ $# -ge 2 ] || usage; kinds+=("$2"); shift 2 ;;
    --at) [ $# -ge 2 ] || usage; fractions="$2"; shift 2 ;;
    --jobs|-j) [ $# -ge 2 ] || usage; jobs="$2"; shift 2 ;;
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
[[ "$limit" =~ ^[1-9][0-9]*$ ]] || { echo "fault-matrix: --limit takes whole seconds" >&2; exit 2; }
[[ "$fractions" =~ ^0?\.[0-9]+(,0?\.[0-9]+)*$ ]] || { echo "fault-matrix: --at takes fractions such as 0.2,0.5" >&2; exit 2; }
host="$build/bin/quorin-host"
simulator="$build/bin/orv480-sim"
for p in "$host" "$simulator"; do
  [ -x "$p" ] || { echo "fault-matrix: $p is missing: build first (bash scripts/setup.sh default)" >&2; exit 2; }
done

# The simulator option each kind puts on the N-th command, or on every reading of test code N.
# Delays go far past the reply time-out and its floor, so that the outcome does not depend on how
# busy the machine is.
fault_args() {
  case "$1" in
    silence) echo "--fault silence@$2" ;;
    delay) echo "--fault delay=200000@$2" ;;
    error) echo "--fault error=40@$2" ;;
    garbage) echo "--fault garbage@$2" ;;
    noeol) echo "--fault noeol@$2" ;;
    endless) echo "--fault endless@$2" ;;
    reply) echo "--fault reply=1x.5 uA\r\n@$2" ;;
    drop) echo "--fault drop@$2" ;;
    # The stop comes while the run waits for the answer to that command, which the analyzer keeps
    # back: the same point of the walk on every run, however busy the machine is.
    signal) echo "--fault silence@$2" ;;
    nores) echo "--reading $2=!32" ;;
    overrange) echo "--reading $2=!21" ;;
    errreply) echo "--reading $2=!54" ;;
    garbled) echo "--reading $2=1x.5 uA" ;;
    unit) echo "--reading $2=12.5 Hz" ;;
  esac
}

# The test codes whose readings the simulator answers: the command that starts each test, as the
# simulator's log records it (tools/orvsim/SimEngine.cpp, testCodeOf).
test_codes() {
  sed -n 's/^<- //p' "$1" | awk '
    BEGIN {
      n = split("mins:3 apins:4 inse:5 insb:6 insd:7 earthl:8 encl:9 pat:10 aux:11 map:12 ppv:13 ppr:14 ppl:15 eqcurr:16 saf:17 diff:18 dirl:19 dmap:20 accl:21 spat:22 accv:23", p, " ")
      for (i = 1; i <= n; i++) { split(p[i], kv, ":"); plain[kv[1]] = kv[2] }
    }
    {
      w = tolower($0)
      if (w ~ /^mains=/) print 1
      else if (w ~ /^eres=/) print 2
      else if (w in plain) print plain[w]
    }' | sort -n -u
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

# The exit status each verdict of the run's last line goes with.
exit_of_verdict() {
  case "$1" in
    PASSED) echo 0 ;;
    FAILED*|STOPPED*|INCOMPLETE*|"NOT PERFORMED"*) echo 1 ;;
    "NOT JUDGED"*) echo 3 ;;
    "NOT APPLICABLE"*) echo 4 ;;
    *) echo none ;;
  esac
}

# One run: SEQUENCE KIND POINT (empty KIND: the clean run). Writes logs/SEQ/NAME.{out,sim,status}
# and documents/SEQ/NAME.xml; the status line is "EXIT<TAB>VERDICT<TAB>FINDING" (FINDING empty
# when the run is sound).
one_run() {
  local seq="$1" kind="$2" point="$3" name="clean"
  [ -z "$kind" ] || name="$kind@$point"
  local dir="$work/$seq/$name" logs="$out/logs/$seq" docs="$out/documents/$seq"
  mkdir -p "$dir" "$logs" "$docs"
  cp "sequences/$seq.xml" "$dir/sequence.xml"
  local simargs=(--link "$dir/orv480" --log "$dir/sim.log") option="" value=""
  if [ -n "$kind" ]; then
    read -r option value <<< "$(fault_args "$kind" "$point")"
    simargs+=("$option" "$value")
  fi
  "$simulator" "${simargs[@]}" > "$dir/sim.out" 2>&1 &
  local sim=$!
  for _ in $(seq 100); do [ -e "$dir/orv480" ] && break; sleep 0.1; done
  local status=0 started=$SECONDS stopped="" finding=""
  "$host" run "$dir/sequence.xml" --port "$dir/orv480" --answer auto --operator matrix \
    --save "$dir/saved.xml" > "$dir/run.out" 2>&1 &
  local run=$!
  while kill -0 "$run" 2>/dev/null; do
    if [ "$kind" = signal ] && [ -z "$stopped" ] \
      && [ "$(grep -c '^<- ' "$dir/sim.log" 2>/dev/null || true)" -ge "$point" ]; then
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

  local last verdict_of_report=""
  last="$(tail -n 1 "$dir/run.out" | tr -d '\r')"
  if [ "$status" = hung ]; then
    finding="HUNG: still running after $limit s"
  elif [ "$status" -ge 128 ]; then
    finding="CRASH: ended by signal $((status - 128))"
  elif grep -q -E 'AddressSanitizer|LeakSanitizer|runtime error:' "$dir/run.out"; then
    finding="CRASH: the sanitizer reported"
  elif [ "$status" != 2 ]; then
    # The one verdict of the run: the last line, the exit status and the report of the saved
    # document say the same.
    if [ "$(exit_of_verdict "$last")" = none ]; then
      finding="MISMATCH: exit $status, the last line is no verdict: '$last'"
    elif [ "$(exit_of_verdict "$last")" != "$status" ]; then
      finding="MISMATCH: exit $status with the last line '$last'"
    elif ! "$host" report "$dir/saved.xml" --html "$dir/report.html" > "$dir/report.out" 2>&1; then
      finding="MISMATCH: the saved document gives no report ($(tail -n 1 "$dir/report.out"))"
    else
      verdict_of_report="$(grep -o -E 'Overall verdict</td><td[^>]*>[^<]*' "$dir/report.html" | sed 's/.*>//' | head -n 1)"
      if [ "${last%%:*}" != "$verdict_of_report" ]; then
        finding="MISMATCH: the last line '$last', the report '$verdict_of_report'"
      fi
    fi
    # An exit 0 claims PASSED: every reading judged and passed, as many as the clean run took.
    if [ -z "$finding" ] && [ "$status" = 0 ]; then
      local readings clean_readings bad
      readings=$(grep -c '<Measurement ' "$dir/saved.xml" 2>/dev/null || true)
      clean_readings="$(cat "$work/$seq/readings" 2>/dev/null || echo 0)"
      bad="$(grep -o -E 'NOT JUDGED|NOT MEASURED|NOT PERFORMED|OVER RANGE|ANALYZER ERROR|FAIL|INCOMPLETE|STOPPED' "$dir/report.html" | sort -u | paste -sd, - || true)"
      if [ -n "$bad" ]; then
        finding="UNJUDGED: exit 0, the report says $bad"
      elif [ -n "$kind" ] && [ "${readings:-0}" -lt "$clean_readings" ]; then
        finding="UNJUDGED: exit 0 with ${readings:-0} readings of the clean run's $clean_readings"
      fi
    fi
  fi
  printf '%s\t%s\t%s\n' "$status" "${last:0:100}" "$finding" > "$logs/$name.status"
  local said="${option:-none} $value"
  [ "$kind" != signal ] || said="SIGTERM while the answer to command $point is kept back ($said)"
  { echo "fault: $said"; echo "exit: $status"; cat "$dir/run.out"; } > "$logs/$name.out"
  cp "$dir/sim.log" "$logs/$name.sim" 2>/dev/null || true
  if [ -f "$dir/saved.xml" ]; then blank_dates "$dir/saved.xml" > "$docs/$name.xml"; fi
  rm -rf "$dir"
}

throttle() { while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done; }

begun=$SECONDS
# The clean runs first: how many commands each sequence sends (where the faults go), which test
# codes it measures and how many readings it takes.
echo "fault matrix: ${#sequences[@]} sequence(s), kinds ${kinds[*]}, at $fractions of the walk, $jobs at a time, scale $scale"
for seq in "${sequences[@]}"; do
  mkdir -p "$work/$seq"
  (
    one_run "$seq" "" ""
    sent=$(grep -c '^<- ' "$out/logs/$seq/clean.sim" 2>/dev/null || true)
    echo "${sent:-0}" > "$work/$seq/commands"
    test_codes "$out/logs/$seq/clean.sim" > "$work/$seq/codes" 2>/dev/null || true
    grep -c '<Measurement ' "$out/documents/$seq/clean.xml" > "$work/$seq/readings" 2>/dev/null || echo 0 > "$work/$seq/readings"
  ) &
  throttle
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
  mapfile -t codes < "$work/$seq/codes"
  for kind in "${kinds[@]}"; do
    case " ${reading_kinds[*]} " in *" $kind "*) at=("${codes[@]}") ;; *) at=("${points[@]}") ;; esac
    for n in "${at[@]}"; do
      one_run "$seq" "$kind" "$n" &
      throttle
    done
  done
done
wait

# The summary: the runs per sequence by exit status, per kind by the run's verdict, the findings
# with the last lines of each.
summary="$out/summary.txt"
for seq in "${sequences[@]}"; do
  for s in "$out/logs/$seq"/*.status; do
    [ -f "$s" ] || continue
    name="$(basename "$s" .status)"
    printf '%s\t%s\t' "$seq" "${name%@*}"
    cat "$s"
  done
done > "$out/runs.tsv"
findings=$(awk -F'\t' '$5 != ""' "$out/runs.tsv" | wc -l)
{
  awk -F'\t' '
    function verdict(v) {
      sub(/:.*/, "", v)
      return v ~ /^(PASSED|FAILED|STOPPED|INCOMPLETE|NOT JUDGED|NOT APPLICABLE|NOT PERFORMED)$/ ? v : "other"
    }
    {
      runs[$1]++; total++
      code = ($3 ~ /^[0-4]$/) ? $3 : "other"
      byexit[$1, code]++
      kind = ($2 == "clean") ? "clean" : $2
      if (!(kind in kruns)) korder[++nk] = kind
      kruns[kind]++
      kv[kind, verdict($4)]++
      verdicts[verdict($4)] = 1
      if ($5 ~ /^UNJUDGED/) bad[$1]++
      if ($5 ~ /^MISMATCH/) mismatch[$1]++
      if ($5 ~ /^HUNG/) hung[$1]++
      if ($5 ~ /^CRASH/) crash[$1]++
      if (!($1 in seen)) { seen[$1] = 1; order[++ns] = $1 }
    }
    END {
      printf "%-34s %5s %5s %5s %5s %5s %5s %5s %9s %8s %5s %5s\n", "sequence (exit status)", "runs", "0", "1", "2", "3", "4", "other", "unjudged", "mismatch", "hung", "crash"
      for (i = 1; i <= ns; i++) {
        s = order[i]
        printf "%-34s %5d %5d %5d %5d %5d %5d %5d %9d %8d %5d %5d\n", s, runs[s], byexit[s, "0"], byexit[s, "1"], byexit[s, "2"], byexit[s, "3"], byexit[s, "4"], byexit[s, "other"], bad[s], mismatch[s], hung[s], crash[s]
        tb += bad[s]; tm += mismatch[s]; th += hung[s]; tc += crash[s]
      }
      print ""
      nv = 0
      for (v in verdicts) names[++nv] = v
      for (i = 2; i <= nv; i++) for (j = i; j > 1 && names[j] < names[j - 1]; j--) { t = names[j]; names[j] = names[j - 1]; names[j - 1] = t }
      printf "%-10s %5s", "kind", "runs"
      for (i = 1; i <= nv; i++) printf " | %s", names[i]
      print ""
      for (k = 1; k <= nk; k++) {
        kind = korder[k]
        printf "%-10s %5d", kind, kruns[kind]
        for (i = 1; i <= nv; i++) printf " | %*d", length(names[i]), kv[kind, names[i]]
        print ""
      }
      print ""
      printf "runs: %d; exit 0 without every reading judged: %d; verdicts that disagree: %d; never ended: %d; crashed: %d\n", total, tb, tm, th, tc
    }' "$out/runs.tsv"
  for s in "$out"/logs/*/*.status; do
    [ -f "$s" ] || continue
    IFS=$'\t' read -r code _ finding < "$s"
    [ -n "$finding" ] || continue
    seq="$(basename "$(dirname "$s")")"
    name="$(basename "$s" .status)"
    echo "FOUND $seq $name ($(sed -n 1p "$out/logs/$seq/$name.out")), exit $code: $finding"
    tail -n 3 "$out/logs/$seq/$name.out" | sed 's/^/    | /'
  done
  echo "time: $((SECONDS - begun)) s, $jobs at a time, scale $scale"
} > "$summary"
cat "$summary"
echo "documents: $out/documents (dates blanked; compare two trees with diff -r); logs: $out/logs"
[ "$findings" -eq 0 ]
