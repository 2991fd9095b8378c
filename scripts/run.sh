#!/usr/bin/env bash
# Sets up (installs, configures, builds), registers both libraries and starts the host program,
# which shows what it loaded. Extra arguments go to the host program as a command.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh default
bin=build/default/bin
lib=build/default/lib
export QUORIN_REGISTRY="${QUORIN_REGISTRY:-$PWD/build/default/registry.json}"
"$bin/quorin-host" register "$lib/QuorinORV480vti.so" "$lib/QuorinORV480.so"
if [ $# -gt 0 ]; then
  exec "$bin/quorin-host" "$@"
fi
"$bin/quorin-host" classes
