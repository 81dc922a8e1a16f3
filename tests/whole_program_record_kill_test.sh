#!/usr/bin/env bash
# The record's lock under other readers, as a learner meets it: the trainer is started a second
# time on its record, verbamatic-export reads the record (once to its end, once while the learner
# marks), another program opens and closes it as sqlite3 would, the learner marks the word shown known
# with Ctrl+K; then the trainer is killed (kill -9). The mark must be in the record, seen by every
# reader, and the record whole.
#   whole_program_record_kill_test.sh PROGRAM EXPORTER
set -euo pipefail
source "$(dirname "$0")/x11_helpers.sh"
program=$1
exporter=$2
work=$(mktemp -d)
pid=""
helpers=()
trap clean_up EXIT
record="$work/data/Verbamatic/record.sqlite"
fail_details() { ls -la "$work/data/Verbamatic" 2>&1; cat "$work/export.log" 2>/dev/null; }
start_x_server
mkdir -p "$work/Lib"
printf '[W]one[M]\xD2\xBB\r\n[W]two[M]\xB6\xFE\r\n[W]three[M]\xC8\xFD\r\n[W]four[M]\xCB\xC4\r\n[W]five[M]\xCE\xE5\r\n' \
  >"$work/Lib/five.lib"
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
  find_window '^Verbamatic - word$' >/dev/null || fail "no show box"
  sleep 0.5
  xdotool windowactivate --sync "$main" 2>/dev/null || true
}

# What another program reading the record sees: the words marked known.
known_words() {
  python3 -c 'import sqlite3,sys
db = sqlite3.connect("file:" + sys.argv[1] + "?mode=ro", uri=True)
print(" ".join(row[0] for row in db.execute("select cast(word_key as text) from word_mark where mark = 1")))' "$record"
}

# The record of an earlier day.
start
leave
[ -s "$record" ] || fail "no record after the first start"

start
# An export reads the record to its end, and another program opens and closes it.
"$exporter" five.lib "$work/first.ogg" >"$work/export.log" 2>&1 || fail "the export failed"
python3 -c 'import sqlite3,sys; sqlite3.connect(sys.argv[1]).execute("select count(*) from word_mark").fetchone()' \
  "$record"
xdotool mousemove --window "$main" 120 76 click 1   # five.lib, the only row
sleep 0.3
xdotool key --clearmodifiers alt+p
wait_status "正在播放: 2 / 5"
# Another export reads the record while the word is marked.
"$exporter" five.lib "$work/second.ogg" >>"$work/export.log" 2>&1 &
exporting=$!
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+k
wait "$exporting" || fail "the second export failed"
for _ in $(seq 50); do
  [ -n "$(known_words)" ] && break
  sleep 0.1
done
marked=$(known_words)
[ -n "$marked" ] || fail "another reader does not see the mark"
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
pid=""

[ "$(known_words)" = "$marked" ] || fail "the mark of $marked was lost with the kill (the record holds '$(known_words)')"
whole=$(python3 -c 'import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute("pragma integrity_check").fetchone()[0])' "$record")
[ "$whole" = ok ] || fail "the record is not whole after the kill: $whole"
echo "record: the mark of $marked, made while exports read the record is seen by readers and outlives kill -9"
