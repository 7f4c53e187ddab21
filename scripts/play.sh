#!/usr/bin/env bash
# Sets up, builds the game (the program and its assets, not the tests) and
# starts it. A compiler warning is only shown, never stops the build.
set -euo pipefail
cd "$(dirname "$0")/.."
KORVELL_WERROR=OFF bash scripts/setup.sh korvell
exec ./build/korvell
