#!/usr/bin/env bash
# Lists every com::skip / com::valueOr call that swallows errors without a word: each call must
# either pass a site label (a string literal first, so the trace names it) or sit under a comment
# line that says why silence is right there (a comment may head a run of such calls, one a line).
# A skip helper of a source's own (a function named skip or valueOr outside platform/ComError.h)
# is named too: it would swallow errors past the check.
# Usage: scripts/check-skip-sites.sh ROOT FOLDER...   (exit status 1 when a call has neither)
set -euo pipefail
root="$1"
shift
cd "$root"
files=()
while IFS= read -r -d '' f; do files+=("$f"); done < <(find "$@" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
[ ${#files[@]} -gt 0 ] || { echo "no sources under: $*" >&2; exit 2; }
awk '
function report(line) { printf "%s:%d: %s\n", FILENAME, line, "com::skip/valueOr without a site label or a comment line above"; bad++ }
FILENAME != "platform/ComError.h" && $0 !~ /^[ \t]*return[ \t]/ && $0 ~ /^[ \t]*(template[ \t]*<[^>]*>[ \t]*)?[A-Za-z_:<>]+[ \t]+(skip|valueOr)[ \t]*\(/ {
    printf "%s:%d: %s\n", FILENAME, FNR, "a skip helper of its own: swallow errors through com::skip or com::valueOr"; bad++
}
FNR == 1 { prev = ""; pending = 0; prevExplained = 0 }
{
    text = $0
    # A call whose arguments start on the next line: that line must open with the label.
    if (pending) {
        if (text !~ /^[ \t]*"/) report(pendingLine)
        pending = 0
    }
    explained = prev ~ /^[ \t]*\/\// || prevExplained
    prevExplained = 0
    rest = text
    while (match(rest, /com::(skip|valueOr)(<[^>(]*>)?\(/)) {
        rest = substr(rest, RSTART + RLENGTH)
        if (rest ~ /^[ \t]*"/) continue
        if (explained) { prevExplained = 1; continue }
        if (rest ~ /^[ \t]*$/) { pending = 1; pendingLine = FNR; continue }
        report(FNR)
    }
    prev = text
}
END {
    if (bad) { printf "%d call(s) swallow errors silently: add a site label, or a comment saying why silence is right\n", bad; exit 1 }
}' "${files[@]}"
