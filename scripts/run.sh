#!/usr/bin/env bash
# Installs what is needed, builds Verbamatic and starts it.
# The program works in ${VERBAMATIC_HOME:-~/Verbamatic}: its word libraries are in the folder Lib
# there, which starts with the sample libraries.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

bash "$repo/scripts/install-deps.sh"
cmake -S "$repo" -B "$repo/build" -G Ninja >/dev/null
cmake --build "$repo/build" --parallel "$(nproc)" --target verbamatic verbamatic-list verbamatic-play

home=${VERBAMATIC_HOME:-$HOME/Verbamatic}
mkdir -p "$home/Lib"
# The sample libraries, never over a file of the user's.
for sample in "$repo"/res/Lib/*.lib "$repo/res/LICENSE.wordlists"; do
  case "$sample" in *.lib) target="$home/Lib" ;; *) target="$home" ;; esac
  [ -e "$target/$(basename "$sample")" ] || cp "$sample" "$target/"
done
cd "$home"
exec "$repo/build/app/verbamatic" "$@"
