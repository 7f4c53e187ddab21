#!/usr/bin/env bash
# The include check (includes.sh) refuses every way round it: each bad
# include below, alone in a tree of its own, fails the check, which names
# its file and line; each good one passes it.
set -uo pipefail
check="$(cd "$(dirname "$0")" && pwd)/includes.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# FILE|LINE: a file of a tree and an include line in it.
refused=(
    'src/platform/Shared.h|#include "platform/sdl/SdlSound.h"'
    'src/game/Frame.cpp|#include "platform/sdl/SdlPlatform.h"'
    'src/screens/Menu.cpp|#include <SDL.h>'
    'src/opponent/Rules.h|#include <SDL2/SDL_keyboard.h>'
    'src/combat/Blood.cpp|#include "SDL.h"'
    'src/fighter/Walk.cpp|#include <X11/Xlib.h>'
    'src/base/Colour.h|#include <media/SoundFile.h>'
    'src/page/Canvas.h|#  include "platform/Platform.h"'
    'src/media/Reader.cpp|	#	include	"page/Canvas.h"'
    'src/media/Mixer.cpp|#include "../game/Game.h"'
    'src/platform/Keys.h|#include "game/Game.h"'
    'src/main.cpp|#include <SDL.h>'
    'src/tools/Extra.cpp|#include "base/Screen.h"'
    'src/Extra.cpp|#include "base/Screen.h"'
    'tools/replay/Replay.cpp|#include "platform/sdl/SdlPlatform.h"'
    'tools/soak/main.cpp|#include <SDL.h>'
    'bench/Scenes.cpp|#include <SDL_timer.h>'
    'tests/game/LoopTest.cpp|#include "platform/sdl/SdlPlatform.h"'
    'tests/media/MixerTest.cpp|#include <SDL_mixer.h>'
    'src/game/Game.h|#include SDL_HEADER'
)
passed=(
    'src/platform/sdl/SdlSound.cpp|#include <SDL_mixer.h>'
    'src/platform/sdl/XErrors.cpp|#include <X11/Xlib.h>'
    'src/platform/sdl/SdlSound.h|#include "platform/Platform.h"'
    'src/main.cpp|#include "platform/sdl/SdlPlatform.h"'
    'src/game/Game.h|#include "screens/Menu.h"'
    'src/game/Game.h|// #include <SDL.h>, as a comment'
    'src/media/Reader.cpp|#include "../base/Screen.h"'
    'src/page/Canvas.h|#include <vorbis/codec.h>'
    'tests/platform/sdl/SdlSoundTest.cpp|#include <SDL.h>'
    'tests/fuzz/SoundFuzzTest.cpp|#include "platform/sdl/SdlSound.h"'
    'tests/allocation/PassTest.cpp|#include "bench/Scenes.h"'
    'tools/replay/main.cpp|#include "Replay.h"'
)

# tree CASE: a tree of its own, in `at`, holding the case's file, and a file
# of base/ with a good include, so that the check always has one to read.
at="" trees=0
tree() {
    local file=${1%%|*} line=${1#*|}
    at=$work/$((++trees))
    mkdir -p "$at/src/base" "$at/$(dirname "$file")"
    echo '#include <cstdint>' >"$at/src/base/Screen.h"
    printf '%s\n' "// a file of a tree the include check reads" "$line" >>"$at/$file"
}

failures=0
for c in "${refused[@]}"; do
    tree "$c"
    said=$(bash "$check" "$at" 2>&1) && { echo "FAIL: let through: $c"; failures=$((failures + 1)); continue; }
    file=${c%%|*}
    [[ "$said" == "$file:2: "* && $(wc -l <<<"$said") == 1 ]] ||
        { echo "FAIL: refused $c without naming $file:2 in one line: $said"; failures=$((failures + 1)); continue; }
    echo "ok: refused: $said"
done
for c in "${passed[@]}"; do
    tree "$c"
    said=$(bash "$check" "$at" 2>&1) || { echo "FAIL: refused a good include: $c: $said"; failures=$((failures + 1)); continue; }
    echo "ok: passed: $c"
done
# And a tree with no include in it at all is no pass.
mkdir -p "$work/empty/src/base"
bash "$check" "$work/empty" >/dev/null 2>&1 && { echo "FAIL: a tree without an include passed"; failures=$((failures + 1)); }
((failures == 0)) || { echo "FAIL: $failures cases"; exit 1; }
echo "PASS"
