#!/usr/bin/env bash
# Times the memory managers proposed for the engine, each beside the engine's
# present one, with bench-trial on raw Xerces-C (median of RUNS runs, default 5).
# Wall time on a shared machine moves by a few percent from run to run;
# bench/profile.sh with TRIALS=1 gives the same comparison in instructions.
#
# usage: bench/trials.sh [SIZE_MB]     (default 141; about 6 minutes at 141 MB)
#
# Rows, on the documents "full" (IDs and key) and "plain" (neither):
#   none            raw Xerces with the library's memory manager (the yardstick B)
#   memory-engine   the engine's PooledMemory
#   memory-malloc   BoundedMalloc: the same bound, straight to malloc
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build/bench
DATA=$BUILD/data
RUNS=${RUNS:-5}
SIZE=${1:-141}
TRIAL=$BUILD/bench/bench-trial

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DOSTREL_BUILD_UI=OFF -DOSTREL_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target bench-trial >/dev/null

stamp=$(sha1sum "$ROOT/bench/gen_orders.py" | cut -c1-8)
RESULTS=$BUILD/results/trials-$SIZE-$(date -u +%Y%m%dT%H%M%S)
mkdir -p "$RESULTS" "$DATA"
echo "$(date -u '+%Y-%m-%d %H:%M:%S UTC'), load:$(uptime | sed 's/.*load average://')"

trial() {
    local name=$1
    shift
    local xml=$DATA/orders-$SIZE-$name-$stamp.xml
    [[ -s $xml ]] || python3 "$ROOT/bench/gen_orders.py" "$SIZE" "$@" --output "$xml" >&2
    local xsd=${xml%.xml}.xsd
    hyperfine -N --warmup 1 --runs "$RUNS" --style basic --export-json "$RESULTS/$name.json" \
        -n none "$TRIAL $xml $xsd" \
        -n memory-engine "$TRIAL --memory engine $xml $xsd" \
        -n memory-malloc "$TRIAL --memory malloc $xml $xsd" >"$RESULTS/$name.hyperfine"
    echo
    echo "$name ($(stat -c %s "$xml") bytes):"
    python3 - "$RESULTS/$name.json" <<'PY'
import json, statistics, sys
runs = json.load(open(sys.argv[1]))["results"]
base = statistics.median(runs[0]["times"])
print(f"  {'variant':14} {'median s':>9} {'min s':>7} {'max s':>7} {'vs none':>8}")
for r in runs:
    median = statistics.median(r["times"])
    print(f"  {r['command']:14} {median:9.3f} {min(r['times']):7.3f} {max(r['times']):7.3f} {median / base:8.3f}")
PY
}

trial full --ids --key
trial plain --no-ids --no-key
echo
echo "$(date -u '+%Y-%m-%d %H:%M:%S UTC'), load:$(uptime | sed 's/.*load average://')"
echo "Raw results: $RESULTS"
