# Shared by the window's benchmarks on the orders document (sourced, not
# run): builds TARGET in build/bench-window (Release, offscreen) and gives
# the orders document of SIZE_MB, made by bench/gen_orders.py as
# bench/run.sh makes it and cached alike in build/bench/data.
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$ROOT/build/bench-window
DATA=$ROOT/build/bench/data
export QT_QPA_PLATFORM=offscreen

build_window_bench() {
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTREL_BUILD_BENCH=ON \
        -DOSTREL_BUILD_UI=ON -DOSTREL_BUILD_TESTS=OFF >/dev/null
    cmake --build "$BUILD" --target "$1" >/dev/null
}

# Prints the path of the orders document of SIZE_MB, with IDs and key.
orders_document() {
    local size=$1 stamp xml
    mkdir -p "$DATA"
    stamp=$(sha1sum "$ROOT/bench/gen_orders.py" | cut -c1-8)
    xml=$DATA/orders-$size-full-$stamp.xml
    if [[ ! -s $xml || ! -s ${xml%.xml}.xsd ]]; then
        python3 "$ROOT/bench/gen_orders.py" "$size" --ids --key --output "$xml" >&2
    fi
    echo "$xml"
}

describe_run() {
    echo "$(date -u '+%Y-%m-%d %H:%M:%S UTC'), $(nproc) cores, load:$(uptime | sed 's/.*load average://')"
    echo "document: $(basename "$1"), $(stat -c %s "$1") bytes"
}
