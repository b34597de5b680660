#!/usr/bin/env bash
# Measures Ostrel's engine against raw Xerces-C and xmllint on the same files.
#
# usage: bench/run.sh [SIZE_MB]        the side-by-side run (default 141 MB)
#        bench/run.sh --memory-1g      peak memory of the engine on a 1 GB
#                                      document without IDs or key (< 64 MB),
#                                      and on the same in batches (~2 minutes,
#                                      making both documents included)
#
# Contenders, each on the same document in the same run:
#   A  bench-engine: the engine's validation run, exactly as the window makes it
#   B  bench-xerces: raw Xerces SAX2, the engine's settings, a counting handler
#   C  xmllint --noout --stream --schema
#   D  bench-xerces --no-validate: well-formedness and namespaces only
#   E  cat > /dev/null: reading the file
# Documents: "full" (IDs and key), "full-errors" (the same with one wrong
# record in a hundred) and "plain" (no IDs, no key). Times are medians of
# RUNS runs (default 5) after one warm-up, by hyperfine; peak RSS is from
# /usr/bin/time on one more run. PROTOTYPES=1 adds B with a pooled memory
# manager. Files are built and cached under build/bench.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build/bench
DATA=$BUILD/data
RUNS=${RUNS:-5}
PROGRAMS=$BUILD/bench

build() {
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTREL_BUILD_BENCH=ON \
        -DOSTREL_BUILD_UI=OFF -DOSTREL_BUILD_TESTS=OFF >/dev/null
    cmake --build "$BUILD" --target bench-engine bench-xerces >/dev/null
}

# Prints the path of the document NAME of SIZE MB, made with the generator's
# FLAGS unless a copy from the same generator is cached.
document() {
    local name=$1 size=$2
    shift 2
    local stamp
    stamp=$(sha1sum "$ROOT/bench/gen_orders.py" | cut -c1-8)
    local path=$DATA/orders-$size-$name-$stamp.xml
    if [[ ! -s $path || ! -s ${path%.xml}.xsd ]]; then
        python3 "$ROOT/bench/gen_orders.py" "$size" "$@" --output "$path" >&2
    fi
    echo "$path"
}

# The command line of contender LABEL on DOCUMENT and its SCHEMA.
command_of() {
    local label=$1 xml=$2 xsd=$3
    case $label in
        A) echo "$PROGRAMS/bench-engine $xml $xsd" ;;
        B) echo "$PROGRAMS/bench-xerces $xml $xsd" ;;
        B+arena) echo "$PROGRAMS/bench-xerces --arena $xml $xsd" ;;
        C) echo "xmllint --noout --stream --schema $xsd $xml" ;;
        D) echo "$PROGRAMS/bench-xerces --no-validate $xml" ;;
        E) echo "cat $xml" ;;
    esac
}

# One run of each contender under /usr/bin/time: its peak RSS goes to
# RESULTS/NAME.rss, its output to RESULTS/NAME-LABEL.log (read by
# `verdicts` below).
peak_memory() {
    local name=$1 xml=$2 xsd=$3
    shift 3
    : >"$RESULTS/$name.rss"
    for label in "$@"; do
        local kilobytes log=$RESULTS/$name-$label.log
        [[ $label == E ]] && log=/dev/null
        # shellcheck disable=SC2046
        /usr/bin/time -o "$RESULTS/$name-$label.time" -f %M $(command_of "$label" "$xml" "$xsd") \
            >"$log" 2>&1 || true
        kilobytes=$(tail -n 1 "$RESULTS/$name-$label.time")
        echo "$label $kilobytes" >>"$RESULTS/$name.rss"
    done
}

# What each contender concluded, so that a failed run cannot pass for a fast one.
verdicts() {
    local name=$1
    shift
    for label in "$@"; do
        local log=$RESULTS/$name-$label.log said
        case $label in
            A|B*|D) said=$(tail -n 1 "$log") ;;
            C) said="$(tail -n 1 "$log"), $(grep -c 'validity error' "$log" || true) validity errors" ;;
            E) said="read" ;;
        esac
        echo "  $name $label: $said"
    done
}

