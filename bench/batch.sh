#!/usr/bin/env bash
# Batch benchmark: ostrel-check against xmllint on the same 2,000 small
# documents and one schema of a few hundred declarations, timed in the same
# run with hyperfine, in alternating rounds. Prints each ratio
# ostrel-check / xmllint (lower is better; below 1 means ostrel-check is
# faster). When the build folder has the benchmark programs, the parser
# alone (bench-xerces --batch: Xerces-C with the engine's settings and
# pooled memory, no engine) is timed too, as the floor that the engine's own
# work sits on.
#
#   bench/batch.sh [BUILD_FOLDER]     default: build/bench, built here in
#                                     Release with the benchmark programs
#
# Environment: ROUNDS (default 30), WARMUP rounds not counted (default 1),
# FILES (default 2000).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
build="${1:-}"
if [[ -z "$build" ]]; then
  build="$root/build/bench"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOSTREL_BUILD_BENCH=ON \
      -DOSTREL_BUILD_UI=OFF -DOSTREL_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" --target ostrel-check bench-xerces >/dev/null
fi
program="$(cd "$build" && pwd)/cli/ostrel-check"
parser_alone="$(cd "$build" && pwd)/bench/bench-xerces"
rounds="${ROUNDS:-30}"
warmup="${WARMUP:-1}"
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

names=("ostrel-check -j 1" "xmllint, one process" "ostrel-check -j 2" "xmllint, two processes (xargs -P 2)")
commands=("$one_ostrel" "$one_xmllint" "$two_ostrel" "$two_xmllint")
if [[ -x "$parser_alone" ]]; then
  names+=("parser alone, one process")
  commands+=("$parser_alone --arena --batch schema.xsd f/*.xml")
fi

# Other virtual machines on the host drift the machine's speed by several
# percent within a minute, more than the differences measured here. So the
# contenders take turns: each round runs every one of them once, starting
# with a different one each round, and the ratios are taken within a round.
# The medians over the rounds are printed.
echo "== $warmup warm-up rounds, then $rounds rounds of one run each"
for round in $(seq $((1 - warmup)) "$rounds"); do
  args=()
  count=${#names[@]}
  for k in $(seq 0 $((count - 1))); do
    i=$(( (k + round + warmup) % count ))
    args+=(-n "${names[$i]}" "${commands[$i]}")
  done
  out="round-$round.json"
  (( round < 1 )) && out="warm-up.json"
  hyperfine --style none --ignore-failure --runs 1 --export-json "$out" "${args[@]}" >hyperfine.log 2>&1 ||
    { cat hyperfine.log >&2; exit 2; }
done

python3 - round-*.json <<'PY'
import json, statistics, sys
rounds = [{r["command"]: r for r in json.load(open(path))["results"]} for path in sys.argv[1:]]

def cpu(result):
    return result["user"] + result["system"]

def line(ours, theirs):
    walls = [r[ours]["mean"] / r[theirs]["mean"] for r in rounds]
    cpus = [cpu(r[ours]) / cpu(r[theirs]) for r in rounds]
    ours_ms = statistics.median(r[ours]["mean"] for r in rounds) * 1000
    theirs_ms = statistics.median(r[theirs]["mean"] for r in rounds) * 1000
    print(f"{ours:>25} / {theirs:<36} {statistics.median(walls):5.2f}"
          f" ({min(walls):4.2f}-{max(walls):4.2f})"
          f"   ({ours_ms:6.1f} ms vs {theirs_ms:6.1f} ms)   cpu time {statistics.median(cpus):5.2f}")

print()
print("ratio ostrel-check / xmllint, wall time: median over the rounds (lowest-highest round);")
print("lower is better, < 1: ostrel-check faster; cpu time (user + system), median ratio")
line("ostrel-check -j 1", "xmllint, one process")
line("ostrel-check -j 2", "xmllint, two processes (xargs -P 2)")
if "parser alone, one process" in rounds[0]:
    line("parser alone, one process", "xmllint, one process")
PY
