#!/usr/bin/env bash
# The layers below the plug-in include nothing above them: platform/ none of hostapi/, host/ or
# either library; hostapi/ none of host/ or either library; host/ compiles against the host's
# interfaces, so it includes no file of the plug-in library, and of the instrument library only its
# type library (the class ids of OrvTypeLib.h, the enums of OrvEnums.h, the default interfaces
# _C*.h), as any client of its published classes does.
# Usage: check-host-includes.sh [ROOT] (default: this repository).
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([./]*/)?'
typeLibrary='[<"]([./]*/)?quorinORV480vti/(OrvTypeLib|OrvEnums|_C[A-Za-z0-9]+)\.h[">]'
found=0
failed=0
# check FOLDER PATTERN [ALLOWED]: the includes under FOLDER that match PATTERN and not ALLOWED.
check() {
    local folder="$root/$1" pattern="$2" allowed="${3:-}" hits
    [ -d "$folder" ] || return 0
    found=$((found + $(find "$folder" -name '*.cpp' -o -name '*.h' | wc -l)))
    hits=$(grep -rnE "$include($pattern)" "$folder" --include='*.cpp' --include='*.h' || true)
    [ -n "$allowed" ] && hits=$(grep -vE "$allowed" <<<"$hits" || true)
    if [ -n "$hits" ]; then
        echo "$1/ includes a file of a layer above it:" >&2
        echo "$hits" >&2
        failed=1
    fi
}
check platform 'hostapi/|host/|quorinORV480/|quorinORV480vti/'
check hostapi 'host/|quorinORV480/|quorinORV480vti/'
check host 'quorinORV480/|quorinORV480vti/' "$typeLibrary"
if [ "$found" -eq 0 ]; then
    echo "no sources under $root/platform, $root/hostapi or $root/host" >&2
    exit 2
fi
[ "$failed" -eq 0 ] || exit 1
echo "platform/, hostapi/, host/: $found sources, none includes a layer above it"