measure() {
    local name=$1 xml=$2
    shift 2
    local xsd=${xml%.xml}.xsd
    local arguments=()
    for label in "$@"; do
        arguments+=(-n "$label" "$(command_of "$label" "$xml" "$xsd")")
    done
    echo "== $name: $(basename "$xml")" >&2
    hyperfine -N -i --warmup 1 --runs "$RUNS" --style basic \
        --export-json "$RESULTS/$name.json" "${arguments[@]}" >"$RESULTS/$name.hyperfine" 2>&1
    stat -c %s "$xml" >"$RESULTS/$name.size"
    peak_memory "$name" "$xml" "$xsd" "$@"
}

machine_state() {
    echo "$(date -u '+%Y-%m-%d %H:%M:%S UTC'), $(nproc) cores, load:$(uptime | sed 's/.*load average://')"
    local tree
    tree=$(git -C "$ROOT" status --porcelain -- engine | wc -l)
    echo "engine built from $(git -C "$ROOT" rev-parse --short HEAD)$( ((tree > 0)) && echo " with $tree uncommitted file(s) in engine/")"
    if pgrep -f Fuzzer >/dev/null; then echo "warning: fuzzers are running; figures are not clean"; fi
    # Other work on the machine right now (a one-second sample).
    top -b -n 2 -d 1 | awk '/^top -/ { sample++ } sample == 2 && $1 ~ /^[0-9]+$/ && $9 > 10 { printf "  busy: %s %s%%\n", $12, $9 }'

}

side_by_side() {
    local size=$1
    RESULTS=$BUILD/results/$size-$(date -u +%Y%m%dT%H%M%S)
    mkdir -p "$RESULTS" "$DATA"
    local full errors plain extra=()
    full=$(document full "$size" --ids --key)
    errors=$(document full-errors "$size" --ids --key --errors)
    plain=$(document plain "$size" --no-ids --no-key)
    [[ ${PROTOTYPES:-0} == 1 ]] && extra=(B+arena)
    echo "before: $(machine_state)"
    measure full "$full" A B "${extra[@]}" C D E
    measure full-errors "$errors" A B "${extra[@]}" C D E
    measure plain "$plain" A B "${extra[@]}" C
    echo "after:  $(machine_state)"
    echo "What each concluded (from the peak-memory run):"
    verdicts full A B "${extra[@]}" C D
    verdicts full-errors A B "${extra[@]}" C D
    verdicts plain A B "${extra[@]}" C
    python3 "$ROOT/bench/summarize.py" "$RESULTS" full full-errors plain
    echo
    echo "Raw results: $RESULTS"
}

# Peak RSS of A and B on one 1 GB document; fails when A's is not under 64 MB.
check_memory() {
    local name=$1 xml=$2 peak
    peak_memory "$name" "$xml" "${xml%.xml}.xsd" A B
    verdicts "$name" A B
    peak=$(awk '$1 == "A" { print $2 }' "$RESULTS/$name.rss")
    echo "  $name: A $((peak / 1024)) MB, B $(awk '$1 == "B" { print int($2 / 1024) }' "$RESULTS/$name.rss") MB peak RSS"
    ((peak < 64 * 1024))
}

memory_1g() {
    RESULTS=$BUILD/results/memory-1g-$(date -u +%Y%m%dT%H%M%S)
    mkdir -p "$RESULTS" "$DATA"
    local flat batched started failed=0
    flat=$(document plain 1000 --no-ids --no-key)
    batched=$(document plain-batched 1000 --no-ids --no-key --batch 1000)
    echo "before: $(machine_state)"
    started=$(date +%s)
    check_memory memory-1g "$flat" || failed=1
    # The same records in <batch> elements of 1,000: Xerces-C keeps a list of
    # every child of an open element for its content check (8 bytes each), so
    # a root that holds all the records grows with them, and this one does not.
    check_memory memory-1g-batched "$batched" || true
    echo "after:  $(machine_state)"
    echo "A and B on both documents took $(($(date +%s) - started)) s"
    if ((failed)); then
        echo "FAIL: the engine needs 64 MB or more on the 1 GB document without IDs or key"
        return 1
    fi
    echo "PASS: the engine stays under 64 MB on the 1 GB document without IDs or key"
}

main() {
    build
    if [[ ${1:-} == --memory-1g ]]; then
        memory_1g
    else
        local size=${1:-141}
        side_by_side "$size"
    fi
}

main "$@"
