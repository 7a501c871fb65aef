#!/bin/sh
# Runs RACES autopilot races under the sanitizer build (build/asan), JOBS at a
# time: every level with both bikes, each seed twice from the same fresh
# profile. Prints the races run, the sanitizer reports and the pairs whose
# two reports differ (the game must be deterministic for a seed).
#   scripts/soak.sh [RACES] [JOBS]
set -eu
cd "$(dirname "$0")/.."
BIN=build/asan/dustline
OUT=build/soak

# One race: level, bike, seed, copy (a or b).
race() {
    level=$1 bike=$2 seed=$3 copy=$4
    name=l$level-$bike-s$seed-$copy
    rc=0
    ASAN_OPTIONS=detect_leaks=1:halt_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=0 \
        $BIN --headless --autopilot --level "$level" --bike "$bike" --seed "$seed" --max-seconds 900 \
        --profile-dir $OUT/$name.profile --report $OUT/$name.json >/dev/null 2>$OUT/$name.err || rc=$?
    echo $rc >$OUT/$name.rc
    rm -rf $OUT/$name.profile
}
if [ "${1:-}" = "--race" ]; then
    shift
    race "$@"
    exit 0
fi

RACES=${1:-64}
JOBS=${2:-4}
[ -x $BIN ] || { echo "no $BIN; run make soak (it builds it)"; exit 2; }
rm -rf $OUT
mkdir -p $OUT
pairs=$(( (RACES + 1) / 2 ))
i=0
: >$OUT/list
while [ $i -lt $pairs ]; do
    level=$(( i % 16 + 1 ))
    bike=heavy; [ $(( (i / 16) % 2 )) -eq 1 ] && bike=cruiser
    seed=$(( i / 32 + 1 ))
    echo "$level $bike $seed a" >>$OUT/list
    echo "$level $bike $seed b" >>$OUT/list
    i=$((i + 1))
done
xargs -P "$JOBS" -L 1 "$0" --race <$OUT/list

races=0 reports=0 mismatches=0 failed=0
for rc in $OUT/*.rc; do
    races=$((races + 1))
    [ "$(cat "$rc")" -eq 0 ] || failed=$((failed + 1))
done
for err in $OUT/*.err; do
    n=$(grep -c -E 'ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:' "$err" || true)
    if [ "$n" -gt 0 ]; then
        reports=$((reports + n))
        echo "sanitizer: $err"
    fi
done
for a in $OUT/*-a.json; do
    b=${a%-a.json}-b.json
    # Everything but the wall clock must match.
    if ! python3 - "$a" "$b" <<'PY'
import json, sys
def load(p):
    d = json.load(open(p))
    d.pop("wallSeconds", None)
    return d
sys.exit(0 if load(sys.argv[1]) == load(sys.argv[2]) else 1)
PY
    then
        mismatches=$((mismatches + 1))
        echo "mismatch: $a $b"
    fi
done
echo "soak: $races races, $failed exited non-zero, $reports sanitizer reports, $mismatches mismatches"
[ "$reports" -eq 0 ] && [ "$mismatches" -eq 0 ] && [ "$failed" -eq 0 ]
