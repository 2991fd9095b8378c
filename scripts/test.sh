#!/usr/bin/env bash
# Sets up (installs, configures, builds) and runs every test.
# Usage: scripts/test.sh [PRESET]   (default preset: default; "asan" for the sanitizer build)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
bash scripts/setup.sh "$preset"
# One test per core, or two that mostly wait on the simulator (the presets' resource file holds the
# counts; see quorin_add_test).
ctest --preset "$preset" -j "$(( 2 * $(nproc) ))"
