#!/usr/bin/env bash
# The layers below the plug-in include nothing above them: platform/ none of hostapi/, host/ or
# either library; hostapi/ none of host/ or either library; host/ compiles against the host's
# interfaces alone, so it includes no file of the plug-in library or of the instrument library, and
# links neither of them: the host program loads both at run time, by what is registered.
# Usage: check-host-includes.sh [ROOT [BINARY...]] (default: this repository). Each BINARY (the
# host's program and library) must not need either library when it starts.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
shift || true
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([./]*/)?'
found=0
failed=0
# check FOLDER PATTERN: the includes under FOLDER that match PATTERN.
check() {
    local folder="$root/$1" pattern="$2" hits
    [ -d "$folder" ] || return 0
    found=$((found + $(find "$folder" -name '*.cpp' -o -name '*.h' | wc -l)))
    hits=$(grep -rnE "$include($pattern)" "$folder" --include='*.cpp' --include='*.h' | sort || true)
    if [ -n "$hits" ]; then
        echo "$1/ includes a file of a layer above it:" >&2
        echo "$hits" >&2
        failed=1
    fi
}
check platform 'hostapi/|host/|quorinORV480/|quorinORV480vti/'
check hostapi 'host/|quorinORV480/|quorinORV480vti/'
check host 'quorinORV480/|quorinORV480vti/'
if [ "$found" -eq 0 ]; then
    echo "no sources under $root/platform, $root/hostapi or $root/host" >&2
    exit 2
fi
# The host's targets link neither library.
if [ -d "$root/host" ]; then
    links=$(grep -rnE 'QuorinORV480(vti)?\b' "$root/host" --include='CMakeLists.txt' --include='*.cmake' | sort || true)
    if [ -n "$links" ]; then
        echo "host/ names the plug-in or the instrument library in its build:" >&2
        echo "$links" >&2
        failed=1
    fi
fi
for binary in "$@"; do
    needed=$(readelf -d "$binary" | grep -E 'NEEDED.*QuorinORV480' || true)
    if [ -n "$needed" ]; then
        echo "$binary links the plug-in or the instrument library:" >&2
        echo "$needed" >&2
        failed=1
    fi
done
[ "$failed" -eq 0 ] || exit 1
echo "platform/, hostapi/, host/: $found sources, none includes a layer above it; $# binaries link neither library"
