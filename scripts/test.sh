#!/usr/bin/env bash
# Installs what is needed, builds and runs every test.
#   scripts/test.sh              normal build
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build
#   scripts/test.sh --thread     ThreadSanitizer build
set -euo pipefail
cd "$(dirname "$0")/.."

sanitizer=""
build=build
case "${1:-}" in
  "") ;;
  --sanitize) sanitizer=address; build=build-asan ;;
  --thread) sanitizer=thread; build=build-tsan ;;
  *) echo "usage: $0 [--sanitize|--thread]" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DVERBAMATIC_SANITIZER="$sanitizer" >/dev/null
cmake --build "$build" --parallel "$(nproc)"

export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=disk
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600
