#!/usr/bin/env bash
# verbamatic-export from the command line: options, a range, failures that leave nothing, and
# Ctrl+C or kill in the middle of a long library.
#   export_command_test.sh VERBAMATIC_EXPORT LONG_LIBRARY
set -uo pipefail
exporter=$1
long_library=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Never the learner's own settings or record: the first exports below read no record at all.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
# shellcheck source=tests/check_helpers.sh
source "$(dirname "$0")/check_helpers.sh"
only_the_library_in() {  # the folder holds nothing but the library (no file, no temporary)
  [ "$(ls -A "$1")" = "three.lib" ]
}

mkdir -p "$work/run/Lib"
cd "$work/run" || exit 1
printf '[W]apple[M]n. apple\r\n[W]pear[M]n. pear\r\n[W]plum[M]n. plum\r\n' >Lib/three.lib

"$exporter" --help >help.out 2>&1
status=$?
check "--help succeeds (got $status)" test "$status" -eq 0
check "--help names the options and formats" grep -q -- "--from.*--to\|--settings" help.out
check "--help names the formats" grep -q ".opus" help.out

"$exporter" --bogus Lib/three.lib out.mp3 >/dev/null 2>bogus.err
status=$?
check "an unknown option is a usage error (got $status)" test "$status" -eq 2

# A library named as in the Lib folder, a range, Vorbis.
"$exporter" --from 2 --to=3 three.lib part.ogg >part.out 2>part.err
status=$?
check "a range exports (got $status)" test "$status" -eq 0 || cat part.err
check "the recording is there" test -s part.ogg
check "the cue list holds items 2 and 3 only" \
  bash -c "grep -xE '[0-9]+' part.vtt | tr '\n' ' ' | grep -qx '2 3 '"
check "the summary names both files" grep -q "part.vtt" part.out

# Known words are passed over, as the trainer passes them over; cue numbers stay positions.
"$exporter" --to 1 three.lib first.wav >/dev/null 2>&1
check "an export never makes a record" test ! -e "$work/data/Verbamatic"
# A record as an earlier trainer left it (its first schema), with pear known.
mkdir -p "$work/data/Verbamatic"
python3 -c 'import sqlite3,sys; d=sqlite3.connect(sys.argv[1]); d.executescript("""
CREATE TABLE library_position (library TEXT PRIMARY KEY, position INTEGER NOT NULL,
  item_count INTEGER NOT NULL, updated INTEGER NOT NULL);
CREATE TABLE word_mark (word_key TEXT PRIMARY KEY, word BLOB NOT NULL, phonetic BLOB NOT NULL,
  meaning BLOB NOT NULL, mark INTEGER NOT NULL, marked_at INTEGER NOT NULL);
CREATE TABLE heard (id INTEGER PRIMARY KEY, word_key TEXT NOT NULL, library TEXT NOT NULL,
  at INTEGER NOT NULL, listened_ms INTEGER NOT NULL);
