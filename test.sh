#!/usr/bin/env bash
# Sets up what is missing, builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh build ui
cmake --preset default >/dev/null
cmake --build --preset default
ctest --preset default --output-on-failure --timeout 600
