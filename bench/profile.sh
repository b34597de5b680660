#!/usr/bin/env bash
# Where the engine spends instructions beyond raw Xerces-C: callgrind runs of
# A (bench-engine) and B (bench-xerces) on the same document, split by
# bench/profile_split.py. Instruction counts do not depend on the machine's
# load, so this may run while other work does.
#
# usage: bench/profile.sh [SIZE_MB] [VARIANT]
#   SIZE_MB   size of the document (default 20)
#   VARIANT   full (IDs and key, the default), full-errors or plain
# ARENA=1 adds a run of B with the pooled memory manager (--arena), split
# against plain B. Takes a few minutes per run at 20 MB.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build/bench
PROGRAMS=$BUILD/bench
SIZE=${1:-20}
VARIANT=${2:-full}

case $VARIANT in
    full) FLAGS=(--ids --key) ;;
    full-errors) FLAGS=(--ids --key --errors) ;;
    plain) FLAGS=(--no-ids --no-key) ;;
    *) echo "unknown variant '$VARIANT': full, full-errors or plain" >&2; exit 2 ;;
esac

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTREL_BUILD_BENCH=ON \
    -DOSTREL_BUILD_UI=OFF -DOSTREL_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target bench-engine bench-xerces >/dev/null

STAMP=$(sha1sum "$ROOT/bench/gen_orders.py" | cut -c1-8)
XML=$BUILD/data/orders-$SIZE-$VARIANT-$STAMP.xml
XSD=${XML%.xml}.xsd
[[ -s $XML && -s $XSD ]] || python3 "$ROOT/bench/gen_orders.py" "$SIZE" "${FLAGS[@]}" --output "$XML"

OUT=$BUILD/profile/$SIZE-$VARIANT
mkdir -p "$OUT"
profile() {
    local name=$1
    shift
    valgrind --tool=callgrind --callgrind-out-file="$OUT/$name.callgrind" "$@" >"$OUT/$name.log" 2>&1
    tail -n 1 "$OUT/$name.log"
    grep -v '^==' "$OUT/$name.log" || true
}

echo "document: $XML"
profile A "$PROGRAMS/bench-engine" "$XML" "$XSD"
profile B "$PROGRAMS/bench-xerces" "$XML" "$XSD"
python3 "$ROOT/bench/profile_split.py" "$OUT/A.callgrind" "$OUT/B.callgrind" 25 | tee "$OUT/split.txt"
if [[ ${ARENA:-0} == 1 ]]; then
    profile B-arena "$PROGRAMS/bench-xerces" --arena "$XML" "$XSD"
    echo
    echo "== B with the pooled memory manager (as A) against B"
    python3 "$ROOT/bench/profile_split.py" "$OUT/B-arena.callgrind" "$OUT/B.callgrind" 12 | tee "$OUT/arena.txt"
fi
echo "profiles: $OUT"
