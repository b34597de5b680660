#!/usr/bin/env bash
# Sets up what is missing, builds Ostrel and starts its window.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh build ui
cmake --preset default >/dev/null
cmake --build --preset default --target ostrel
exec build/default/ui/ostrel "$@"
