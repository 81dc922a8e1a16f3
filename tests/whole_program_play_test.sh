#!/usr/bin/env bash
# The trainer as a user plays a library with it, under a real X server with a window manager and
# the real engines: choose the sample library on the library page, Play, Pause, Resume, move the
# slider, Stop. The status line is read from the file VERBAMATIC_STATUS_LOG names; the sound from
# SDL's disk driver. Starts its own X server.
#   whole_program_play_test.sh PROGRAM SAMPLE_LIBRARY
set -euo pipefail
source "$(dirname "$0")/x11_helpers.sh"
program=$1
sample=$2
work=$(mktemp -d)
pid=""
wm=""
trap clean_up EXIT
start_x_server

mkdir -p "$work/Lib"
cp "$sample" "$work/Lib/"
# Both voices play into the program's one device file; the speech in it is counted per voice
# while it is written (the disk driver starts the file afresh when the device opens again).
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=disk
export VERBAMATIC_SOUND_DEVICE="$work/sound.raw" VERBAMATIC_SOUND_LOG="$work/sound.log"
export VERBAMATIC_STATUS_LOG="$work/status.log"
python3 "$(dirname "$0")/speech_monitor.py" "$work/stop" "$work/speech" \
  "$work/sound.raw:22050" "$work/sound.log" &
helpers=($!)
start_window_manager
cd "$work"
"$program" >"$work/out.log" 2>&1 &
pid=$!


main=$(find_window '^Verbamatic$') || fail "no main window"
sleep 0.5
xdotool windowactivate --sync "$main" 2>/dev/null || true
# The first row of the list, then Play by its access key.
xdotool mousemove --window "$main" 120 76 click 1
sleep 0.3
xdotool key --clearmodifiers alt+p
count=$(wc -l <"$sample")
wait_status "正在播放: 1 / [0-9]+"
grep -q "正在播放: 1 / " "$work/status.log" || fail "no first position"
xdotool key --clearmodifiers alt+u   # pause
sleep 0.5
xdotool key --clearmodifiers alt+r   # resume
wait_status "正在播放: 2 / "
# Drag the slider's thumb from the left end some way to the right, and let go: playback goes on
# there.
xdotool mousemove --window "$main" 26 246 mousedown 1 mousemove --window "$main" 120 246 \
  mouseup 1
wait_status "正在播放: [0-9]{2,} / "
[ "$(last_position)" -gt 9 ] || fail "the slider did not move playback"
xdotool key --clearmodifiers alt+s   # stop
wait_status "^播放已停止$"
leave

# Both voices spoke: seconds of 16-bit samples above the noise floor in each device file.
monitor=${helpers[0]}
touch "$work/stop"
wait "$monitor" || true
read -r chinese english <"$work/speech" || fail "the speech was not counted"
python3 -c "import sys; sys.exit(0 if float('$chinese') >= 1 and float('$english') >= 0.2 else 1)" ||
  fail "the sound output holds too little speech: Chinese $chinese s, English $english s"
echo "whole program: played $count items' library, paused, resumed, seeked to $(last_position), stopped; speech: Chinese $chinese s, English $english s"
