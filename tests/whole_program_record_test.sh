#!/usr/bin/env bash
# The learner's record as a learner meets it, under openbox and trayer with the real engines: play
# a library of five words, mark word 2 new and word 3 known from the show box's menu with the
# mouse, stop after word 4, leave with Esc; start again: the library page shows where it stopped,
# Play goes on from there, 生词本 holds word 2, and playing from the start never plays word 3;
# the progress tab shows the words heard today (a screenshot in the artefacts).
#   whole_program_record_test.sh PROGRAM ARTEFACTS
set -euo pipefail
source "$(dirname "$0")/x11_helpers.sh"
program=$1
artefacts=$2
work=$(mktemp -d)
pid=""
helpers=()
trap clean_up EXIT
fail_details() { import -window root "$artefacts/record_failure.png" 2>/dev/null || true; cat "$work/status.log"; ls -la "$work/Lib" "$work/data/Verbamatic"; }
start_x_server
mkdir -p "$work/Lib" "$artefacts"
printf '[W]one[M]\xD2\xBB\r\n[W]two[M]\xB6\xFE\r\n[W]three[M]\xC8\xFD\r\n[W]four[M]\xCB\xC4\r\n[W]five[M]\xCE\xE5\r\n' \
  >"$work/Lib/five.lib"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=disk
export VERBAMATIC_SOUND_DEVICE="$work/sound.raw" VERBAMATIC_SOUND_LOG="$work/sound.log"
export VERBAMATIC_STATUS_LOG="$work/status.log"
settings="$work/config/Quillmoss/Verbamatic.reg"
start_window_manager
helpers+=("$wm")
trayer --edge bottom --align right --widthtype pixel --width 100 --height 24 >/dev/null 2>&1 &
helpers+=($!)
sleep 0.5
cd "$work"

start() {
  "$program" >>"$work/out.log" 2>&1 &
  pid=$!
  main=$(find_window '^Verbamatic$') || fail "no main window"
  box=$(find_window '^Verbamatic - word$') || fail "no show box"
  sleep 0.5
  xdotool windowactivate --sync "$main" 2>/dev/null || true
}

# Right-clicks the show box and takes the menu's line `$1` (1: 认识, 2: 生词) with the mouse.
# The status line tells of a word just before the box shows it: the menu marks the word it is
# opened on, so give the box a moment to show the word first.
mark_from_box_menu() {
  sleep 0.5
  xdotool mousemove --window "$box" 40 10 click 3
  sleep 0.5
  xdotool mousemove_relative -- 20 $((12 + 22 * ($1 - 1))) click 1
  sleep 0.3
}

start
xdotool mousemove --window "$main" 120 76 click 1   # the only row
sleep 0.3
xdotool key --clearmodifiers alt+p
wait_status "正在播放: 2 / 5"
mark_from_box_menu 2
wait_status "正在播放: 3 / 5"
mark_from_box_menu 1
import -window root "$artefacts/record_marked.png" 2>/dev/null || true
wait_status "正在播放: 4 / 5"
xdotool windowactivate --sync "$main" 2>/dev/null || true   # the box had the mouse
xdotool key --clearmodifiers alt+s
wait_status "^播放已停止$"
leave

grep -aq 'two' "$work/Lib/生词本.lib" || fail "生词本 does not hold word 2: $(cat "$work/Lib/生词本.lib" 2>&1)"
grep -aq 'three' "$work/Lib/熟词本.lib" || fail "熟词本 does not hold word 3"

: >"$work/status.log"
start
# Names descending: 熟词本, 生词本, five.lib.
xdotool mousemove --window "$main" 120 112 click 1
wait_status "上次学到第 4 个, 共 5 个"
xdotool key --clearmodifiers alt+p
wait_status "正在播放: [0-9] / 5"
first=$(grep -oE '正在播放: [0-9]+' "$work/status.log" | head -n 1 | grep -oE '[0-9]+$')
[ "$first" = 4 ] || fail "Play went on from $first, not from 4"
wait_status "^播放已停止$"
: >"$work/status.log"
xdotool key --clearmodifiers alt+p   # played to its end: from the start now
wait_status "正在播放: 5 / 5"
wait_status "^播放已停止$"
import -window root "$artefacts/record_second_day.png" 2>/dev/null || true
! grep -q "正在播放: 3 / 5" "$work/status.log" || fail "the known word 3 was played"
grep -q "正在播放: 2 / 5" "$work/status.log" || fail "the new word 2 was not played"
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool mousemove --window "$main" 165 22 click 1   # the 进度 tab
sleep 1
import -window "$main" "$artefacts/record_progress.png" 2>/dev/null || true
leave
# Words 1 to 3 the first time (4 was stopped), 4 and 5 the second, 1, 2, 4, 5 the third.
heard=$(python3 -c 'import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute("select count(*) from heard").fetchone()[0])' \
  "$work/data/Verbamatic/record.sqlite")
[ "$heard" = 9 ] || fail "the record holds $heard words heard, not 9"

echo "record: marked from the box's menu, resumed at 4, 生词本 and 熟词本 written, word 3 passed over, 9 words heard"
