#!/usr/bin/env bash
# The progress window as a learner opens it, under openbox with the real program: a record with
# some months of study (written the first run, filled in between), the 进度 tab's 学习进度 button
# opens the window, which is resized to 800x600 and 1600x1000 (screenshots of both in the
# artefacts) and keeps its size in the settings when the trainer ends. Given "small", on a
# 1366x768 screen at twice the scale instead: the window opens inside the screen.
#   whole_program_progress_test.sh PROGRAM ARTEFACTS [small]
set -euo pipefail
source "$(dirname "$0")/x11_helpers.sh"
program=$1
artefacts=$2
small=${3:-}
work=$(mktemp -d)
pid=""
helpers=()
trap clean_up EXIT
fail_details() { import -window root "$artefacts/progress_failure.png" 2>/dev/null || true; }
scale=1
if [ "$small" = small ]; then
  scale=2
  X_SCREEN=1366x768x24 start_x_server
else
  X_SCREEN=1920x1200x24 start_x_server
fi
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
[ "$scale" = 1 ] || export QT_SCALE_FACTOR=$scale
start
xdotool mousemove --window "$main" $((165 * scale)) $((22 * scale)) click 1   # the 进度 tab
sleep 0.5
import -window "$main" "$artefacts/progress_tab$small.png" 2>/dev/null || true
xdotool mousemove --window "$main" $((300 * scale)) $((265 * scale)) click 1   # 学习进度...
window=$(find_window '^学习进度$') || fail "the 学习进度 button opened no window"
if [ "$small" = small ]; then
  sleep 1.5
  place=$(xdotool getwindowgeometry "$window")
  x=$(sed -n 's/.*Position: \([0-9-]*\),.*/\1/p' <<<"$place")
  y=$(sed -n 's/.*Position: [0-9-]*,\([0-9-]*\).*/\1/p' <<<"$place")
  size=$(sed -n 's/.*Geometry: //p' <<<"$place")
  import -window "$window" "$artefacts/progress_window_small.png" 2>/dev/null || fail "no screenshot"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + ${size%x*})) -le 1366 ] && [ $((y + ${size#*x})) -le 768 ] ||
    fail "the window ($size at $x,$y) is not inside the 1366x768 screen"
  # The main window's buttons are where the helpers look for them only at the usual scale.
  kill -TERM "$pid"
  wait_ended "$pid" || fail "still running after SIGTERM"
  pid=""
  echo "progress: at twice the scale the window opened inside the 1366x768 screen ($size at $x,$y)"
  exit 0
fi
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
