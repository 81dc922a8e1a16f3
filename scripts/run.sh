#!/usr/bin/env bash
# Installs what is needed, builds Verbamatic and starts it.
# The program works in ${VERBAMATIC_HOME:-~/Verbamatic}: its word libraries are in the folder Lib
# there, which starts with a sample library.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

bash "$repo/scripts/install-deps.sh"
cmake -S "$repo" -B "$repo/build" -G Ninja >/dev/null
cmake --build "$repo/build" --parallel "$(nproc)" --target verbamatic verbamatic-list verbamatic-play

home=${VERBAMATIC_HOME:-$HOME/Verbamatic}
mkdir -p "$home/Lib"
if [ -z "$(ls -A "$home/Lib")" ]; then
  cp "$repo/res/Lib/unique_words.lib" "$repo/res/LICENSE.wordlists" "$home/"
  mv "$home/unique_words.lib" "$home/Lib/"
fi
cd "$home"
exec "$repo/build/app/verbamatic" "$@"
