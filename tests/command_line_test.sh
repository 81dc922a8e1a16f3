#!/usr/bin/env bash
# Command lines that must work without a window: the installer commands where there is no
# display, verbamatic-play on empty, missing and ordinary libraries, ended by signals, and
# verbamatic-list's output; every tool's --help and usage errors.
#   command_line_test.sh VERBAMATIC VERBAMATIC_PLAY VERBAMATIC_LIST VERBAMATIC_EXPORT
set -uo pipefail
trainer=$1
player=$2
lister=$3
exporter=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"
# shellcheck source=tests/check_helpers.sh
source "$(dirname "$0")/check_helpers.sh"

# No display at all: no DISPLAY, no WAYLAND_DISPLAY, no platform chosen.
headless() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM WINDIR="$work/no-windows" "$@"; }

headless "$trainer" I >"$work/i.out" 2>"$work/i.err"
status=$?
check "'I' without a display ends normally with a failure code (got $status)" test "$status" -eq 1
check "'I' prints the installer's failure message" grep -q "安装失败" "$work/i.err"

headless "$trainer" U >"$work/u.out" 2>"$work/u.err"
status=$?
check "'U' without a display succeeds silently (got $status)" test "$status" -eq 0
check "'U' prints nothing" test ! -s "$work/u.err"

headless "$trainer" >"$work/t.out" 2>"$work/t.err"
status=$?
check "the trainer without a display says why and ends (got $status)" test "$status" -eq 1
check "the trainer names the missing desktop" grep -q "X11" "$work/t.err"

# verbamatic-play draws its box off screen here.
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
: >"$work/empty.lib"
"$player" "$work/empty.lib" >"$work/empty.out" 2>"$work/empty.err"
status=$?
check "an empty library is no failure (got $status)" test "$status" -eq 0
check "an empty library says so" grep -q "词库是空的" "$work/empty.out"
check "an empty library shows no position" bash -c "! grep -q '0 / 0' '$work/empty.out'"
check "an empty library is not reported as unreadable" bash -c "! grep -q '无法打开' '$work/empty.err'"

"$player" "$work/missing.lib" >"$work/missing.out" 2>"$work/missing.err"
status=$?
check "a missing library fails (got $status)" test "$status" -eq 1
check "a missing library is reported" grep -q "无法打开词库" "$work/missing.err"

printf '[W]apple[M]n. apple\r\n[W]pear[M]n. pear\r\n[W]plum[M]n. plum\r\n' >"$work/three.lib"

for signal in TERM INT HUP; do
  out="$work/play-$signal.out"
  "$player" "$work/three.lib" >"$out" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    grep -q "正在播放: 1 / 3" "$out" 2>/dev/null && break
    sleep 0.1
  done
  kill -"$signal" "$pid"
  ended=no
  ends_within "$pid" 150 && ended=yes
  check "verbamatic-play ends on SIG$signal within 15 s" test "$ended" = yes
  kill -KILL "$pid" 2>/dev/null
  wait "$pid"
  status=$?
  check "verbamatic-play exits normally on SIG$signal (got $status)" test "$status" -eq 0 ||
    { echo "--- its output:"; cat "$out"; }
  check "verbamatic-play does not go on to the last word after SIG$signal" \
    bash -c "! grep -q '3 / 3' '$out'"
done

# The learner's known words are passed over as the trainer passes them over; --all plays them.
export XDG_DATA_HOME="$work/data"
printf '[W]Apple[M]n.\r\n' >"$work/known.lib"
"$player" --bogus "$work/known.lib" >/dev/null 2>&1
status=$?
check "verbamatic-play: an unknown option is a usage error (got $status)" test "$status" -eq 2
"$player" "$work/known.lib" >"$work/known.out" 2>&1
check "verbamatic-play never makes a record" test ! -e "$work/data/Verbamatic"
# A record as an earlier trainer left it (its first schema), with apple known.
mkdir -p "$work/data/Verbamatic"
python3 -c 'import sqlite3,sys; d=sqlite3.connect(sys.argv[1]); d.executescript("""
CREATE TABLE library_position (library TEXT PRIMARY KEY, position INTEGER NOT NULL,
  item_count INTEGER NOT NULL, updated INTEGER NOT NULL);
CREATE TABLE word_mark (word_key TEXT PRIMARY KEY, word BLOB NOT NULL, phonetic BLOB NOT NULL,
  meaning BLOB NOT NULL, mark INTEGER NOT NULL, marked_at INTEGER NOT NULL);
CREATE TABLE heard (id INTEGER PRIMARY KEY, word_key TEXT NOT NULL, library TEXT NOT NULL,
  at INTEGER NOT NULL, listened_ms INTEGER NOT NULL);
