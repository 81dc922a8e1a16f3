#!/usr/bin/env bash
# The show box with a looked-up transcription, and the dictionary card over a playing library,
# under openbox with the real engines: a library chosen says its size in words; Ctrl+D opens the
# card of the word shown, beside the box, not over it; playback holds while it is open and goes on
# once it is closed; the card gives each meaning once with its libraries, and the word's examples,
# the first of which its button has both voices say; a mark is said on the box without hiding the
# meaning, and the status line keeps the position beside it (screenshots in the artefacts).
#   whole_program_card_test.sh PROGRAM ARTEFACTS
set -euo pipefail
source "$(dirname "$0")/x11_helpers.sh"
program=$1
artefacts=$2
work=$(mktemp -d)
pid=""
helpers=()
trap clean_up EXIT
fail_details() { import -window root "$artefacts/card_failure.png" 2>/dev/null || true; }
start_x_server
mkdir -p "$work/Lib" "$artefacts"
# The same three words in three libraries, so that any row plays abandon first; two give it the
# same meaning, which the card lists once.
printf '[W]abandon[M]vt. \xB7\xC5\xC6\xFA\r\n[W]ability[M]n. \xC4\xDC\xC1\xA6\r\n[W]able[M]adj. \xC4\xDC\r\n' \
  >"$work/Lib/四级.lib"
cp "$work/Lib/四级.lib" "$work/Lib/考研.lib"
# Its later words' meanings fill the box's line: a mark's notice takes a strip below it.
long='能力，能耐，才能；本领，技能，技巧；资格，权限；才智，天资，才干，力量'
{
  printf '[W]Abandon[M]\xCE\xD2\xB5\xC4\xB7\xC5\xC6\xFA\r\n'
  printf '[W]ability[M]n. %s\r\n[W]able[M]adj. %s\r\n' "$long" "$long" | iconv -f UTF-8 -t GBK
} >"$work/Lib/我的.lib"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=disk
export VERBAMATIC_SOUND_DEVICE="$work/sound.raw" VERBAMATIC_SOUND_LOG="$work/sound.log"
export VERBAMATIC_STATUS_LOG="$work/status.log"
start_window_manager
helpers+=("$wm")
sleep 0.5
cd "$work"

"$program" >>"$work/out.log" 2>&1 &
pid=$!
main=$(find_window '^Verbamatic$') || fail "no main window"
box=$(find_window '^Verbamatic - word$') || fail "no show box"
sleep 0.5
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool mousemove --window "$main" 120 76 click 1   # the first row
# Never played: the line says how many words Play has before it.
wait_status "^共 3 个单词$"
sleep 0.3
import -window "$main" "$artefacts/card_library_page.png" 2>/dev/null || true
xdotool key --clearmodifiers alt+p
wait_status "正在播放: 1 / 3"
sleep 0.5
import -window "$box" "$artefacts/card_show_box.png" 2>/dev/null || true

xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+d
card=$(find_window '^查词 - abandon$') || fail "no dictionary card"
sleep 1.5   # the libraries and the examples are read on threads; they follow
import -window "$card" "$artefacts/card.png" 2>/dev/null || true
import -window root "$artefacts/card_over_library.png" 2>/dev/null || true
# The card stands beside the box: the word it was opened from stays in sight.
root=$(xwininfo -root | awk '/Window id:/{print $4}')
frame_of() {
  local window=$1 parent
  while parent=$(xwininfo -id "$window" -tree | awk '/Parent window id:/{print $4}') &&
    [ -n "$parent" ] && [ "$parent" != "$root" ]; do
    window=$parent
  done
  xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$NF} /Absolute upper-left Y/{y=$NF}
    /^ *Width/{w=$NF} /^ *Height/{h=$NF} END{print x, y, w, h}'
}
read -r cx cy cw ch < <(frame_of "$card")
read -r bx by bw bh < <(frame_of "$box")
echo "card frame at $cx,$cy ${cw}x$ch, show box frame at $bx,$by ${bw}x$bh"
if [ $((cx < bx + bw && bx < cx + cw && cy < by + bh && by < cy + ch)) = 1 ]; then
  fail "the card ($cx,$cy ${cw}x$ch) covers the show box ($bx,$by ${bw}x$bh)"
fi
# A word takes some four seconds; the card holds playback on the first.
sleep 5
[ "$(last_position)" = 1 ] || fail "playback went on to word $(last_position) while the card was open"
# The first example's button (Alt+1): the English voice says the sentence, then the Chinese
# voice its translation (seconds of sound written since the click; a device opened afresh after
# a quiet spell starts its file again).
SPEECH_MONITOR_FROM_NOW=1 python3 "$(dirname "$0")/speech_monitor.py" "$work/stop" \
  "$work/speech" "$work/sound.raw:22050" "$work/sound.log" &
monitor=$!
helpers+=("$monitor")
for _ in $(seq 100); do [ -e "$work/speech.ready" ] && break; sleep 0.1; done
xdotool windowactivate --sync "$card" 2>/dev/null || true
xdotool key --clearmodifiers alt+1
sleep 5
touch "$work/stop"
wait "$monitor" || true
read -r chinese english <"$work/speech" || fail "the speech was not counted"
python3 -c "import sys; sys.exit(0 if float('$english') >= 0.5 and float('$chinese') >= 0.3 else 1)" ||
  fail "the example was not said: English $english s, Chinese $chinese s"
[ "$(last_position)" = 1 ] || fail "playback went on while the card spoke"
xdotool windowactivate --sync "$card" 2>/dev/null || true
xdotool key --clearmodifiers Escape
wait_status "正在播放: 2 / 3"
# A mark: said on the box where it hides none of the item, and beside the position on the line.
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+k
wait_status "^正在播放: [23] / 3 +已标记 认识: (ability|able)$"
sleep 0.2
import -window "$box" "$artefacts/card_box_marked.png" 2>/dev/null || true
import -window root "$artefacts/card_marked_screen.png" 2>/dev/null || true
leave
echo "card: opened beside the box over a playing library, which held and then went on; a mark said beside the position; an example said (English $english s, Chinese $chinese s)"
