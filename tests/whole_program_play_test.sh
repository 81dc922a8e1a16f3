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
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; [ -n "$wm" ] && kill "$wm" 2>/dev/null; [ -n "${x_server:-}" ] && kill "$x_server" 2>/dev/null; rm -rf "$work"' EXIT
start_x_server

mkdir -p "$work/Lib"
cp "$sample" "$work/Lib/"
export XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
export VERBAMATIC_STATUS_LOG="$work/status.log"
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

# The sound file holds speech: 16-bit samples well above the noise floor for a good while.
loud=$(python3 -c '
import sys, array
data = array.array("h")
data.frombytes(open(sys.argv[1], "rb").read()[: (1 << 26) // 2 * 2])
print(sum(1 for s in data if abs(s) > 1000))' "$work/sound.raw")
[ "$loud" -gt 22050 ] || fail "the sound output holds no speech ($loud loud samples)"
echo "whole program: played $count items' library, paused, resumed, seeked to $(last_position), stopped; $loud loud samples"
