#!/usr/bin/env bash
# cmake --install into a folder of its own, then the installed programs alone: quorin-host
# --version and catalogue, and a short run against the installed simulator, each loading only
# the installed libraries (no registration, no library of the build tree).
#   check-install.sh CMAKE BUILD_DIR SOURCE_DIR
set -euo pipefail
cmake="$1" build="$2" source="$3"
work="$(mktemp -d)"
sim=""
cleanup() {
  if [ -n "$sim" ]; then kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix="$work/prefix"
"$cmake" --install "$build" --prefix "$prefix" > "$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }

for f in bin/quorin-host bin/orv480-sim lib/QuorinORV480.so lib/QuorinORV480vti.so lib/libquorinhost.so lib/libquorinplatform.so \
  lib/QuorinORV480.mpc share/quorin-orv480/sequences/README.md share/quorin-orv480/sequences/devices/patient-monitor.xml; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
for s in "$source"/sequences/*.xml; do
  cmp -s "$s" "$prefix/share/quorin-orv480/sequences/$(basename "$s")" || fail "sequence $(basename "$s") is not installed as shipped"
done

# Nothing of the build tree may serve: an empty registry, and the build folder out of every path.
export QUORIN_REGISTRY="$work/registry.json"
export QUORIN_TIME_SCALE=0.02 QUORIN_TIMEOUT_FLOOR_MS=2000 QT_QPA_PLATFORM=offscreen
unset LD_LIBRARY_PATH
host="$prefix/bin/quorin-host"

# Every library of ours that a command loads comes from the prefix (the dynamic loader's own list).
only_installed() {
  local what="$1" log="$2" loaded
  loaded=$(grep -o -E 'calling init: [^ ]*(quorin|Quorin)[^ ]*' "$log" | sed 's/calling init: //' | sort -u)
  [ -n "$loaded" ] || fail "$what: no library of ours was loaded"
  while read -r lib; do
    case "$(realpath "$lib")" in "$(realpath "$prefix")"/lib/*) ;; *) fail "$what loaded $lib from outside the prefix" ;; esac
  done <<< "$loaded"
  for lib in QuorinORV480.so QuorinORV480vti.so; do
    grep -q "/$lib\$" <<< "$loaded" || fail "$what did not load $lib"
  done
}

LD_DEBUG=files "$host" --version > "$work/version.out" 2> "$work/version.err" || { cat "$work/version.err"; fail "--version failed"; }
version="$(cat "$work/version.out")"
[[ "$version" =~ ^quorin-host\ [0-9]+\.[0-9]+\.[0-9]+,\ ORV480\ .*\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$version'"
only_installed "--version" "$work/version.err"

LD_DEBUG=files "$host" catalogue > "$work/catalogue.out" 2> "$work/catalogue.err" || { cat "$work/catalogue.err"; fail "catalogue failed"; }
grep -q "400" "$work/catalogue.out" || fail "the catalogue lists no test 400"
only_installed "catalogue" "$work/catalogue.err"

"$prefix/bin/orv480-sim" --link "$work/orv480" --quiet > "$work/sim.out" 2>&1 &
sim=$!
for _ in $(seq 100); do [ -e "$work/orv480" ] && break; sleep 0.1; done
[ -e "$work/orv480" ] || { cat "$work/sim.out"; fail "the installed simulator did not start"; }
status=0
LD_DEBUG=files "$host" run "$prefix/share/quorin-orv480/sequences/iec62353-single-tests.xml" --port "$work/orv480" --answer auto \
  --save "$work/saved.xml" --report "$work/report.pdf" > "$work/run.out" 2> "$work/run.err" || status=$?
only_installed "run" "$work/run.err"
# The run ends with a verdict whatever the simulator's readings are; 2 would be a refusal.
case "$status" in 0|1|3) ;; *) cat "$work/run.out"; grep -v '^ *[0-9]*:' "$work/run.err" >&2 || true; fail "run exited $status" ;; esac
grep -q -E '^(PASSED|FAILED|NOT JUDGED|INCOMPLETE)' <(tail -n 1 "$work/run.out") || fail "run printed no verdict last: $(tail -n 1 "$work/run.out")"
grep -q '<Measurement ' "$work/saved.xml" || fail "the saved document holds no reading"
[ -s "$work/report.pdf" ] || fail "no report was written"
grep -q -F "$version" "$work/saved.xml" || fail "the saved document does not name the software '$version'"
echo "installed into $prefix: --version, catalogue and a run use the installed libraries ($version)"
