#!/usr/bin/env bash
# Installs what the game needs to build, test and run (Debian packages), then
# configures and builds it in ./build: everything, or only the targets named
# (scripts/setup.sh korvell builds the game and its assets). Safe to run again:
# it installs only what is missing and rebuilds only what changed.
# Compiler warnings are errors here (KORVELL_WERROR=OFF in the environment
# leaves them warnings, as scripts/play.sh and a plain cmake configure do).
# The build type is RelWithDebInfo unless KORVELL_BUILD_TYPE names another.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each group is needed by what its comment names; nothing here goes unused.
packages=(
  # the game: compiler and build, the window and mixer (SDL2, SDL2_mixer,
  # Xlib for the X error handler and the window's size), and the libraries
  # under our own picture and sound readers
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libx11-dev
  libgif-dev libpng-dev libvorbis-dev libogg-dev
  # the tests and the frame-pass benchmark
  libgtest-dev libbenchmark-dev
  # the end-to-end tests and the measuring tools: an X server to run the real
  # window in, keys sent to it, its screen read back and compared, a window
  # manager that keeps the window at its own size, the window closer, and the
  # locale sources the decimal-comma test makes a German locale from
  xvfb xauth xdotool x11-utils imagemagick matchbox-window-manager python3 locales
  # the sanitizer builds: clang, its sanitizer runtimes, and llvm-symbolizer
  # so that a report's stack names functions and lines
  clang libclang-rt-dev llvm
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE="${KORVELL_BUILD_TYPE:-RelWithDebInfo}" -DKORVELL_WERROR="${KORVELL_WERROR:-ON}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build build -j"$(nproc)" "${targets[@]}"
