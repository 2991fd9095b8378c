#!/usr/bin/env bash
# The main job: sets up (installs, configures, builds), registers both libraries with the host
# program and shows what it loaded; then starts the analyzer simulator and performs the shipped
# IEC 62353 sequence (protective earth, insulation, direct equipment and direct applied-part
# leakage of a patient monitor with a CF and two BF applied parts) against it in the test guide
# (Play pressed and every prompt answered by --answer auto), showing the result lines, the saved
# document and the PDF report.
# With arguments, runs that host-program command instead of the demonstration.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh default
bin="$PWD/build/default/bin"
lib="$PWD/build/default/lib"
export QUORIN_REGISTRY="${QUORIN_REGISTRY:-$PWD/build/default/registry.json}"
"$bin/quorin-host" register "$lib/QuorinORV480vti.so" "$lib/QuorinORV480.so"
if [ $# -gt 0 ]; then
  exec "$bin/quorin-host" "$@"
fi
"$bin/quorin-host" classes

echo
echo "== Analyzer simulator"
work="$(mktemp -d)"
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; rm -rf "$work"' EXIT
# Readings of a device in good order: direct equipment leakage within the class I limit of the
# monitor (and within class II's as well, for another sequence of QUORIN_SEQUENCE), direct
# applied-part leakage within the CF limit.
"$bin/orv480-sim" --link "$work/orv480" --log "$work/sim.log" > "$work/sim.out" 2>&1 &
sim=$!
for _ in $(seq 50); do [ -e "$work/orv480" ] && break; sleep 0.1; done
head -n 1 "$work/sim.out"
# The catalogue beside the plug-in; a build without one gets the small catalogue of the tests.
[ -e "$lib/QuorinORV480.mpc" ] || cp tests/data/testguide/catalogue.mpc "$lib/QuorinORV480.mpc"
out="$PWD/build/default/run"
mkdir -p "$out"
sequence="${QUORIN_SEQUENCE:-$PWD/sequences/iec62353-direct.xml}"
echo
echo "== quorin-host run $(basename "$sequence") --port $work/orv480 --answer auto"
status=0
"$bin/quorin-host" run "$sequence" --port "$work/orv480" --answer auto \
  --save "$out/result.xml" --report "$out/report.pdf" || status=$?
echo
echo "saved document: $out/result.xml"
echo "PDF report:     $out/report.pdf"
echo "analyzer log:   $out/sim.log"
cp "$work/sim.log" "$out/sim.log" 2>/dev/null || true
exit "$status"
