#!/usr/bin/env bash
# Writes the shipped sequence documents into sequences/ with `quorin-host new`, each for one
# device (sequences/devices/ holds the applied parts) and the tests of that device's protection
# class: a class I device has its protective earth, insulation mains to PE and class I leakage
# tests; a class II device (double insulated) its insulation to non-earthed parts and class II
# leakage tests. sequences/README.md says which device each document is for. Needs a build whose
# plug-in is registered (bash scripts/run.sh does both); QUORIN_HOST names another host program.
set -euo pipefail
cd "$(dirname "$0")/.."
host="${QUORIN_HOST:-$PWD/build/default/bin/quorin-host}"
export QUORIN_REGISTRY="${QUORIN_REGISTRY:-$PWD/build/default/registry.json}"
# A fixed hash seed: the documents come out with their attributes in the same order each time.
export QT_HASH_SEED=0
monitor=sequences/devices/patient-monitor.xml
aami=sequences/devices/patient-monitor-aami.xml
# Insulation of a class I device with applied parts: mains to PE, applied parts to PE, mains to
# applied parts; of a class II device: mains to applied parts, mains and applied parts to the
# non-earthed (accessible) parts.
insulation1=1000:1010,1020,1030
insulation2=1000:1030,1040,1050

new() { "$host" new "$@"; }
# Sets the measurement type (0 AC+DC, 1 AC, 2 DC) of the NTH (from 1) group TESTID of a document,
# as the group's dialog sets it (the command line has no option for it).
measType() {
    local file=$1 testId=$2 nth=$3 type=$4
    ID=$testId NTH=$nth TYPE=$type perl -0777 -i -pe '
        my $n = 0;
        s{(<TestElement [^>]*TestID="$ENV{ID}"[^>]*>.*?<Run [^>]*MeasType=")(\d)(")}{$1 . (++$n == $ENV{NTH} ? $ENV{TYPE} : $2) . $3}gse;
        die "no group $ENV{ID} #$ENV{NTH}\n" if $n < $ENV{NTH};' "$file"
}
# The patient monitor, class I.
new sequences/iec62353-direct.xml --test 100 --test 400 --test "$insulation1" --test 1800:1810,1820 --test 1900 \
    --standard "IEC 62353:2014" --modules "$monitor"
new sequences/iec62353-alternative.xml --test 100 --test 400 --test "$insulation1" --test 1600:1610 --test 900 \
    --standard "IEC 62353:2014" --modules "$monitor"
new sequences/iec62353-differential.xml --test 100 --test 400 --test "$insulation1" --test 1700 --test 1900 \
    --standard "IEC 62353:2014" --modules "$monitor"
# IEC 60601-1 gives patient leakage and patient auxiliary current of type B and BF a d.c. figure
# ten times below the a.c. one: each family is measured twice, in AC mode for the a.c. figure and
# in DC mode for the d.c. figure, so that each criterion is judged by a reading of its own.
new sequences/iec60601.xml --test 100 --test 200 --test 400 --test 500 --test 1100 --test 1200 --test 1300 --test 1300 \
    --test 1400 --test 1500 --test 1500 --standard "IEC 60601-1:2005" --modules "$monitor"
for family in 1300 1500; do
    measType sequences/iec60601.xml $family 1 1
    measType sequences/iec60601.xml $family 2 2
done
new sequences/aami-es60601.xml --test 100 --test 400 --test 1100 --test 1200 --test 1300 --test 1400 \
    --standard "AAMI ES60601-1:2005" --modules "$aami"
new sequences/asnzs3551.xml --test 100 --test 400 --test 1000:1010 --test 1700 --test 1200 \
    --standard "AS/NZS 3551:2012" --modules "$monitor"
new sequences/vde751.xml --test 100 --test 400 --test "$insulation1" --test 1600:1610 --test 1700 --test 1800:1810,1820 \
    --test 900 --test 1900 --standard "VDE 751.1" --modules "$monitor"
# The same monitor built to class II (double insulated, the same applied parts).
new sequences/iec62353-direct-class2.xml --test 100 --test "$insulation2" --test 1800:1830,1840 --test 1900 \
    --standard "IEC 62353:2014" --modules "$monitor"
new sequences/iec62353-alternative-class2.xml --test 100 --test "$insulation2" --test 1600:1620 --test 900 \
    --standard "IEC 62353:2014" --modules "$monitor"
new sequences/vde751-class2.xml --test 100 --test "$insulation2" --test 1600:1620 --test 1800:1830,1840 --test 900 \
    --test 1900 --standard "VDE 751.1" --modules "$monitor"
# A laboratory device, class I, without applied parts.
new sequences/iec61010.xml --test 100 --test 400 --test 1000:1010 --test 2000 --test 300 \
    --standard "IEC 61010-1:2010"
# A mains-powered device without applied parts, class I and class II.
new sequences/iec62353-single-tests.xml --test 100 --test 400 --test 1000:1010 --test 1700 --test 1800:1810,1820 \
    --standard "IEC 62353:2014"
new sequences/iec62353-single-tests-class2.xml --test 100 --test 1000:1040 --test 1800:1830,1840 \
    --standard "IEC 62353:2014"
new sequences/iec60601-single-tests.xml --test 100 --test 400 --test 1100:1110,1130 --test 1200:1210,1250 \
    --standard "IEC 60601-1:2005"
