#!/usr/bin/env bash
# The source view on a large document, offscreen: bench-source-view opens it
# at the last line of the orders document of SIZE_MB (default 141), RUNS
# times (default 5), beside a plain pass over the file counting its line
# feeds as the yardstick, in the same run. Prints each run and the medians
# with the ratio first jump / yardstick and the growth of the resident
# memory.
#
# usage: bench/source_view.sh [SIZE_MB]
set -euo pipefail
source "$(dirname "$0")/window_bench.sh"

build_window_bench bench-source-view
xml=$(orders_document "${1:-141}")
describe_run "$xml"
"$BUILD/bench/bench-source-view" "$xml" "${RUNS:-5}" 2>&1
