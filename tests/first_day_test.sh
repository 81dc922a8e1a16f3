#!/usr/bin/env bash
# A learner's first day, end to end: install into a scratch prefix, start as the desktop menu
# does, find the graded lists, play 四级, pause, resume, jump with the slider, stop, hide to the
# tray and come back from it, start a second time (which shows the first), choose another English
# voice, leave, start again and find the voice kept. Real engines; SDL's disk driver writes the
# Chinese and the English voice to files of their own. With its own X server, openbox and trayer.
# Screenshots of the main window and the show box stay in ARTEFACTS.
#   first_day_test.sh BUILD_DIR ARTEFACTS
set -euo pipefail
source "$(dirname "$0")/x11_helpers.sh"
build=$1
artefacts=$2
started=$(date +%s)
work=$(mktemp -d)
pid=""
helpers=()
trap clean_up EXIT
start_x_server
mkdir -p "$artefacts" "$work/home"
rm -f "$artefacts/first_day_failure.png"

fail_details() {
  import -window root "$artefacts/first_day_failure.png" 2>/dev/null || true
}
visible_main() { xdotool search --onlyvisible --name '^Verbamatic$' 2>/dev/null | head -n 1 || true; }

# Installed as a package would install it, used by a user with a home of their own.
prefix="$work/usr"
cmake --install "$build" --prefix "$prefix" >/dev/null
export HOME="$work/home" PATH="$prefix/bin:$PATH"
unset XDG_DATA_HOME
export XDG_CONFIG_HOME="$HOME/.config" SDL_AUDIODRIVER=disk
export VERBAMATIC_SOUND_DEVICE="$work/sound.raw" VERBAMATIC_SOUND_LOG="$work/sound.log"
export VERBAMATIC_STATUS_LOG="$work/status.log"
settings="$XDG_CONFIG_HOME/Quillmoss/Verbamatic.reg"
desktop_command=$(sed -n 's/^Exec=//p' "$prefix/share/applications/org.quillmoss.Verbamatic.desktop")

start_window_manager
helpers+=("$wm")
trayer --edge bottom --align right --widthtype pixel --width 100 --height 24 >/dev/null 2>&1 &
helpers+=($!)
sleep 0.5

start() {
  (cd "$work" && exec $desktop_command >"$work/out.log" 2>&1) &
  pid=$!
  main=$(find_window '^Verbamatic$') || fail "no main window"
  box=$(find_window '^Verbamatic - word$') || fail "no show box"
  sleep 0.5
  xdotool windowactivate --sync "$main" 2>/dev/null || true
}

# Speech is counted while it is written (the disk driver starts a file afresh when a device
# opens again).
python3 "$(dirname "$0")/speech_monitor.py" "$work/stop" "$work/speech" \
  "$work/sound.raw:22050" "$work/sound.log" &
monitor=$!
helpers+=("$monitor")

start
libraries="$HOME/.local/share/Verbamatic/Lib"
for list in 初中 高中 四级 六级 考研 托福 SAT; do
  [ -s "$libraries/$list.lib" ] || fail "the sample $list is missing"
done
# Names descending: 托福, 四级, 六级, ... 四级 is the second row.
xdotool mousemove --window "$main" 120 94 click 1
sleep 0.3
xdotool key --clearmodifiers alt+p
wait_status "正在播放: 1 / 7497"
import -window root "$artefacts/first_day_main.png" 2>/dev/null || true
import -window "$box" "$artefacts/first_day_show_box.png" 2>/dev/null || true
wait_status "正在播放: 3 / 7497"
xdotool key --clearmodifiers alt+u
sleep 0.5
xdotool key --clearmodifiers alt+r
xdotool mousemove --window "$main" 27 246 mousedown 1 mousemove --window "$main" 120 246 mouseup 1
wait_status "正在播放: [0-9]{2,} / 7497"
[ "$(last_position)" -gt 9 ] || fail "the slider did not move playback"
xdotool key --clearmodifiers alt+s
wait_status "^播放已停止$"

# To the tray and back with a click on the icon; hidden again, a second start shows it. Enter is
# the window's own where its buttons have the keyboard (inside a page it does nothing).
focus_main_buttons
xdotool key --clearmodifiers Return
sleep 1
[ -z "$(visible_main)" ] || fail "Enter did not hide the window"
xdotool mousemove 1012 756 click 1
sleep 1
[ -n "$(visible_main)" ] || fail "a click on the tray icon did not bring the window back"
xdotool windowactivate --sync "$main" 2>/dev/null || true
focus_main_buttons
xdotool key --clearmodifiers Return
sleep 1
(cd "$work" && $desktop_command >"$work/second.log" 2>&1) || fail "the second start failed"
sleep 1
[ -n "$(visible_main)" ] || fail "a second start did not show the running trainer"

# Another English voice on the reading page, kept across a restart.
xdotool windowactivate --sync "$main" 2>/dev/null || true
choose_another_voice
leave
voice=$(stored ActorEN)
[ -n "$voice" ] && [ "$voice" != "00000000" ] && [ "$voice" != "00000011" ] ||
  fail "no voice chosen (ActorEN $voice)"
start
leave
[ "$(stored ActorEN)" = "$voice" ] || fail "the voice did not come back: $(stored ActorEN)"

# Both voices spoke: seconds of sound above the noise floor in each file (16-bit samples).
touch "$work/stop"
wait "$monitor" || true
speech=$(cat "$work/speech" 2>/dev/null || echo "0 0")
read -r chinese english <<<"$speech"
python3 -c "import sys; c, e = float('$chinese'), float('$english'); sys.exit(0 if 2 <= c <= 120 and 0.3 <= e <= 60 else 1)" ||
  fail "sound of implausible length: Chinese $chinese s, English $english s"
echo "first day: 四级 played to position $(last_position), voice $voice kept; speech: Chinese ${chinese} s, English ${english} s; $(($(date +%s) - started)) s"
