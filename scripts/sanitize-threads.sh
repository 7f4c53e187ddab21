#!/usr/bin/env bash
# Builds the tests of the code that crosses threads (the sound decoding
# thread, the theme ring, the mixer on SDL's audio thread, the input shared
# between the window's thread and the game's) with clang's ThreadSanitizer,
# warnings as errors, in ./build-tsan, and runs them. Any race it reports
# fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

cmake -S . -B build-tsan -DKORVELL_TSAN=ON -DKORVELL_WERROR=ON -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS_RELEASE="-O1 -g1" -DCMAKE_C_FLAGS_RELEASE="-O1 -g1" >/dev/null
cmake --build build-tsan -j"$(nproc)" --target korvell_thread_tests
(cd build-tsan && ctest --output-on-failure -j"$(nproc)" -R '^thread\.')
