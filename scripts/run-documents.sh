#!/usr/bin/env bash
# Performs the shipped sequences, and variants of those with applied parts under other run
# options, against orv480-sim and keeps what each run leaves: the terminal's lines, the exit
# status, the saved document and its reprint as HTML, with the runs' dates, times and
# paths blanked. Two folders written by two builds compare with `diff -r`: a change that should
# not alter behaviour leaves them equal byte for byte. The prompts echoed on the terminal follow
# the clock: a power-on delay whose wait ends before its automatic answer prints no answer line,
# which a loaded machine now and then shows.
#
# Usage: scripts/run-documents.sh OUTDIR [BUILD_DIR]   (BUILD_DIR default build/default; a build of
# another checkout is given by its absolute path, the sequences are this checkout's)
# QUORIN_DOC_CASES=REGEX runs only the cases whose names match; QUORIN_DOC_JOBS=N runs N at once
# (default 4).
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:?usage: scripts/run-documents.sh OUTDIR [BUILD_DIR]}"
build="${2:-build/default}"
case "$build" in /*) ;; *) build="$PWD/$build" ;; esac
bin="$build/bin"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

export QUORIN_TIME_SCALE=0.02
export QUORIN_TIMEOUT_FLOOR_MS=2000
export QUORIN_REGISTRY="$work/registry.json"
export QUORIN_LANGUAGE=/dev/null
"$bin/quorin-host" register "$build/lib/QuorinORV480vti.so" "$build/lib/QuorinORV480.so" > /dev/null

# name|sequence|sed expression on the document (empty: as shipped)|simulator options
cases=()
for seq in sequences/*.xml; do cases+=("$(basename "$seq" .xml)|$seq||"); done
for seq in iec60601 iec62353-direct iec62353-alternative aami-es60601 vde751; do
  s="sequences/$seq.xml"
  cases+=("$seq-allleads|$s|s/PLConfiguration=\"0\"/PLConfiguration=\"1\"/g|")
  cases+=("$seq-bothways|$s|s/AppliedParts=\"0\"/AppliedParts=\"2\"/g|")
  cases+=("$seq-earthed|$s|s/AppliedParts=\"0\"/AppliedParts=\"1\"/g|")
  cases+=("$seq-allleads-bothways|$s|s/PLConfiguration=\"0\"/PLConfiguration=\"1\"/g;s/AppliedParts=\"0\"/AppliedParts=\"2\"/g|")
  cases+=("$seq-total|$s|s/TotalLeakage=\"False\"/TotalLeakage=\"True\"/g|")
  cases+=("$seq-total-bothways|$s|s/TotalLeakage=\"False\"/TotalLeakage=\"True\"/g;s/AppliedParts=\"0\"/AppliedParts=\"2\"/g|")
  cases+=("$seq-separately|$s|s/Sep=\"False\"/Sep=\"True\"/g|")
  cases+=("$seq-separately-optimized|$s|s/Sep=\"False\"/Sep=\"True\"/g;s/Opt=\"False\"/Opt=\"True\"/g|")
  cases+=("$seq-testvoltage|$s|s/TestVoltage=\"0\"/TestVoltage=\"1\"/g|")
done
cases+=("iec60601-fails|sequences/iec60601.xml||--reading '10=950 uA'")
cases+=("iec60601-allleads-fails|sequences/iec60601.xml|s/PLConfiguration=\"0\"/PLConfiguration=\"1\"/g|--reading '10=950 uA'")
cases+=("iec62353-direct-analyzer-error|sequences/iec62353-direct.xml||--fault error=12@dmap")
cases+=("iec62353-direct-analyzer-silent|sequences/iec62353-direct.xml||--fault silence@dmap")
cases+=("iec60601-allleads-analyzer-error|sequences/iec60601.xml|s/PLConfiguration=\"0\"/PLConfiguration=\"1\"/g|--fault silence@pat")

blank() {
  sed -E -e "s#$work/[^ \"<]*#PATH#g" \
    -e 's/[0-9]{4}-[0-9]{2}-[0-9]{2}([T ][0-9]{2}:[0-9]{2}(:[0-9]{2})?(\.[0-9]+)?)?([+-][0-9]{2}:?[0-9]{2}|Z)?/DATE/g' \
    -e 's/\b[0-9]{1,2}:[0-9]{2}(:[0-9]{2})?\b/TIME/g' \
    -e 's/[0-9]{1,2}\/[0-9]{1,2}\/[0-9]{2,4}/DATE/g' \
    -e 's/run-[0-9]{8}-[0-9]{6}/run-STAMP/g' \
    -e 's/(pid|process) [0-9]+/\1 N/g'
}

one() {
  local name="$1" seq="$2" edit="$3" simopts="$4"
  local dir="$work/$name"
  mkdir -p "$dir"
  if [ -n "$edit" ]; then sed -E "$edit" "$seq" > "$dir/doc.xml"; else cp "$seq" "$dir/doc.xml"; fi
  # The devices a document names are found beside it.
  [ -d sequences/devices ] && cp -r sequences/devices "$dir/devices"
  local args=()
  eval "args=($simopts)"
  "$bin/orv480-sim" --link "$dir/port" --quiet "${args[@]}" > "$dir/sim.out" 2>&1 &
  local sim=$!
  for _ in $(seq 100); do [ -e "$dir/port" ] && break; sleep 0.05; done
  local status=0
  "$bin/quorin-host" run "$dir/doc.xml" --port "$dir/port" --answer auto --operator tester \
    --save "$dir/saved.xml" > "$dir/terminal.txt" 2>&1 || status=$?
  kill "$sim" 2>/dev/null || true
  wait "$sim" 2>/dev/null || true
  echo "$status" > "$dir/status.txt"
  if [ -e "$dir/saved.xml" ]; then
    "$bin/quorin-host" report "$dir/saved.xml" --html "$dir/report.html" >> "$dir/terminal.txt" 2>&1 || echo "report: $?" >> "$dir/status.txt"
  fi
  mkdir -p "$out/$name"
  for f in terminal.txt status.txt saved.xml report.html; do
    [ -e "$dir/$f" ] && blank < "$dir/$f" > "$out/$name/$f"
  done
  echo "$name: $status"
}

jobs_max="${QUORIN_DOC_JOBS:-4}"
only="${QUORIN_DOC_CASES:-.}"
for c in "${cases[@]}"; do
  IFS='|' read -r name seq edit simopts <<< "$c"
  [[ "$name" =~ $only ]] || continue
  one "$name" "$seq" "$edit" "$simopts" &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do sleep 0.2; done
done
wait
