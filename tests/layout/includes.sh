#!/usr/bin/env bash
# The layers of src/ include one way: base/ below everything; media/ (the
# asset readers and the mixer) over base/; page/ (the indexed page and its
# drawing) over media/; platform/ over page/; the game's folders over them all.
# Only platform/sdl/ includes SDL, so the core builds and tests without it.
# Prints every include that breaks this and fails if there is one.
set -uo pipefail
src="$(cd "$(dirname "$0")/../../src" && pwd)"
cd "$src"
bad=0

# folder: the folders of ours it may include from
declare -A allowed=(
  [base]="base"
  [media]="base media"
  [page]="base media page"
  [platform]="base media page platform"
)
for folder in "${!allowed[@]}"; do
  while IFS= read -r line; do
    target=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$line")
    [[ " ${allowed[$folder]} " == *" $target "* ]] && continue
    echo "$line: $folder/ may not include from $target/"
    bad=1
  done < <(grep -rHn -E '#include "[^/"]+/' "$folder" --include='*.h' --include='*.cpp')
done

while IFS= read -r line; do
  echo "$line: only platform/sdl/ includes SDL"
  bad=1
done < <(grep -rHn -E '#include <SDL' . --include='*.h' --include='*.cpp' | grep -v '^\./platform/sdl/')

((bad)) && exit 1
echo "includes run one way"
