#!/usr/bin/env bash
# Builds the game, its tools and its tests with AddressSanitizer and every
# undefined-behaviour check in ./build-sanitize, runs the whole suite under
# them, then a short soak (random keys for both players through every kind of
# round). Any sanitizer report fails the run.
# Usage: scripts/sanitize.sh [SOAK_PASSES]   (default 300000)
set -euo pipefail
cd "$(dirname "$0")/.."
soak_passes=${1:-300000}

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# -O1 with line tables only: half the compile time of -O2 -g, stacks still
# name file and line.
cmake -S . -B build-sanitize -DKORVELL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g1" -DCMAKE_C_FLAGS_RELEASE="-O1 -g1" >/dev/null
cmake --build build-sanitize -j"$(nproc)"
(cd build-sanitize && ctest --output-on-failure -j"$(nproc)")
build-sanitize/korvell_soak "$soak_passes"
