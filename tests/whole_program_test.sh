#!/usr/bin/env bash
# The real program in a real X server with the real engines (sound to files through SDL's disk
# driver): it starts, shows its main window and the show box, and ends by the way named on the
# command line, leaving its settings file behind. Started in a folder without Lib, it works in
# the learner's folder under XDG_DATA_HOME. Starts its own X server.
#   whole_program_test.sh PROGRAM esc|term|int
set -euo pipefail
source "$(dirname "$0")/x11_helpers.sh"
program=$1
ending=${2:-esc}
work=$(mktemp -d)
pid=""
trap clean_up EXIT
start_x_server

export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=disk
export SDL_DISKAUDIOFILE="$work/sound.raw"
settings="$work/config/Quillmoss/Verbamatic.reg"
cd "$work"
"$program" >"$work/out.log" 2>&1 &
pid=$!

fail_details() {
  echo "--- ended by: $ending"
  echo "--- windows named Verbamatic:"
  for w in $(xdotool search --name Verbamatic 2>/dev/null); do
    echo "$w '$(xdotool getwindowname "$w" 2>/dev/null)' $(xdotool getwindowgeometry "$w" 2>/dev/null | tr '\n' ' ')"
  done
  echo "--- focus: $(xdotool getwindowfocus 2>/dev/null || echo none)"
  echo "--- process: $(ps -o pid=,stat=,etime= -p "$pid" 2>/dev/null || echo gone)"
  echo "--- settings folder: $(ls -la "$work/config/Quillmoss" 2>/dev/null | tr '\n' ' ')"
}

box=$(find_window '^Verbamatic - word$') || fail "no show box"
main=$(find_window '^Verbamatic$') || fail "no main window"

case "$ending" in
  esc)
    # Without a window manager nothing gives the new window the focus; take it, and check that
    # it was taken before the key goes out (a key sent too early goes nowhere).
    focused=""
    for _ in $(seq 50); do
      xdotool windowfocus "$main" 2>/dev/null || true
      focused=$(xdotool getwindowfocus 2>/dev/null || true)
      [ "$focused" = "$main" ] && break
      sleep 0.1
    done
    [ "$focused" = "$main" ] || fail "main window $main never took the focus"
    focus_main_buttons
    xdotool key --clearmodifiers Escape
    ;;
  term) kill -TERM "$pid" ;;
  int) kill -INT "$pid" ;;
  *) fail "unknown ending" ;;
esac

expect_ended_after "the $ending"
grep -q '"Read"=dword:' "$settings" || fail "settings incomplete"
[ -d "$work/data/Verbamatic/Lib" ] || fail "started without Lib, but no learner's folder was made"
echo "whole program: started, ended on $ending, settings saved"
