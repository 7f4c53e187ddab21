#!/usr/bin/env bash
# Builds the game, its tools and its tests with AddressSanitizer and every
# undefined-behaviour check, warnings as errors, runs the whole suite under
# them, then a short soak (random keys for both players through every kind of
# round). Any sanitizer report fails the run.
# The compiler is the one CC and CXX name, as for any CMake build: GCC by
# default in ./build-sanitize, clang (CC=clang CXX=clang++) in
# ./build-sanitize-clang.
# Usage: scripts/sanitize.sh [SOAK_PASSES]   (default 300000)
set -euo pipefail
cd "$(dirname "$0")/.."
soak_passes=${1:-300000}
build=build-sanitize
[[ "$(basename "${CXX:-c++}")" == clang++* ]] && build=build-sanitize-clang

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

# -O1 with line tables only: half the compile time of -O2 -g, stacks still
# name file and line.
cmake -S . -B "$build" -DKORVELL_SANITIZE=ON -DKORVELL_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g1" -DCMAKE_C_FLAGS_RELEASE="-O1 -g1" >/dev/null
cmake --build "$build" -j"$(nproc)"
(cd "$build" && ctest --output-on-failure -j"$(nproc)")
"$build/korvell_soak" "$soak_passes"
