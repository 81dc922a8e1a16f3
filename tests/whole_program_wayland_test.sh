#!/usr/bin/env bash
# The trainer on a Wayland session: weston (its X11 back end, in a private Xvfb) with XWayland.
# Started with both displays and no platform chosen, the trainer runs through XWayland, where the
# word box can stay above and keep its place; the keys reach the main window while the box is on
# screen; hiding without a tray leaves the window reachable, and a second start shows it. Then
# the same on native Wayland, the user's choice of platform, where the box takes no keyboard.
#   whole_program_wayland_test.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/x11_helpers.sh"
program=$1
work=$(mktemp -d)
pid=""
helpers=()
trap clean_up EXIT
start_x_server

export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=x11-backend.so --xwayland --socket=wayland-test --width=1024 --height=768 \
  --idle-time=0 >"$work/weston.log" 2>&1 &
helpers+=($!)
xwayland=""
for _ in $(seq 100); do
  xwayland=$(grep -o 'xserver listening on display :[0-9]*' "$work/weston.log" | grep -o ':[0-9]*$') &&
    break
  sleep 0.1
done
[ -n "$xwayland" ] || fail "weston did not start XWayland: $(tail -5 "$work/weston.log")"
xvfb=$DISPLAY

mkdir -p "$work/Lib"
printf '[W]one[M]一\r\n[W]two[M]二\r\n' >"$work/Lib/two.lib"
unset QT_QPA_PLATFORM
export XDG_SESSION_TYPE=wayland
export DISPLAY=$xwayland WAYLAND_DISPLAY=wayland-test
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
settings="$work/config/Quillmoss/Verbamatic.reg"
cd "$work"
"$program" >"$work/out.log" 2>&1 &
pid=$!

fail_details() {
  echo "--- weston:"
  tail -20 "$work/weston.log"
}

# An X client on XWayland: its windows are there.
box=$(find_window '^Verbamatic - word$') || fail "no show box on XWayland"
main=$(find_window '^Verbamatic$') || fail "no main window on XWayland"
sleep 1
# The keys go to weston (through its window on Xvfb), which hands them to the focused window:
# the main window, although the box was mapped after it. Alt+H hides it; without a tray it must
# stay reachable.
DISPLAY=$xvfb xdotool key --clearmodifiers alt+h
sleep 1
"$program" >"$work/second.log" 2>&1 || fail "the second start failed: $(cat "$work/second.log")"
sleep 1
[ -n "$(xdotool search --onlyvisible --name '^Verbamatic$' 2>/dev/null)" ] ||
  fail "the main window is out of reach after hiding and a second start"
[ -n "$(xdotool search --onlyvisible --name '^Verbamatic - word$' 2>/dev/null)" ] ||
  fail "the show box went away"
# Alt+E, the Exit button's key, reaches the main window and ends the trainer.
DISPLAY=$xvfb xdotool key --clearmodifiers alt+e
expect_ended_after "Alt+E (it did not reach the main window while the box was on screen?)"

# Native Wayland: no window of it is an X window, so only the keys and the process tell.
rm -f "$settings"
# The trainer's windows are drawn by the CPU: without a GL buffer integration Mesa's software
# driver is not loaded, whose unloading at the end leaves memory a leak check would lay at our door.
export QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none
QT_QPA_PLATFORM=wayland "$program" >"$work/out.log" 2>&1 &
pid=$!
sleep 4
[ -z "$(xdotool search --name '^Verbamatic' 2>/dev/null)" ] || fail "not a native Wayland client"
DISPLAY=$xvfb xdotool key --clearmodifiers alt+h
sleep 1
QT_QPA_PLATFORM=wayland "$program" >"$work/second.log" 2>&1 ||
  fail "the second start on Wayland failed: $(cat "$work/second.log")"
sleep 1
DISPLAY=$xvfb xdotool key --clearmodifiers alt+e
expect_ended_after "Alt+E on native Wayland (it did not reach the main window beside the box?)"
echo "wayland: ran through XWayland $xwayland, and natively; keys reached the main window" \
  "beside the box; hidden without a tray it stayed within reach"
