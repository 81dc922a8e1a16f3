#!/usr/bin/env bash
# Ending the trainer in the middle of a long word (a 300-letter word: its spelling, and pauses of
# half a minute after each step) does not wait for the word: Esc, then SIGTERM in a second run, end it within
# seconds with the settings written. Prints the time each took.
#   whole_program_quick_end_test.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/x11_helpers.sh"
program=$1
work=$(mktemp -d)
pid=""
helpers=()
trap clean_up EXIT
start_x_server
mkdir -p "$work/Lib"
printf '[W]%s[M]long\r\n[W]two[M]two\r\n' "$(head -c 300 /dev/zero | tr '\0' 'a')" >"$work/Lib/long.lib"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=disk
export VERBAMATIC_SOUND_DEVICE="$work/sound.raw" VERBAMATIC_SOUND_LOG="$work/sound.log"
export VERBAMATIC_STATUS_LOG="$work/status.log"
settings="$work/config/Quillmoss/Verbamatic.reg"
start_window_manager
helpers+=("$wm")
cd "$work"

for ending in esc term; do
  : >"$work/status.log"
  rm -f "$settings"
  "$program" >>"$work/out.log" 2>&1 &
  pid=$!
  main=$(find_window '^Verbamatic$') || fail "no main window"
  sleep 0.5
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  xdotool mousemove --window "$main" 120 76 click 1
  sleep 0.3
  xdotool key --clearmodifiers alt+p
  wait_status "正在播放: 1 / 2"
  sleep 2   # well into the word
  [ "$(stat -c %s "$work/sound.raw" 2>/dev/null || echo 0)" -gt 0 ] &&
    grep -q '^chinese ' "$work/sound.log" 2>/dev/null || fail "no spelling heard"
  started=$(date +%s%N)
  if [ "$ending" = esc ]; then
    focus_main_buttons
    xdotool key --clearmodifiers Escape
  else
    kill -TERM "$pid"
  fi
  ends_within "$pid" 50 || fail "still running 5 s after $ending in the middle of a long word"
  took=$((($(date +%s%N) - started) / 1000000))
  status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "exit code $status after $ending"
  [ -s "$settings" ] || fail "no settings file after $ending"
  echo "quick end: $ending in the middle of a 300-letter word ended the trainer in $took ms"
done
