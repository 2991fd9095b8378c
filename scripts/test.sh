#!/usr/bin/env bash
# Sets up (installs, configures, builds) and runs every test.
# Usage: scripts/test.sh [PRESET]   (default preset: default; "asan" for the sanitizer build)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
bash scripts/setup.sh "$preset"
# One shard of a test program per core, or two of a program that mostly waits on the simulator
# (the presets' resource file holds the counts; see quorin_add_test).
ctest --preset "$preset" -j "$(( 2 * $(nproc) ))"
