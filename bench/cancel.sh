#!/usr/bin/env bash
# How soon Cancel ends a run in the window, offscreen: bench-cancel on the
# orders document of SIZE_MB (default 141), with one whole run of the window
# on it as the yardstick in the same process. RUNS (default 3) rounds of
# three cancels each, at a quarter, half and three quarters of the run.
#
# usage: bench/cancel.sh [SIZE_MB]
set -euo pipefail
source "$(dirname "$0")/window_bench.sh"

build_window_bench bench-cancel
xml=$(orders_document "${1:-141}")
describe_run "$xml"
"$BUILD/bench/bench-cancel" "$xml" "${xml%.xml}.xsd" "${RUNS:-3}" 2>&1
