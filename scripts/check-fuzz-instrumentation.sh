#!/usr/bin/env bash
# Checks that a fuzzing build compiles every source the fuzzers link, ours
# and the parser's, with libFuzzer's coverage instrumentation. A source
# compiled without it is invisible to the fuzzers: inputs that reach new
# code there look like nothing new, and fuzzing there runs blind. CMake
# makes this easy to lose without a word (a compile option set after a
# target is declared, a language the parser's own build picks a compiler
# for), so scripts/fuzz.sh runs this check before fuzzing.
# Usage: scripts/check-fuzz-instrumentation.sh [BUILD_DIR]   (default: build/fuzz)
# Prints the sources compiled without it and exits 1 if there are any.
set -euo pipefail
build="${1:-build/fuzz}"
targets=(InstanceFuzzer SchemaFuzzer)

if [ ! -f "$build/build.ninja" ]; then
  echo "check-fuzz-instrumentation.sh: no Ninja build in '$build'" >&2
  exit 2
fi

# The compile commands of the fuzzers' own build and, when the parser is
# built from source, of the parser's build (an external project with a
# build folder of its own).
compile_commands() {
  ninja -C "$build" -t commands "${targets[@]}"
  local parser
  parser=$(sed -n 's/^OSTREL_XERCES_BUILD_DIR:PATH=//p' "$build/CMakeCache.txt")
  if [ -n "$parser" ]; then
    if [ ! -f "$parser/build.ninja" ]; then
      echo "check-fuzz-instrumentation.sh: the parser is not built yet in '$parser'" >&2
      exit 2
    fi
    ninja -C "$parser" -t commands xerces-c
  fi
}

commands=$(compile_commands)
compiled=$(grep -E -- ' -c [^ ]+\.(c|cc|cpp|cxx)( |$)' <<<"$commands" || true)
if [ -z "$compiled" ]; then
  echo "check-fuzz-instrumentation.sh: no compile commands found in '$build'" >&2
  exit 2
fi
missed=$(grep -v -E -- '-fsanitize=([a-z,-]*,)?fuzzer(-no-link)?(,| |$)' <<<"$compiled" \
  | sed -E 's/.* -c ([^ ]+).*/\1/' || true)
total=$(wc -l <<<"$compiled")
if [ -n "$missed" ]; then
  echo "check-fuzz-instrumentation.sh: $(wc -l <<<"$missed") of $total sources are compiled without coverage instrumentation:" >&2
  sed 's/^/  /' <<<"$missed" >&2
  exit 1
fi
echo "All $total sources of ${targets[*]} are compiled with coverage instrumentation."
