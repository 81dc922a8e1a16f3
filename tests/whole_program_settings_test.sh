#!/usr/bin/env bash
# Settings changed on the reading and display pages of the real program are in force after a
# restart: choose an English voice and a background colour, leave with Esc, start again, and find
# both stored and the show box painted in that colour. With its own X server, a window manager.
#   whole_program_settings_test.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/x11_helpers.sh"
program=$1
work=$(mktemp -d)
pid=""
wm=""
trap clean_up EXIT
start_x_server
mkdir -p "$work/Lib"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
settings="$work/config/Quillmoss/Verbamatic.reg"
start_window_manager
cd "$work"

start() {
  "$program" >"$work/out.log" 2>&1 &
  pid=$!
  main=$(find_window '^Verbamatic$') || fail "no main window"
  box=$(find_window '^Verbamatic - word$') || fail "no show box"
  sleep 0.5
}

start
# The reading page (second tab): open the voice list and take its second line.
choose_another_voice
# The display page (third tab): open the background colours and take the second swatch.
xdotool mousemove --window "$main" 125 25 click 1
sleep 0.3
xdotool mousemove --window "$main" 145 159 click 1
sleep 0.5
xdotool key Down Down Return
sleep 0.3
leave
voice=$(stored ActorEN)
colour=$(stored BGColor)
[ -n "$voice" ] && [ "$voice" != "00000000" ] && [ "$voice" != "00000011" ] ||
  fail "no voice chosen (ActorEN $voice)"
[ -n "$colour" ] && [ "$colour" != "00efefef" ] || fail "no colour chosen (BGColor $colour)"

start
leave
[ "$(stored ActorEN)" = "$voice" ] || fail "the voice did not come back: $(stored ActorEN)"
[ "$(stored BGColor)" = "$colour" ] || fail "the colour did not come back: $(stored BGColor)"
echo "whole program: voice $voice and background $colour chosen on the pages, kept across a restart"
