#!/usr/bin/env bash
# The trainer as a media player on a private session bus, with the real engines: Play with nothing
# chosen is answered at once with a status line; playerctl plays the library chosen on the page,
# pauses, goes to the next word (still paused), and reads the word on the show box as the track's
# title; the bus's Quit ends the trainer with its settings saved; at the next start Play plays the
# library played last.
#   dbus-run-session -- whole_program_mpris_test.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/x11_helpers.sh"
program=$1
work=$(mktemp -d)
pid=""
helpers=()
trap clean_up EXIT
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || { echo "FAIL: no session bus (run under dbus-run-session)"; exit 1; }
start_x_server
mkdir -p "$work/Lib"
printf '[W]one[M]n. \xD2\xBB\r\n[W]two[M]n. \xB6\xFE\r\n[W]three[M]n. \xC8\xFD\r\n' >"$work/Lib/three.lib"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=disk
export VERBAMATIC_SOUND_DEVICE="$work/sound.raw" VERBAMATIC_SOUND_LOG="$work/sound.log"
export VERBAMATIC_STATUS_LOG="$work/status.log"
settings="$work/config/Quillmoss/Verbamatic.reg"
start_window_manager
helpers+=("$wm")
cd "$work"

"$program" >>"$work/out.log" 2>&1 &
pid=$!
main=$(find_window '^Verbamatic$') || fail "no main window"
box=$(find_window '^Verbamatic - word$') || fail "no show box"
player() { playerctl --player=verbamatic "$@" 2>&1; }
for _ in $(seq 50); do
  [ "$(player status)" = Stopped ] && break
  sleep 0.1
done
[ "$(player status)" = Stopped ] || fail "not on the bus as a stopped player: $(player status)"
# Nothing chosen and nothing played yet: Play is answered at once and only the status line speaks,
# no message box.
windows=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort)
started=$(date +%s%N)
player play >/dev/null || true
took=$(( ($(date +%s%N) - started) / 1000000 ))
[ "$took" -lt 3000 ] || fail "Play with nothing chosen was answered after $took ms"
wait_status "请先选择词库"
sleep 0.3
[ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort)" = "$windows" ] ||
  fail "a window came up for Play with nothing chosen"
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool mousemove --window "$main" 120 76 click 1   # the library to play
sleep 0.3

player play
wait_status "正在播放: 1 / 3"
sleep 0.5
[ "$(player status)" = Playing ] || fail "playing, but the bus says $(player status)"
# The title follows the box, which shows the word a moment after the status line tells of it (a
# sanitizer's build on a loaded machine takes its time): asked until it comes, 10 s at most.
title=""
for _ in $(seq 100); do
  title=$(player metadata xesam:title) || true
  [ "$title" = one ] && break
  sleep 0.1
done
[ "$title" = one ] || fail "the track's title is '$title', not the word shown"
[ "$(player metadata xesam:album)" = three ] || fail "album: $(player metadata xesam:album)"

player pause
sleep 0.3
[ "$(player status)" = Paused ] || fail "paused, but the bus says $(player status)"
player next
wait_status "正在播放: 2 / 3"
sleep 0.3
[ "$(player metadata xesam:title)" = two ] || fail "after next the title is $(player metadata xesam:title)"
[ "$(player status)" = Paused ] || fail "next left a paused playback $(player status)"
player play
sleep 0.3
[ "$(player status)" = Playing ] || fail "play after pause: $(player status)"

dbus-send --session --type=method_call --dest=org.mpris.MediaPlayer2.verbamatic \
  /org/mpris/MediaPlayer2 org.mpris.MediaPlayer2.Quit
expect_ended_after "Quit on the bus"

# The next start has chosen the library played last: Play from the desktop plays it.
"$program" >>"$work/out.log" 2>&1 &
pid=$!
main=$(find_window '^Verbamatic$') || fail "no main window at the second start"
for _ in $(seq 50); do
  [ "$(player status)" = Stopped ] && break
  sleep 0.1
done
: >"$work/status.log"
player play
wait_status "正在播放: [0-9]+ / 3"
player stop
wait_status "播放已停止"
dbus-send --session --type=method_call --dest=org.mpris.MediaPlayer2.verbamatic \
  /org/mpris/MediaPlayer2 org.mpris.MediaPlayer2.Quit
expect_ended_after "Quit on the bus after the second start"
echo "mpris: Play with nothing chosen said so at once; played, paused, next while paused, titles read" \
  "from the bus, Quit ended it; the next start played the library played last"
