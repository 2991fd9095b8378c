#!/usr/bin/env bash
# The main job: sets up (installs, configures, builds), registers both libraries with the host
# program and shows what it loaded; then, as a demonstration, starts the analyzer simulator,
# detects it and measures one safety test through the instrument library.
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
"$bin/orv480-sim" --link "$work/orv480" --reading "10=12.5 uA" --log "$work/sim.log" > "$work/sim.out" 2>&1 &
sim=$!
for _ in $(seq 50); do [ -e "$work/orv480" ] && break; sleep 0.1; done
head -n 1 "$work/sim.out"
echo
echo "== quorin-host detect --port $work/orv480"
"$bin/quorin-host" detect --port "$work/orv480" || true
echo
echo "== quorin-host measure --port $work/orv480 --code 10 --power 3 --ap RA --yes   (patient leakage)"
"$bin/quorin-host" measure --port "$work/orv480" --code 10 --power 3 --ap RA --yes || true
