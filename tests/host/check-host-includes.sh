#!/usr/bin/env bash
# The host compiles against the host's interfaces (hostapi/) and platform/: no source under host/
# includes a file of the plug-in library, and of the instrument library only its type library (the
# class ids of OrvTypeLib.h, the enums of OrvEnums.h, the default interfaces _C*.h), as any client of
# its published classes does. Usage: check-host-includes.sh [ROOT] (default: this repository).
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
if [ ! -d "$root/host" ]; then
    echo "no host/ folder under $root" >&2
    exit 2
fi
sources=$(find "$root/host" -name '*.cpp' -o -name '*.h' | wc -l)
if [ "$sources" -eq 0 ]; then
    echo "no sources under $root/host" >&2
    exit 2
fi
upward=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([./]*/)?quorinORV480(vti)?/' "$root/host" \
    --include='*.cpp' --include='*.h' |
    grep -vE '[<"]([./]*/)?quorinORV480vti/(OrvTypeLib|OrvEnums|_C[A-Za-z0-9]+)\.h[">]' || true)
if [ -n "$upward" ]; then
    echo "host/ includes the plug-in's own files (use an interface of hostapi/):" >&2
    echo "$upward" >&2
    exit 1
fi
echo "host/: $sources sources, none includes the plug-in or the instrument library beyond its type library"
