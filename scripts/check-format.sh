#!/usr/bin/env bash
# Checks every C++ source of the tree against .clang-format (clang-format 14); lists the files
# that differ. The check scripts' fixtures are left as written: their line numbers are the test.
# Usage: scripts/check-format.sh [ROOT]   (exit status 1 when a file differs, 2 without clang-format)
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
formatter="$(command -v clang-format-14 || command -v clang-format || true)"
[ -n "$formatter" ] || { echo "clang-format 14 is not installed (scripts/setup.sh installs it)" >&2; exit 2; }
mapfile -t files < <(find platform hostapi host quorinORV480vti quorinORV480 tools bench tests -type f \( -name '*.cpp' -o -name '*.h' \) \
  -not -path 'tests/skipsites/fixture/*' -not -path 'tests/data/unnamed-namespaces/*' -not -path 'tests/host/includecheck/*' | sort)
# clang-format names each file that differs in its warnings; several files per call, calls in parallel.
report="$(printf '%s\0' "${files[@]}" | xargs -0 -n 25 -P "$(nproc)" "$formatter" --dry-run 2>&1 | grep -o '^[^:]*:[0-9]*:[0-9]*: warning' | cut -d: -f1 | sort -u || true)"
if [ -n "$report" ]; then
  echo "$report" | sed "s|\$|: not formatted (run: $formatter -i FILE)|"
  echo "$(echo "$report" | wc -l) file(s) differ from .clang-format"
  exit 1
fi
echo "${#files[@]} files formatted"