PRAGMA user_version=1;"""); d.execute("insert into word_mark values (?,?,?,?,1,0)", ("apple", b"apple", b"", b"")); d.commit()' \
  "$work/data/Verbamatic/record.sqlite"
"$player" "$work/known.lib" >"$work/known.out" 2>&1
status=$?
check "a library of known words ends at once (got $status)" test "$status" -eq 0
check "a library of known words says so" grep -q "所有单词都已认识" "$work/known.out"
check "a library of known words plays none" bash -c "! grep -q '正在播放' '$work/known.out'"
"$player" --all "$work/known.lib" >"$work/known-all.out" 2>&1
check "--all plays the known word" grep -q "正在播放: 1 / 1" "$work/known-all.out"

# verbamatic-list shows items as the box does: an item without a transcription gets the one
# looked up in the pronouncing dictionary while the trainer's setting says so, by the meaning's
# part of speech; the file's own wins, as IPA: the old notation's digits as the letters they stand
# for, IPA as written. A table: library line, then the line listed.
ipa_cases=(
  '[W]abandon[M]v.'                 $'abandon [əˈbændən]\tv.'
  '[W]look after[M]v.'              $'look after [ˈlʊk ˈæftɚ]\tv.'
  '[W]record[M]n. 记录'             $'record [ˈrɛkɚd]\tn. 记录'
  '[W]record[M]vt. 记录'            $'record [rəˈkɔrd]\tvt. 记录'
  '[W]lead[M]n. 铅'                 $'lead [lɛd]\tn. 铅'
  '[W]lead[M]v. 带领'               $'lead [lid]\tv. 带领'
  '[W]cat[T]k9t[M]n.'               $'cat [kæt]\tn.'
  "[W]abandon[T]2'b9nd2n[M]v."      $'abandon [əˈbændən]\tv.'
  '[W]thought[T]W0:t[M]n.'          $'thought [θɔːt]\tn.'
  '[W]thought[T]θɔːt[M]n.'          $'thought [θɔːt]\tn.'
  '[W]3D[M]adj.'                    $'3D [ˌθriˈdi]\tadj.'
)
: >"$work/ipa.lib"
: >"$work/ipa.expected"
for ((i = 0; i < ${#ipa_cases[@]}; i += 2)); do
  printf '%s\n' "${ipa_cases[i]}" >>"$work/ipa.lib"
  printf '%d\t%s\n' $((i / 2 + 1)) "${ipa_cases[i + 1]}" >>"$work/ipa.expected"
done
"$lister" "$work/ipa.lib" >"$work/ipa.out" 2>"$work/ipa.err"
check "verbamatic-list shows transcriptions as IPA, looked up by part of speech, the file's own first" \
  cmp -s "$work/ipa.expected" "$work/ipa.out"
diff "$work/ipa.expected" "$work/ipa.out" >&2 || true
mkdir -p "$work/config/Quillmoss"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Quillmoss\\Verbamatic]\r\n"ShowTranscription"=dword:00000000\r\n' \
  >"$work/config/Quillmoss/Verbamatic.reg"

# verbamatic-list writes each item whole, a NUL byte inside it included, and fails when its
# output cannot be written.
printf '[W]nul\0byte[M]m\n[W]next[M]n\n' >"$work/nul.lib"
"$lister" "$work/nul.lib" >"$work/nul.out" 2>"$work/nul.err"
check "verbamatic-list writes an item with a NUL byte whole (no transcriptions when set off)" \
  bash -c "printf '1\tnul\0byte\tm\n2\tnext\tn\n' | cmp -s - '$work/nul.out'"
"$lister" "$work/nul.lib" >/dev/full 2>"$work/full.err"
status=$?
check "verbamatic-list fails when its output cannot be written (got $status)" test "$status" -eq 1
check "verbamatic-list says the disk is full" grep -q "磁盘已满" "$work/full.err"
"$lister" "$work/missing.lib" >/dev/null 2>"$work/missing.err"
check "verbamatic-list says why a library cannot be opened" grep -q "文件不存在" "$work/missing.err"
printf '\xEF\xBB\xBF[W]a[M]\xE7\x94\xB2\xFF\n' >"$work/marked.lib"
"$lister" "$work/marked.lib" >"$work/marked.out" 2>"$work/marked.err"
check "a marked UTF-8 library with a bad byte reads as UTF-8" \
  grep -q "$(printf '1\ta\t\xE7\x94\xB2\xEF\xBF\xBD')" "$work/marked.out"
check "verbamatic-list says bytes were replaced" grep -q "replaced" "$work/marked.err"

# Every tool answers --help with its usage, and a wrong number of arguments with it too.
for tool in "$player" "$lister" "$exporter"; do
  name=$(basename "$tool")
  "$tool" --help >"$work/help.out" 2>"$work/help.err"
  status=$?
  check "$name --help succeeds (got $status)" test "$status" -eq 0
  check "$name --help prints its usage" grep -q "^用法: " "$work/help.out"
  for arguments in "" "a.lib b.lib c.lib d.lib"; do
    # shellcheck disable=SC2086
    "$tool" $arguments >/dev/null 2>"$work/usage.err"
    status=$?
    check "$name with '$arguments' is a usage error (got $status)" test "$status" -eq 2
    check "$name with '$arguments' prints its usage" grep -q "用法: " "$work/usage.err"
  done
done

finish
