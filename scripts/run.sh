#!/usr/bin/env bash
# Installs what is needed, builds Verbamatic and starts it.
# Arguments go to the program; without any, it lists the sample library.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --parallel "$(nproc)" --target verbamatic-list

if [ $# -eq 0 ]; then
  set -- res/Lib/unique_words.lib
fi
exec build/app/verbamatic-list "$@"
