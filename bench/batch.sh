#!/usr/bin/env bash
# Batch benchmark: ostrel-check against xmllint on the same 2,000 small
# documents and one schema of a few hundred declarations, timed in the same
# run with hyperfine. Prints each ratio ostrel-check / xmllint (lower is
# better; below 1 means ostrel-check is faster). When the build folder has
# the benchmark programs, the parser alone (bench-xerces --batch: Xerces-C
# with the engine's settings and pooled memory, no engine) is timed too, as
# the floor that the engine's own work sits on.
#
#   bench/batch.sh [BUILD_FOLDER]     default: build/cli
#
# Environment: RUNS (default 10), WARMUP (default 2), FILES (default 2000).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="${1:-$root/build/cli}"
program="$(cd "$build" && pwd)/cli/ostrel-check"
parser_alone="$(cd "$build" && pwd)/bench/bench-xerces"
runs="${RUNS:-10}"
warmup="${WARMUP:-2}"
files="${FILES:-2000}"

for tool in hyperfine xmllint python3; do
  command -v "$tool" >/dev/null || { echo "batch.sh: $tool is needed" >&2; exit 2; }
done
[[ -x "$program" ]] || { echo "batch.sh: no $program; build first" >&2; exit 2; }

work="$(mktemp -d "${TMPDIR:-/tmp}/ostrel-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
python3 "$here/make_batch.py" "$work" "$files"
cd "$work"

# Both tools get the same files in the same order; one in twenty is invalid,
# so both exit non-zero and hyperfine is told to accept that.
one_ostrel="$program -j 1 -s schema.xsd f/*.xml"
one_xmllint="xmllint --noout --schema schema.xsd f/*.xml"
two_ostrel="$program -j 2 -s schema.xsd f/*.xml"
two_xmllint="printf '%s\n' f/*.xml | xargs -P 2 -n $(( (files + 1) / 2 )) xmllint --noout --schema schema.xsd"

echo "== $files documents, a schema of $(grep -o '<xs:[a-zA-Z]*' schema.xsd | wc -l) declarations, $(nproc) cores"
echo "== checking that both tools agree on the verdicts"
ostrel_invalid=$("$program" --format=brief -s schema.xsd f/*.xml | grep -c ': INVALID' || true)
xmllint_invalid=$(xmllint --noout --schema schema.xsd f/*.xml 2>&1 | grep -c ' fails to validate$' || true)
echo "   invalid: ostrel-check $ostrel_invalid, xmllint $xmllint_invalid"
[[ "$ostrel_invalid" == "$xmllint_invalid" ]] || { echo "batch.sh: the tools disagree" >&2; exit 1; }

floor=()
[[ -x "$parser_alone" ]] && floor=(-n "parser alone, one process" "$parser_alone --arena --batch schema.xsd f/*.xml")
hyperfine --style basic --ignore-failure --warmup "$warmup" --runs "$runs" --export-json times.json \
  -n "ostrel-check -j 1" "$one_ostrel" \
  -n "xmllint, one process" "$one_xmllint" \
  -n "ostrel-check -j 2" "$two_ostrel" \
  -n "xmllint, two processes (xargs -P 2)" "$two_xmllint" \
  "${floor[@]}"

python3 - times.json <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
def line(ours, theirs):
    a, b = results[ours], results[theirs]
    ratio = a["mean"] / b["mean"]
    # The spread of the ratio from the runs' own spread, to first order.
    spread = ratio * ((a["stddev"] / a["mean"]) ** 2 + (b["stddev"] / b["mean"]) ** 2) ** 0.5
    cpu = (a["user"] + a["system"]) / (b["user"] + b["system"])
    print(f"{ours:>25} / {theirs:<36} {ratio:5.2f} ± {spread:4.2f}"
          f"   ({a['mean'] * 1000:6.1f} ms vs {b['mean'] * 1000:6.1f} ms)   cpu time {cpu:5.2f}")
print()
print("ratio ostrel-check / xmllint, wall time (lower is better, < 1: ostrel-check faster);")
print("cpu time (user + system) is less disturbed by other load on the machine")
line("ostrel-check -j 1", "xmllint, one process")
line("ostrel-check -j 2", "xmllint, two processes (xargs -P 2)")
if "parser alone, one process" in results:
    line("parser alone, one process", "xmllint, one process")
PY
