#!/usr/bin/env bash
# The source view on a large document, offscreen: bench-source-view opens it
# at the last line of the orders document of SIZE_MB (default 141, made by
# bench/gen_orders.py as bench/run.sh makes it, and cached alike), RUNS times
# (default 5), beside a plain pass over the file counting its line feeds as
# the yardstick, in the same run. Prints each run and the medians with the
# ratio first jump / yardstick and the growth of the resident memory.
#
# usage: bench/source_view.sh [SIZE_MB]
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build/bench-window
DATA=$ROOT/build/bench/data
RUNS=${RUNS:-5}
SIZE=${1:-141}
export QT_QPA_PLATFORM=offscreen

cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DOSTREL_BUILD_UI=ON -DOSTREL_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" --target bench-source-view >/dev/null

mkdir -p "$DATA"
stamp=$(sha1sum "$ROOT/bench/gen_orders.py" | cut -c1-8)
xml=$DATA/orders-$SIZE-full-$stamp.xml
if [[ ! -s $xml || ! -s ${xml%.xml}.xsd ]]; then
    python3 "$ROOT/bench/gen_orders.py" "$SIZE" --ids --key --output "$xml" >&2
fi
echo "$(date -u '+%Y-%m-%d %H:%M:%S UTC'), $(nproc) cores, load:$(uptime | sed 's/.*load average://')"
echo "document: $(basename "$xml"), $(stat -c %s "$xml") bytes"
"$BUILD/bench/bench-source-view" "$xml" "$RUNS" 2>&1
