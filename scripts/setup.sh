#!/usr/bin/env bash
# Installs what the build needs (Debian packages) when it is missing, then configures and builds.
# Usage: scripts/setup.sh [PRESET]   (default preset: default)
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"

packages=(g++ cmake ninja-build libgtest-dev qt6-base-dev qt6-serialport-dev fonts-dejavu-core ccache poppler-utils clang-format-14)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

export CCACHE_BASEDIR="$PWD"
jobs="$(nproc)"
# Warnings are errors in CI (CI=true, as CI services set it, or QUORIN_WERROR=ON); a local build
# only warns. Passed every time, so that a cached value does not outlive the setting.
werror=OFF
if [ "${CI:-}" = "true" ] || [ "${QUORIN_WERROR:-}" = "ON" ]; then werror=ON; fi
cmake --preset "$preset" -DQUORIN_WERROR="$werror" >/dev/null
cmake --build --preset "$preset" -j "$jobs"
