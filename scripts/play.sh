#!/usr/bin/env bash
# Sets up, builds the game (the program and its assets, not the tests) and
# starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh korvell
exec ./build/korvell
