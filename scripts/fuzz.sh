#!/usr/bin/env bash
# Builds the fuzz targets with clang (address and undefined-behaviour
# sanitizers) and runs each for the given number of seconds.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]   (targets: InstanceFuzzer SchemaFuzzer)
# OSTREL_FUZZ_SCHEMA=PATH (from the source folder) gives InstanceFuzzer
# another schema than examples/FileMapping.xsd; its corpus and findings are
# kept apart, and seeded from tests/fuzz/seeds/<schema's name>/ when there is
# such a folder.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(InstanceFuzzer SchemaFuzzer)

scripts/setup.sh build fuzz
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOSTREL_FUZZ=ON -DOSTREL_SANITIZE=ON -DOSTREL_BUILD_UI=OFF -DOSTREL_BUILD_TESTS=OFF >/dev/null
cmake --build build/fuzz --target "${targets[@]}"
# Fuzzing is guided by coverage: a source built without the instrumentation
# would be explored blind, so refuse to fuzz until every source has it.
scripts/check-fuzz-instrumentation.sh build/fuzz

schema_name=""
if [ -n "${OSTREL_FUZZ_SCHEMA:-}" ]; then
  [ -f "$OSTREL_FUZZ_SCHEMA" ] || { echo "OSTREL_FUZZ_SCHEMA: no such file: $OSTREL_FUZZ_SCHEMA" >&2; exit 2; }
  schema_name="$(basename "$OSTREL_FUZZ_SCHEMA" .xsd)"
  export OSTREL_FUZZ_SCHEMA
fi

for target in "${targets[@]}"; do
  run="$target"
  [ "$target" = InstanceFuzzer ] && [ -n "$schema_name" ] && run="$target-$schema_name"
  corpus="build/fuzz/corpus-$run"
  mkdir -p "$corpus"
  case "$run" in
    InstanceFuzzer)   cp -n examples/*.xml "$corpus"/ ;;
    InstanceFuzzer-*) [ -d "tests/fuzz/seeds/$schema_name" ] && cp -n "tests/fuzz/seeds/$schema_name"/*.xml "$corpus"/ ;;
    SchemaFuzzer)     cp -n examples/*.xsd tests/fixtures/messages/*.xsd "$corpus"/ ;;
  esac
  mkdir -p "build/fuzz/findings-$run"
  echo "== $run for ${seconds}s"
  LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" \
    "build/fuzz/tests/fuzz/$target" "$corpus" -max_total_time="$seconds" -max_len=65536 \
      -dict=tests/fuzz/xml.dict -timeout=20 -rss_limit_mb=4096 -artifact_prefix="build/fuzz/findings-$run/" -print_final_stats=1
done
