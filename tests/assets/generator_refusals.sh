#!/usr/bin/env bash
# The asset generator given a folder it cannot make (one through a file) or a
# file it cannot write (the pose sheet's name taken by a folder) ends with
# status 1 and one line naming it and why, never an uncaught exception and a
# core dump.
# Usage: generator_refusals.sh <korvell_assetgen>
set -uo pipefail
generator=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# refused NAME FOLDER LINE: the generator, writing into FOLDER, ends with
# status 1, having said one line (a sanitizer's own lines, "==PID==...",
# aside), which begins with LINE and gives a reason after it.
refused() {
    local name=$1 folder=$2 line=$3 status=0 said
    "$generator" "$folder" >"$work/said" 2>&1 || status=$?
    said=$(grep -v '^==' "$work/said")
    if ((status != 1)); then
        echo "FAIL: $name: status $status, not 1: $said"
    elif [[ "$said" != "$line: "?* || $(wc -l <<<"$said") != 1 ]]; then
        echo "FAIL: $name: not one line beginning \"$line: \" and saying why: $said"
    else
        echo "ok: $name: $said"
        return
    fi
    failures=$((failures + 1))
}

touch "$work/file"
refused "a folder through a file" "$work/file/KORVELL" "korvell_assetgen: cannot make the folder: $work/file/KORVELL"
mkdir -p "$work/tree/KORVELL-pose-sheet.png"
refused "a file it cannot write" "$work/tree" "korvell_assetgen: cannot write: $work/tree/KORVELL-pose-sheet.png"
((failures == 0)) || exit 1
echo "PASS"
