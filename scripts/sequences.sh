#!/usr/bin/env bash
# Writes the shipped per-standard sequence documents into sequences/ with `quorin-host new`, each
# with the applied parts of a typical device (sequences/devices/). Needs a build whose plug-in is
# registered (bash scripts/run.sh does both); QUORIN_HOST names another host program.
set -euo pipefail
cd "$(dirname "$0")/.."
host="${QUORIN_HOST:-$PWD/build/default/bin/quorin-host}"
export QUORIN_REGISTRY="${QUORIN_REGISTRY:-$PWD/build/default/registry.json}"
monitor=sequences/devices/patient-monitor.xml
aami=sequences/devices/patient-monitor-aami.xml
insulation=1000:1010,1020,1030

new() { "$host" new "$@"; }
new sequences/iec62353-direct.xml --test 100 --test 400 --test "$insulation" --test 1800 --test 1900 \
    --standard "IEC 62353:2014" --modules "$monitor"
new sequences/iec62353-alternative.xml --test 100 --test 400 --test "$insulation" --test 1600 --test 900 \
    --standard "IEC 62353:2014" --modules "$monitor"
new sequences/iec62353-differential.xml --test 100 --test 400 --test "$insulation" --test 1700 --test 1900 \
    --standard "IEC 62353:2014" --modules "$monitor"
new sequences/iec60601.xml --test 100 --test 200 --test 400 --test 500 --test 1100 --test 1200 --test 1300 --test 1400 \
    --test 1500 --standard "IEC 60601-1:2005" --modules "$monitor"
new sequences/aami-es60601.xml --test 100 --test 400 --test 1100 --test 1200 --test 1300 --test 1400 \
    --standard "AAMI ES60601-1:2005" --modules "$aami"
new sequences/asnzs3551.xml --test 100 --test 400 --test 1000:1010 --test 1700 --test 1200 \
    --standard "AS/NZS 3551:2012" --modules "$monitor"
new sequences/iec61010.xml --test 100 --test 400 --test 1000:1010 --test 2000 --test 300 \
    --standard "IEC 61010-1:2010"
new sequences/vde751.xml --test 100 --test 400 --test "$insulation" --test 1600 --test 1700 --test 1800 --test 900 \
    --test 1900 --standard "VDE 751.1" --modules "$monitor"
