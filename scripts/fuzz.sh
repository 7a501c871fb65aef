#!/bin/sh
# Builds the libFuzzer harnesses with clang (ASan + UBSan, float-to-int
# overflow included), then runs every harness for SECONDS seconds, JOBS at a
# time, and prints executions and findings per harness.
#   scripts/fuzz.sh [SECONDS] [JOBS] [TARGETS...]
# Findings are kept in build/fuzz/findings/<target>/; copy each into
# tests/fuzz/regressions/<target>/ with the fix that mends it.
set -eu
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
JOBS=${2:-4}
shift 2 2>/dev/null || shift $# 2>/dev/null || true
TARGETS=${*:-"scene prefab script address model clip sound profile replay"}

CLANG_VERSION=14
if ! command -v clang++-$CLANG_VERSION >/dev/null 2>&1 ||
   ! ls /usr/lib/llvm-$CLANG_VERSION/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    echo "installing clang $CLANG_VERSION and its sanitizer and fuzzer runtimes"
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
    $SUDO apt-get install -y --no-install-recommends clang-$CLANG_VERSION libclang-rt-$CLANG_VERSION-dev
fi

BUILD=build/fuzz
cmake -S . -B $BUILD -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang-$CLANG_VERSION \
    -DCMAKE_CXX_COMPILER=clang++-$CLANG_VERSION -DDUSTLINE_FUZZ=ON -DDUSTLINE_TESTS=OFF >/dev/null
set --
for t in $TARGETS; do set -- "$@" fuzz_$t; done
cmake --build $BUILD -j "$JOBS" --target "$@"

# Seeds: the game's own files of each kind, the scenarios and the fixtures.
seed() { # target, files...
    t=$1; shift
    mkdir -p $BUILD/seeds/$t
    for f in "$@"; do [ -f "$f" ] && cp "$f" $BUILD/seeds/$t/ 2>/dev/null || true; done
}
seed scene assets/scenes/*.json tests/player/fixtures/*.json
seed prefab assets/prefabs/*.json
seed script tests/scenarios/*.json
seed model assets/models/*.json
seed clip assets/clips/*/*.json
seed sound assets/sounds/*.json
mkdir -p $BUILD/seeds/address
i=0
for a in 'profile.cash
5' 'shared.endlessmodeGraphics.gameMode
"Pause"' 'time.timeScale
0.5' '@endlessmodeGraphics:endlessmodeGraphics.restartFtn' '#Player.position
[1, 2, 3]' 'scene.name' 'Player.position.z
1e19'; do
    i=$((i + 1)); printf '%s' "$a" > $BUILD/seeds/address/seed$i
done
mkdir -p $BUILD/seeds/profile
# A real profile, so mutations start from a valid database.
rm -rf $BUILD/seed-profile
./build/dev/dustline profile dump --profile-dir $BUILD/seed-profile >/dev/null 2>&1 || true
if [ ! -f $BUILD/seed-profile/profile.db ] && [ -x build/dev/dustline ]; then
    mkdir -p $BUILD/seed-profile
    ./build/dev/dustline --headless --level 1 --max-seconds 1 --profile-dir $BUILD/seed-profile >/dev/null 2>&1 || true
fi
[ -f $BUILD/seed-profile/profile.db ] && cp $BUILD/seed-profile/profile.db $BUILD/seeds/profile/valid.db
head -c 4096 /dev/urandom > $BUILD/seeds/profile/random.db
# A real recording; the checksum keeps most mutations out, the reader must still refuse them whole.
mkdir -p $BUILD/seeds/replay
[ -x build/dev/dustline ] && ./build/dev/dustline --headless --level 1 --max-seconds 2 --profile-dir $BUILD/seed-profile \
    --record $BUILD/seeds/replay/short.dlreplay >/dev/null 2>&1 || true

run_one() {
    t=$1
    mkdir -p $BUILD/corpus/$t $BUILD/findings/$t
    before=$(ls $BUILD/findings/$t | wc -l)
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    $BUILD/fuzz_$t $BUILD/corpus/$t $BUILD/seeds/$t -dict=fuzz/dustline.dict \
        -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=4096 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix=$BUILD/findings/$t/ >$BUILD/$t.log 2>&1 || true
    execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' $BUILD/$t.log | tail -1 | grep -o '[0-9]*$' || echo 0)
    after=$(ls $BUILD/findings/$t | wc -l)
    echo "$t: ${execs:-0} executions, $((after - before)) findings"
}

for t in $TARGETS; do
    while [ "$(jobs -p | wc -l)" -ge "$JOBS" ]; do sleep 1; done
    run_one "$t" >$BUILD/$t.result &
done
wait
total=0
found=0
for t in $TARGETS; do
    cat $BUILD/$t.result
    e=$(grep -o '[0-9]* executions' $BUILD/$t.result | grep -o '[0-9]*')
    f=$(grep -o '[0-9]* findings' $BUILD/$t.result | grep -o '[0-9]*')
    total=$((total + ${e:-0}))
    found=$((found + ${f:-0}))
done
echo "all: $total executions, $found findings"
[ "$found" -eq 0 ]