PRAGMA user_version=1;"""); d.execute("insert into word_mark values (?,?,?,?,1,0)", ("pear", b"Pear", b"", b"")); d.commit()' \
  "$work/data/Verbamatic/record.sqlite"
"$exporter" three.lib known.wav >known.out 2>known.err
check "known words: the export succeeds (got $?)" test -s known.wav
check "known words: the cue list skips item 2" \
  bash -c "grep -xE '[0-9]+' known.vtt | tr '\n' ' ' | grep -qx '1 3 '"
check "known words: the summary counts the words recorded" grep -q "已导出 2 个单词" known.out
"$exporter" --all three.lib all.wav >/dev/null 2>&1
check "--all records every word" bash -c "grep -xE '[0-9]+' all.vtt | tr '\n' ' ' | grep -qx '1 2 3 '"
rm -f first.wav first.vtt known.wav known.vtt all.wav all.vtt

# A record that is there but cannot be read: which words are known is not known, so nothing is
# exported unless --all asks for every word; the tool says so in its own words, not the trainer's.
record="$work/data/Verbamatic/record.sqlite"
hold_record() {  # another program holds the record for itself until killed
  python3 -c 'import sqlite3,sys,time,pathlib; d=sqlite3.connect(sys.argv[1], isolation_level=None)
d.execute("PRAGMA locking_mode=EXCLUSIVE"); d.execute("BEGIN EXCLUSIVE"); d.execute("COMMIT")
pathlib.Path(sys.argv[2]).touch(); time.sleep(120)' "$record" "$work/held" &
  holder=$!
  for _ in $(seq 100); do [ -e "$work/held" ] && break; sleep 0.1; done
}
release_record() { kill "$holder"; wait "$holder" 2>/dev/null; rm -f "$work/held"; }
replace_record() { cp "$record" "$work/record.kept"; printf 'not a database at all%.0s' $(seq 100) >"$record"; }
restore_record() { mv "$work/record.kept" "$record"; }
for unreadable in "held by another program:hold_record:release_record:独占" \
                  "not a record:replace_record:restore_record:不是 Verbamatic 的学习记录"; do
  IFS=: read -r name make undo why <<<"$unreadable"
  $make
  "$exporter" three.lib unread.wav >unread.out 2>unread.err
  status=$?
  check "$name: without --all nothing is exported (got $status)" test "$status" -eq 1
  check "$name: it says the known words could not be read" grep -q "读不出哪些单词已经认识" unread.err
  check "$name: and why" grep -q "$why" unread.err || cat unread.err
  check "$name: and what --all would do" grep -q -- "--all" unread.err
  check "$name: in its own words, not the trainer's" bash -c "! grep -q '本次不记录' unread.err"
  check "$name: no file is left" test ! -e unread.wav -a ! -e unread.vtt
  "$exporter" --all three.lib unread.wav >unread.out 2>unread.err
  status=$?
  check "$name: --all exports every word (got $status)" test "$status" -eq 0 || cat unread.err
  check "$name: --all records items 1 to 3" \
    bash -c "grep -xE '[0-9]+' unread.vtt | tr '\n' ' ' | grep -qx '1 2 3 '"
  rm -f unread.wav unread.vtt
  $undo
done

for bad in "three.lib out.aac:不支持的音频格式" "missing.lib out.mp3:无法打开词库" \
           "three.lib nowhere/out.mp3:文件夹不存在" "--settings=$work/none.reg three.lib out.mp3:设置文件"; do
  arguments=${bad%%:*}
  message=${bad#*:}
  # shellcheck disable=SC2086
  (cd Lib && "$exporter" $arguments >/dev/null 2>"$work/bad.err")
  status=$?
  check "'$arguments' fails (got $status)" test "$status" -eq 1
  check "'$arguments' says '$message'" grep -q "$message" "$work/bad.err" || cat "$work/bad.err"
  check "'$arguments' leaves nothing behind" only_the_library_in Lib
done

# Both cores or one: the same recording, sample for sample (each export a process of its own,
# as the voices carry state from one utterance to the next), for a range and with known words
# passed over.
python3 -c 'import sqlite3,sys; d=sqlite3.connect(sys.argv[1]); d.execute("insert into word_mark values (?,?,?,?,1,0)", ("negotiate", b"negotiate", b"", b"")); d.commit()' \
  "$work/data/Verbamatic/record.sqlite"
# The first export runs on a fresh configuration folder, as on a new account: setting the voices
# up there draws from the C library's generator (the sound server's client names a new folder).
fresh_config="$work/fresh-config"
for arguments in "--from 3 --to 14" "--to 20 --all" "--from 2 --to 9"; do
  # shellcheck disable=SC2086
  XDG_CONFIG_HOME="$fresh_config" "$exporter" --threads 1 $arguments "$long_library" one.wav \
    >/dev/null 2>&1
  fresh_config=$XDG_CONFIG_HOME
  # shellcheck disable=SC2086
  "$exporter" $arguments "$long_library" two.wav >/dev/null 2>&1
  check "'$arguments': one thread and two record the same" cmp -s one.wav two.wav
  check "'$arguments': and give the same cue list" cmp -s one.vtt two.vtt
  rm -f one.wav one.vtt two.wav two.vtt
done
"$exporter" --threads 0 three.lib zero.wav >/dev/null 2>zero.err
check "--threads 0 is a usage error (got $?)" grep -q -- "--threads" zero.err

# Interrupted in the middle: nothing under either name, no temporary file.
mkdir long
cp "$long_library" long/list.lib
for signal in INT TERM; do
  "$exporter" long/list.lib long/list.mp3 >"$work/long.out" 2>&1 &
  pid=$!
  for _ in $(seq 50); do
    [ -n "$(ls -A long | grep -v '^list.lib$')" ] && break  # the temporary files exist
    sleep 0.1
  done
  sleep 1
  kill -"$signal" "$pid"
  ended=no
  ends_within "$pid" 100 && ended=yes
  check "SIG$signal ends the export within 10 s" test "$ended" = yes
  kill -KILL "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  check "an interrupted export exits with 130 (got $status)" test "$status" -eq 130 ||
    cat "$work/long.out"
  check "SIG$signal leaves nothing behind" test "$(ls -A long)" = "list.lib" || ls -A long
done

finish
