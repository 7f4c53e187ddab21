#!/usr/bin/env bash
# What each folder may include, in one table. The layers of src/ include one
# way: base/ below everything; media/ (the asset readers and the mixer) over
# base/; page/ (the indexed page and its drawing) over media/; platform/ over
# page/; the game's folders (game/, fighter/, combat/, opponent/, screens/)
# over them all, and one another; platform/sdl/, the SDL half, over
# platform/ beside the game's folders; main.cpp, the thin main(), over the
# game's folders and the SDL half. SDL, and Xlib beneath it, is included by
# platform/sdl/ alone, so the core builds and tests without a display. The
# tools and the benchmark run headless: what the game's folders may include,
# never the SDL half. The tests may include that and the benchmark's scenes;
# only the SDL half's own tests (tests/platform/sdl/) and the fuzz tests,
# which play sounds through it, include the SDL half and SDL.
#
# Every #include of every C and C++ file under src/, tools/, tests/ and
# bench/ is read once, however it is spelt (in quotes or angle brackets,
# with spaces before or after the #, by a path through ../), and judged by
# the folder of ours or the SDL header it names. Prints every include that
# breaks the table, one a line, and fails if there is one, if an include
# names nothing it can read, or if a file lies in a folder the table does
# not name.
# Usage: includes.sh [ROOT]   (the source tree; by default this script's own)
set -uo pipefail
root=$(cd "${1:-$(dirname "$0")/../..}" && pwd) || exit 1
cd "$root" || exit 1

# The folders of ours that an include can name.
ours="base media page platform game fighter combat opponent screens assetgen bench"
core="base media page platform game fighter combat opponent screens"
# Folder (or file): what its files may include, as the folders of ours they
# name, "sdl" for platform/sdl/ and "SDL" for SDL's and Xlib's headers. A
# file's row is that of the deepest folder above it that has one.
declare -A may=(
    [src/base]="base"
    [src/media]="base media"
    [src/page]="base media page"
    [src/platform]="base media page platform"
    [src/platform/sdl]="base media page platform sdl SDL"
    [src/game]="$core"
    [src/fighter]="$core"
    [src/combat]="$core"
    [src/opponent]="$core"
    [src/screens]="$core"
    [src/main.cpp]="$core sdl"
    [tools]="$core assetgen"
    [bench]="$core bench"
    [tests]="$core bench"
    [tests/platform/sdl]="$core bench sdl SDL"
    [tests/fuzz]="$core sdl SDL"
)

# row_of FILE: the table's row for the file, into `row`; fails when it has none.
row=""
row_of() {
    local at=$1
    while :; do
        if [[ -n "${may[$at]+set}" ]]; then
            row=$at
            return 0
        fi
        [[ "$at" == */* ]] || return 1
        at=${at%/*}
    done
}

# named_by FILE NAME: what the include of NAME in FILE names, into `named`:
# a folder of ours, "sdl", "SDL", or nothing for the file's own folder and
# for headers that are none of these (the system's, the libraries').
named=""
named_by() {
    local file=$1 name=$2
    named=""
    # A path from the file's own folder: the folder it leads to, as the
    # include path (src/, tests/, tools/) would name it.
    if [[ "$name" == ./* || "$name" == ../* ]]; then
        name=$(realpath -m --relative-to="$root" "$(dirname "$file")/$name")
        case "$name" in
            src/* | tests/* | tools/*) name=${name#*/} ;;
        esac
    fi
    case "$name" in
        SDL* | SDL2/* | X11/*) named=SDL ;;
        platform/sdl/*) named=sdl ;;
        */*) [[ " $ours " == *" ${name%%/*} "* ]] && named=${name%%/*} ;;
    esac
}

bad=0
read=0
directive='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]+)[>"]'
while IFS= read -r line; do
    file=${line%%:*}
    rest=${line#*:}
    number=${rest%%:*}
    text=${rest#*:}
    ((++read))
    if ! row_of "$file"; then
        echo "$file:$number: $file is in no folder the table names"
        bad=1
        continue
    fi
    if [[ ! "$text" =~ $directive ]]; then
        echo "$file:$number: $text: an include this check cannot read"
        bad=1
        continue
    fi
    named_by "$file" "${BASH_REMATCH[2]}"
    [[ -z "$named" || " ${may[$row]} " == *" $named "* ]] && continue
    case "$named" in
        SDL) echo "$file:$number: $text: only platform/sdl/ and its tests include SDL" ;;
        sdl) echo "$file:$number: $text: $row/ may not include the SDL half, platform/sdl/" ;;
        *) echo "$file:$number: $text: $row/ may not include from $named/" ;;
    esac
    bad=1
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' src tools tests bench \
    --include='*.h' --include='*.hh' --include='*.hpp' --include='*.hxx' --include='*.inl' --include='*.ipp' \
    --include='*.c' --include='*.cc' --include='*.cpp' --include='*.cxx' 2>/dev/null)

if ((!read)); then
    echo "no include found under $root"
    exit 1
fi
((bad)) && exit 1
echo "includes run one way: $read read"
