#!/usr/bin/env bash
# The progress window as a learner opens it, under openbox with the real program: a record with
# some months of study (written the first run, filled in between), the 进度 tab's 学习进度 button
# opens the window, which is resized to 800x600 and 1600x1000 (screenshots of both in the
# artefacts) and keeps its size in the settings when the trainer ends.
#   whole_program_progress_test.sh PROGRAM ARTEFACTS
set -euo pipefail
source "$(dirname "$0")/x11_helpers.sh"
program=$1
artefacts=$2
work=$(mktemp -d)
pid=""
helpers=()
trap clean_up EXIT
fail_details() { import -window root "$artefacts/progress_failure.png" 2>/dev/null || true; }
X_SCREEN=1920x1200x24 start_x_server
mkdir -p "$work/Lib" "$artefacts"
printf '[W]one[M]\xD2\xBB\r\n[W]two[M]\xB6\xFE\r\n' >"$work/Lib/two.lib"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=disk
export VERBAMATIC_SOUND_DEVICE="$work/sound.raw" VERBAMATIC_SOUND_LOG="$work/sound.log"
export VERBAMATIC_STATUS_LOG="$work/status.log"
settings="$work/config/Quillmoss/Verbamatic.reg"
start_window_manager
helpers+=("$wm")
cd "$work"

start() {
  "$program" >>"$work/out.log" 2>&1 &
  pid=$!
  main=$(find_window '^Verbamatic$') || fail "no main window"
  sleep 0.5
  xdotool windowactivate --sync "$main" 2>/dev/null || true
}

start
leave
record="$work/data/Verbamatic/record.sqlite"
[ -s "$record" ] || fail "no record after the first run"
# 150 days back from today with gaps: words heard, reviews, words known, and reviews due ahead.
python3 - "$record" <<'PY'
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1])
now = int(time.time())
for day in range(150):
    if day % 7 == 3:
        continue
    at = now - day * 86400
    db.executemany("INSERT INTO heard (word_key, library, at, listened_ms) VALUES (?, 'two.lib', ?, 9000)",
                   [("w%d" % i, at - i) for i in range(20 + day % 11 * 15)])
    db.executemany("INSERT INTO review (word_key, at, grade, stability, difficulty, interval_days) "
                   "VALUES (?, ?, 3, 5, 5, 3)", [("r%d" % i, at - 3600 - i) for i in range(day % 5 * 12)])
    if day % 2 == 0:
        db.execute("INSERT INTO word_mark VALUES (?, ?, '', '', 1, ?)", ("k%d" % day, "k%d" % day, at))
db.commit()
PY
start
xdotool mousemove --window "$main" 165 22 click 1   # the 进度 tab
sleep 0.5
import -window "$main" "$artefacts/progress_tab.png" 2>/dev/null || true
xdotool mousemove --window "$main" 300 265 click 1   # 学习进度...
window=$(find_window '^学习进度$') || fail "the 学习进度 button opened no window"
for size in 800x600 1600x1000; do
  xdotool windowsize --sync "$window" "${size%x*}" "${size#*x}" 2>/dev/null || true
  sleep 1.5
  geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
  [ "$geometry" = "$size" ] || fail "the window is $geometry, not $size"
  import -window "$window" "$artefacts/progress_window_$size.png" 2>/dev/null || fail "no screenshot"
done
leave
[ "$(stored ProgressWindowWidth)" = "$(printf '%08x' 1600)" ] ||
  fail "the window's width was not kept: $(stored ProgressWindowWidth)"
echo "progress: the window opened from the tab, resized to 800x600 and 1600x1000, its size kept"
