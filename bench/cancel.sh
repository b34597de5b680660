#!/usr/bin/env bash
# How soon Cancel ends a run in the window, offscreen: bench-cancel on the
# orders document of SIZE_MB (default 141, made by bench/gen_orders.py as
# bench/run.sh makes it, and cached alike), with one whole run of the window
# on it as the yardstick in the same process. RUNS (default 3) rounds of
# three cancels each, at a quarter, half and three quarters of the run.
#
# usage: bench/cancel.sh [SIZE_MB]
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build/bench-window
DATA=$ROOT/build/bench/data
RUNS=${RUNS:-3}
SIZE=${1:-141}
export QT_QPA_PLATFORM=offscreen

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DOSTREL_BUILD_UI=ON -DOSTREL_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target bench-cancel >/dev/null

mkdir -p "$DATA"
stamp=$(sha1sum "$ROOT/bench/gen_orders.py" | cut -c1-8)
xml=$DATA/orders-$SIZE-full-$stamp.xml
if [[ ! -s $xml || ! -s ${xml%.xml}.xsd ]]; then
    python3 "$ROOT/bench/gen_orders.py" "$SIZE" --ids --key --output "$xml" >&2
fi
echo "$(date -u '+%Y-%m-%d %H:%M:%S UTC'), $(nproc) cores, load:$(uptime | sed 's/.*load average://')"
echo "document: $(basename "$xml"), $(stat -c %s "$xml") bytes"
"$BUILD/bench/bench-cancel" "$xml" "${xml%.xml}.xsd" "$RUNS" 2>&1
