#!/usr/bin/env bash
# Start-up: what a run of ostrel-check on a small valid file costs against
# xmllint --noout --schema on the same file.
#
# usage: bench/startup.sh [FILE.xml SCHEMA.xsd]
#        (default: examples/valid.xml and examples/FileMapping.xsd)
#
# The two programs take turns, RUNS times each (default 31); the CPU time of
# each run (user + system, from wait4) is taken and the medians and their
# ratio ostrel-check / xmllint are printed (lower is better). With valgrind
# installed (scripts/setup.sh bench) it also prints callgrind's instruction
# counts of one run of each, which the machine's load does not move.
# ostrel-check is built (Release) under build/bench, unless CHECK names an
# ostrel-check to measure instead (another build, for a before and after).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build/bench
RUNS=${RUNS:-31}
XML=${1:-$ROOT/examples/valid.xml}
XSD=${2:-$ROOT/examples/FileMapping.xsd}

if [[ -z ${CHECK:-} ]]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTREL_BUILD_BENCH=ON \
        -DOSTREL_BUILD_UI=OFF -DOSTREL_BUILD_TESTS=OFF >/dev/null
    cmake --build "$BUILD" --target ostrel-check >/dev/null
    CHECK=$BUILD/cli/ostrel-check
fi

echo "file: $XML ($(stat -c %s "$XML") bytes), schema: $XSD; $RUNS alternating runs each"
python3 - "$RUNS" "$CHECK" "$XML" "$XSD" <<'PYTHON'
import os, statistics, subprocess, sys

runs, check, xml, xsd = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
contenders = {
    "ostrel-check": [check, "-s", xsd, xml],
    "xmllint": ["xmllint", "--noout", "--schema", xsd, xml],
}

def cpu_seconds(command):
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{command[0]} did not find the file valid")
    return usage.ru_utime + usage.ru_stime

times = {name: [] for name in contenders}
for _ in range(runs):
    for name, command in contenders.items():
        times[name].append(cpu_seconds(command))
medians = {name: statistics.median(values) for name, values in times.items()}
for name, median in medians.items():
    print(f"{name:>13}: median CPU time {median * 1000:.2f} ms")
print(f"CPU-time ratio ostrel-check / xmllint: {medians['ostrel-check'] / medians['xmllint']:.2f}")
PYTHON

if command -v valgrind >/dev/null; then
    instructions() {
        valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
            sed -n 's/.*I *refs: *\([0-9,]*\).*/\1/p' | tr -d ,
    }
    ours=$(instructions "$CHECK" -s "$XSD" "$XML")
    theirs=$(instructions xmllint --noout --schema "$XSD" "$XML")
    echo "instructions (callgrind): ostrel-check $ours, xmllint $theirs," \
        "ratio $(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')"
else
    echo "(no valgrind: no instruction counts; scripts/setup.sh bench installs it)"
fi
