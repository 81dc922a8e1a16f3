#!/usr/bin/env bash
# Example sentences as a learner hears them: with 例句 ticked and every other reading step off, a
# library of three words is played to its end under a real X server with the real engines; the
# English voice must have said the sentences and the Chinese voice their translations (sound in
# SDL's disk files), and the show box is photographed while it shows an example.
#   whole_program_examples_test.sh PROGRAM ARTEFACTS
set -euo pipefail
source "$(dirname "$0")/x11_helpers.sh"
program=$1
artefacts=$2
work=$(mktemp -d)
pid=""
wm=""
trap clean_up EXIT
start_x_server
mkdir -p "$work/Lib" "$work/config/Quillmoss" "$artefacts"
rm -f "$artefacts/examples_box.png" "$artefacts/examples_failure.png"
fail_details() { import -window root "$artefacts/examples_failure.png" 2>/dev/null || true; }

# wait, try, stop: words whose examples are short, so the check stays short.
printf '[W]wait[M]v. \xB5\xC8\xB4\xFD\r\n[W]try[M]v. \xB3\xA2\xCA\xD4\r\n[W]stop[M]v. \xCD\xA3\xD6\xB9\r\n' \
  >"$work/Lib/three.lib"
settings="$work/config/Quillmoss/Verbamatic.reg"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Quillmoss\\Verbamatic]\r\n"Spell"=dword:00000000\r\n"Read"=dword:00000000\r\n"Meaning"=dword:00000000\r\n"ReadExample"=dword:00000001\r\n"ActorEN"=dword:00000001\r\n"ResumePosition"=dword:00000000\r\n' \
  >"$settings"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=disk
export VERBAMATIC_SOUND_DEVICE="$work/sound.raw" VERBAMATIC_SOUND_LOG="$work/sound.log"
export VERBAMATIC_STATUS_LOG="$work/status.log"
python3 "$(dirname "$0")/speech_monitor.py" "$work/stop" "$work/speech" \
  "$work/sound.raw:22050" "$work/sound.log" &
helpers=($!)
start_window_manager
cd "$work"
started=$(date +%s)
"$program" >"$work/out.log" 2>&1 &
pid=$!

main=$(find_window '^Verbamatic$') || fail "no main window"
box=$(find_window '^Verbamatic - word$') || fail "no show box"
sleep 0.5
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool mousemove --window "$main" 120 76 click 1
sleep 0.3
xdotool key --clearmodifiers alt+p
wait_status "正在播放: 1 / 3"
# The first example is on the box from the moment it is said; the sentences are read at their
# first use (WordNet's take a while in a sanitizer's build), so give that a moment.
height=0
for _ in $(seq 200); do
  height=$(xdotool getwindowgeometry "$box" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
  [ "${height:-0}" -gt 26 ] && break
  sleep 0.1
done
sleep 0.3
import -window root "$artefacts/examples_box.png" 2>/dev/null || true
[ "${height:-0}" -gt 26 ] || fail "the box did not grow for the example (height ${height:-?})"
wait_status "正在播放: 3 / 3"
wait_status "^播放已停止$"
leave

# Only examples were read: whatever the English voice said was a sentence, whatever the Chinese
# voice said a translation.
touch "$work/stop"
wait "${helpers[0]}" || true
read -r chinese english <"$work/speech" || fail "the speech was not counted"
python3 -c "import sys; sys.exit(0 if float('$chinese') >= 1 and float('$english') >= 0.8 else 1)" ||
  fail "too little speech for three examples: Chinese $chinese s, English $english s"
echo "examples: three words played with 例句 only; speech: Chinese $chinese s, English $english s; box $height px high; $(($(date +%s) - started)) s"
