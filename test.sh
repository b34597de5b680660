#!/usr/bin/env bash
# Sets up what is missing, builds everything and runs the whole test suite
# twice: a normal build, then one under the address and undefined-behaviour
# sanitizers. `./test.sh --quick` (or OSTREL_QUICK=1) skips the second pass.
set -euo pipefail
cd "$(dirname "$0")"

quick="${OSTREL_QUICK:-}"
for argument in "$@"; do
  case "$argument" in
    --quick) quick=1 ;;
    *) echo "usage: ./test.sh [--quick]" >&2; exit 2 ;;
  esac
done

scripts/setup.sh build ui package schemas

run_pass() {
  local preset="$1"
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" --output-on-failure
}

run_pass default
[ -n "$quick" ] || run_pass sanitize
