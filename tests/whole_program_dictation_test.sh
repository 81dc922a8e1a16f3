#!/usr/bin/env bash
# Dictation as a learner meets it, under openbox and trayer with the real engines: 听写... from
# the library list's menu with the mouse, a round of three words typed at the keyboard with one
# typed wrong (then right); 生词本 then holds it, the record schedules all three, and the progress
# tab's forecast counts the word due tomorrow (screenshots in the artefacts).
#   whole_program_dictation_test.sh PROGRAM ARTEFACTS
set -euo pipefail
source "$(dirname "$0")/x11_helpers.sh"
program=$1
artefacts=$2
work=$(mktemp -d)
settings="$work/config/Quillmoss/Verbamatic.reg"
pid=""
helpers=()
trap clean_up EXIT
fail_details() { import -window root "$artefacts/dictation_failure.png" 2>/dev/null || true; ls -la "$work/Lib"; }
start_x_server
mkdir -p "$work/Lib" "$artefacts"
printf '[W]apple[M]n. \xC6\xBB\xB9\xFB\r\n[W]pear[M]n. \xC0\xE6\r\n[W]plum[M]n. \xC0\xEE\xD7\xD3\r\n' \
  >"$work/Lib/three.lib"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=disk
export VERBAMATIC_SOUND_DEVICE="$work/sound.raw" VERBAMATIC_SOUND_LOG="$work/sound.log"
export VERBAMATIC_STATUS_LOG="$work/status.log"
start_window_manager
helpers+=("$wm")
trayer --edge bottom --align right --widthtype pixel --width 100 --height 24 >/dev/null 2>&1 &
helpers+=($!)
sleep 0.5
cd "$work"

"$program" >>"$work/out.log" 2>&1 &
pid=$!
main=$(find_window '^Verbamatic$') || fail "no main window"
sleep 0.5
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool mousemove --window "$main" 120 76 click 3   # the only row's menu
sleep 0.5
xdotool mousemove_relative -- 20 12 click 1          # its first line: 听写...
dialog=$(find_window '^听写 - three.lib$') || fail "no dictation dialog"
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
xdotool key --clearmodifiers Return                  # 开始
sleep 1
answer() {
  xdotool type --delay 30 "$1"
  xdotool key --clearmodifiers Return
  sleep 0.7
}
answer apple
answer peer
import -window "$dialog" "$artefacts/dictation_wrong.png" 2>/dev/null || true
answer pear
answer plum
import -window "$dialog" "$artefacts/dictation_end.png" 2>/dev/null || true
xdotool key --clearmodifiers Escape
sleep 0.5
ended=yes
xdotool search --onlyvisible --name '^听写 - ' >/dev/null 2>&1 && ended=no
[ "$ended" = yes ] || fail "the dictation dialog is still open"

grep -aq 'pear' "$work/Lib/生词本.lib" || fail "生词本 does not hold the word typed wrong"
! grep -aq 'apple' "$work/Lib/生词本.lib" || fail "生词本 holds a word typed right"
record="$work/data/Verbamatic/record.sqlite"
read -r scheduled reviews grade <<<"$(python3 -c '
import sqlite3, sys
d = sqlite3.connect(sys.argv[1])
print(d.execute("select count(*) from schedule").fetchone()[0],
      d.execute("select count(*) from review").fetchone()[0],
      d.execute("select grade from review where cast(word_key as text) = ?", ("pear",)).fetchone()[0])' "$record")"
[ "$scheduled" = 3 ] && [ "$reviews" = 3 ] || fail "the record schedules $scheduled words after $reviews reviews"
[ "$grade" = 1 ] || fail "the word typed wrong was graded $grade, not Again"

xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool mousemove --window "$main" 165 22 click 1   # the 进度 tab
sleep 1
import -window "$main" "$artefacts/dictation_progress.png" 2>/dev/null || true

# 复习 while a word plays opens at once, the word cut short; after Esc the keyboard is back on
# the 复习 button, so that a digit typed next leaves the daily limit beside it as it was.
xdotool mousemove --window "$main" 30 22 click 1    # the 词库 tab
sleep 0.5
xdotool mousemove --window "$main" 120 76 click 1   # the list, where three.lib now comes last
xdotool key --clearmodifiers End
sleep 0.3
xdotool key --clearmodifiers alt+p
wait_status "正在播放: [0-9]+ / 3"
# The word shown into 生词本 (due at once). The status line tells of a word just before the box
# shows it, and a key before that marks nothing: press again until the mark is told.
for _ in $(seq 10); do
  sleep 0.5
  xdotool key --clearmodifiers ctrl+n
  for _ in $(seq 10); do
    grep -q "已标记" "$work/status.log" 2>/dev/null && break 2
    sleep 0.1
  done
done
wait_status "已标记"
xdotool mousemove --window "$main" 165 22 click 1   # the 进度 tab
sleep 0.5
pressed=$(date +%s%N)
xdotool mousemove --window "$main" 316 241 click 1  # 复习 (1)
review=$(find_window '^听写 - 复习$') || fail "no review dialog"
echo "review: the dialog was on screen $(( ($(date +%s%N) - pressed) / 1000000 )) ms after the press"
xdotool windowactivate --sync "$review" 2>/dev/null || true
xdotool key --clearmodifiers Escape
sleep 0.5
xdotool key --clearmodifiers 7
sleep 0.3
import -window "$main" "$artefacts/review_closed.png" 2>/dev/null || true
leave
[ "$(stored DailyReviewLimit)" = 00000064 ] ||
  fail "the daily review limit is $(stored DailyReviewLimit) after a digit typed once the review closed"
echo "dictation: three words asked, one typed wrong then right; 生词本 holds it; all three scheduled;"
echo "  复习 while playing opened at once, and a digit typed after its Esc left the daily limit alone"
