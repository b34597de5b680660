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

scripts/setup.sh build ui package schemas probe

# Each pass is a CMake workflow (CMakePresets.json): configure, build, test.
cmake --workflow --preset default
[ -n "$quick" ] || cmake --workflow --preset sanitize
