#!/usr/bin/env bash
# The window's benchmarks, offscreen (QT_QPA_PLATFORM=offscreen):
#   report  bench-report: a document of 50,000 and one of 200,000 errors
#           validated by the real window's RunValidation and its report put
#           into the window's report box by ShowReport, painted; median of
#           RUNS runs (default 3), wall and CPU time of each phase
#   start   from process start to the window on screen: bench-start-window
#           (the program's own start, RunOstrel) beside the
#           yardstick bench-start-bare (a bare QWidget), both by hyperfine in
#           ROUNDS rounds (default 3) of START_RUNS runs each (default 20),
#           so that the two alternate
# Prints a table with the growth from 50,000 to 200,000 errors (linear: 4)
# and the start ratio window / bare.
#
# usage: bench/report.sh
#
# The documents (bench/gen_orders.py --wrong-orders N: every order with one
# error) are cached in build/bench/data; the programs build in Release in
# build/bench-window (bench/run.sh builds build/bench without the window).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$ROOT/build/bench-window
DATA=$ROOT/build/bench/data
PROGRAMS=$BUILD/bench
RUNS=${RUNS:-3}
ROUNDS=${ROUNDS:-3}
START_RUNS=${START_RUNS:-20}
export QT_QPA_PLATFORM=offscreen

for tool in cmake hyperfine python3; do
    command -v "$tool" >/dev/null || { echo "report.sh: $tool is needed" >&2; exit 2; }
done

build() {
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTREL_BUILD_BENCH=ON \
        -DOSTREL_BUILD_UI=ON -DOSTREL_BUILD_TESTS=OFF >/dev/null
    cmake --build "$BUILD" --target bench-report bench-start-window bench-start-bare >/dev/null
}

# Prints the path of the document of ERRORS errors, made unless a copy from
# the same generator is cached.
document() {
    local errors=$1 stamp path
    stamp=$(sha1sum "$ROOT/bench/gen_orders.py" | cut -c1-8)
    path=$DATA/orders-wrong-$errors-$stamp.xml
    if [[ ! -s $path || ! -s ${path%.xml}.xsd ]]; then
        python3 "$ROOT/bench/gen_orders.py" --wrong-orders "$errors" --output "$path" >&2
    fi
    echo "$path"
}

machine_state() {
    echo "$(date -u '+%Y-%m-%d %H:%M:%S UTC'), $(nproc) cores, load:$(uptime | sed 's/.*load average://')"
}

report_runs() {
    local errors xml
    for errors in 50000 200000; do
        xml=$(document "$errors")
        echo "== report of $errors errors: $(basename "$xml"), $RUNS runs" >&2
        "$PROGRAMS/bench-report" "$xml" "${xml%.xml}.xsd" "$RUNS" >"$RESULTS/report-$errors.log" 2>/dev/null
        sed 's/^/   /' "$RESULTS/report-$errors.log" >&2
    done
}

start_runs() {
    local round
    echo "== window start: $ROUNDS rounds of $START_RUNS runs each" >&2
    for round in $(seq "$ROUNDS"); do
        hyperfine -N --warmup 2 --runs "$START_RUNS" --style basic \
            --export-json "$RESULTS/start-$round.json" \
            -n bare "$PROGRAMS/bench-start-bare" \
            -n window "$PROGRAMS/bench-start-window" >"$RESULTS/start-$round.hyperfine" 2>&1
    done
}

summary() {
    python3 - "$RESULTS" <<'PY'
import glob, json, statistics, sys
results = sys.argv[1]

def medians(errors):
    for line in open(f"{results}/report-{errors}.log"):
        if line.startswith("median "):
            return {k: float(v) for k, v in (field.split("=") for field in line.split()[1:])}
    sys.exit(f"report.sh: no medians for {errors} errors")

small, large = medians(50000), medians(200000)
for m in (small, large):
    m["report_ms"] = m["text_ms"] + m["show_ms"]
columns = [("validate_ms", "validate"), ("validate_cpu_ms", "(cpu)"), ("text_ms", "text"),
           ("show_ms", "show"), ("show_cpu_ms", "(cpu)"), ("report_ms", "text+show"), ("total_ms", "total")]
print()
print("Report in the window, median ms (validate: RunValidation, of which text: the report text;")
print("show: ShowReport and a paint; cpu: CPU time of the process, less moved by other load)")
print(f"{'errors':>8} {'report MB':>9} " + " ".join(f"{title:>9}" for _, title in columns))
for errors, m in ((50000, small), (200000, large)):
    print(f"{errors:>8,} {m['bytes'] / 1e6:>9.1f} " + " ".join(f"{m[key]:>9.0f}" for key, _ in columns))
print(f"{'200k/50k':>8} {large['bytes'] / small['bytes']:>9.2f} "
      + " ".join(f"{large[key] / small[key]:>9.2f}" for key, _ in columns) + "   (linear: 4)")

times = {}
for path in sorted(glob.glob(f"{results}/start-*.json")):
    for run in json.load(open(path))["results"]:
        times.setdefault(run["command"], []).extend(run["times"])
bare, window = (statistics.median(times[name]) * 1000 for name in ("bare", "window"))
print()
print(f"Start to window shown, median of {len(times['bare'])} runs each (hyperfine, alternating rounds)")
print(f"  bench-start-bare   (bare QWidget)        {bare:7.1f} ms")
print(f"  bench-start-window (TOstrelMain, main's) {window:7.1f} ms")
print(f"  ratio window / bare                      {window / bare:7.2f}")
PY
}

main() {
    build
    RESULTS=$ROOT/build/bench/results/window-$(date -u +%Y%m%dT%H%M%S)
    mkdir -p "$RESULTS" "$DATA"
    echo "before: $(machine_state)"
    report_runs
    start_runs
    echo "after:  $(machine_state)"
    summary
    echo
    echo "Raw results: $RESULTS"
}

main "$@"
