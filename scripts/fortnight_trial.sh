#!/usr/bin/env bash
# A learner's fortnight under faketime (Asia/Shanghai), to hold the progress figures against what
# was done: every morning the trainer starts on the next day, the words due are dictated (a
# planned lapse among them, and on the last day a mastered word asked early and spelt wrong), on
# some days a word is marked while a library plays; the 进度 tab and the progress window are
# photographed on chosen days, and a ledger of what was done (with the record's marks and
# schedule after each day) is written beside them. A trial run by hand, not a check: it needs
# faketime (apt-get install faketime) and a few minutes, and its pictures are for a person to read.
#   scripts/fortnight_trial.sh PROGRAM OUT [DAYS]
set -euo pipefail
source "$(dirname "$0")/../tests/x11_helpers.sh"
program=$1
out=$(realpath -m "$2")
days=${3:-15}
work=$(mktemp -d)
pid=""
helpers=()
trap clean_up EXIT
fail_details() { import -window root "$out/failure.png" 2>/dev/null || true; }
mkdir -p "$out" "$work/Lib"
X_SCREEN=1280x1024x24 start_x_server
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=disk
export VERBAMATIC_SOUND_DEVICE="$work/sound.raw"
export VERBAMATIC_STATUS_LOG="$work/status.log"
settings="$work/config/Quillmoss/Verbamatic.reg"
record="$work/data/Verbamatic/record.sqlite"
start_window_manager
helpers+=("$wm")
cd "$work"
ledger="$out/ledger.txt"
: >"$ledger"

gbk() { iconv -f UTF-8 -t GB18030; }
# fort.lib: twelve words, one repeated (so distinct words are 11).
{
  for pair in apple:苹果 pear:梨 plum:李子 grape:葡萄 lemon:柠檬 mango:芒果 melon:甜瓜 peach:桃 \
              cherry:樱桃 olive:橄榄 apple:苹果 berry:浆果; do
    printf '[W]%s[M]n. %s\r\n' "${pair%%:*}" "${pair#*:}"
  done
} | gbk >"$work/Lib/fort.lib"

meaning_of() { grep -a "^\[W\]$1\[" "$work/Lib/fort.lib" | head -n 1 | tr -d '\r'; }

start_on() {  # $1: the day's date
  : >"$work/status.log"
  TZ=Asia/Shanghai FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f "@$1 09:00:00" "$program" >>"$work/out.log" 2>&1 &
  pid=$!
  main=$(find_window '^Verbamatic$') || fail "no main window"
  sleep 1
  xdotool windowactivate --sync "$main" 2>/dev/null || true
}

# The list's rows run down from y=76, 熟词本 and 生词本 first, then the rest by name backwards.
row_y() {  # $1: library file name
  local names
  names=$( (cd "$work/Lib"; ls *.lib) | python3 -c '
import sys
names = [n.strip() for n in sys.stdin if n.strip()]
names.sort(key=lambda n: n.encode("gb18030").lower(), reverse=True)
print("\n".join(names))')
  local i
  i=$(grep -nxF "$1" <<<"$names" | cut -d: -f1)
  echo $((76 + (i - 1) * ROW_HEIGHT))
}
ROW_HEIGHT=${ROW_HEIGHT:-18}

dictate() {  # $1: library name; then answers (a word, or wrong/right as "x:word")
  local lib=$1; shift
  local y; y=$(row_y "$lib")
  xdotool mousemove --window "$main" 30 22 click 1   # 词库
  sleep 0.4
  xdotool mousemove --window "$main" 120 "$y" click 3
  sleep 0.5
  xdotool mousemove_relative -- 20 12 click 1
  dialog=$(find_window "^听写 - $lib\$") || fail "no dictation dialog for $lib"
  xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  xdotool key --clearmodifiers Return
  sleep 1
  local a
  for a in "$@"; do
    if [[ $a == x:* ]]; then
      xdotool type --delay 30 "zz${a#x:}"; xdotool key --clearmodifiers Return; sleep 0.7
      a=${a#x:}
    fi
    xdotool type --delay 30 "$a"; xdotool key --clearmodifiers Return; sleep 0.7
  done
  import -window "$dialog" "$out/dictation_$today.png" 2>/dev/null || true
  xdotool key --clearmodifiers Escape
  sleep 0.7
}

# Plays fort.lib from where it stood and marks words as they come: pairs of key (ctrl+n 生词,
# ctrl+k 认识) and position. Ends the trainer with Esc while it plays: under faketime a play after
# 停止 within one run never starts (libfaketime and timed waits), which a learner's clock never does.
mark_while_playing() {
  local y; y=$(row_y fort.lib)
  xdotool mousemove --window "$main" 30 22 click 1
  sleep 0.3
  xdotool mousemove --window "$main" 120 "$y" click 1
  sleep 0.3
  xdotool mousemove --window "$main" 176 295 click 1   # 播放
  while [ $# -gt 0 ]; do
    local key=$1 position=$2; shift 2
    for _ in $(seq 1500); do grep -qE "正在播放: $position / 12" "$work/status.log" && break; sleep 0.1; done
    grep -qE "正在播放: $position / 12" "$work/status.log" || fail "never reached word $position"
    local before; before=$(grep -c "已标记" "$work/status.log" || true)
    for _ in $(seq 15); do
      sleep 0.5
      xdotool key --clearmodifiers "$key"
      for _ in $(seq 10); do
        [ "$(grep -c "已标记" "$work/status.log" || true)" -gt "$before" ] && break 2
        sleep 0.1
      done
    done
    grep "已标记" "$work/status.log" | tail -n 1 >>"$ledger"
    import -window root "$out/marked_${today}_$position.png" 2>/dev/null || true
  done
  leave
  start_on "$today"
}

photograph() {
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  xdotool mousemove --window "$main" 165 22 click 1   # 进度
  sleep 2
  import -window "$main" "$out/tab_$today.png" 2>/dev/null || true
  xdotool mousemove --window "$main" 300 265 click 1   # 学习进度...
  if window=$(find_window '^学习进度$'); then
    xdotool windowsize --sync "$window" 1100 900 2>/dev/null || true
    sleep 2.5
    import -window "$window" "$out/window_$today.png" 2>/dev/null || true
    xdotool windowclose "$window" 2>/dev/null || xdotool key --window "$window" Escape
    sleep 0.5
  fi
}

due_words() {  # the words due on local day number $1, most overdue first
  python3 - "$record" "$1" <<'PY'
import sqlite3, sys
d = sqlite3.connect(sys.argv[1])
for (w,) in d.execute("SELECT cast(word AS text) FROM schedule WHERE due_day <= ? ORDER BY due_day, word_key",
                      (int(sys.argv[2]),)):
    print(w)
# Words marked 生词 and never reviewed are due at once.
for (w,) in d.execute("SELECT cast(word AS text) FROM word_mark WHERE mark = 2 AND word_key NOT IN "
                      "(SELECT word_key FROM schedule)"):
    print(w)
PY
}

for d in $(seq 0 $((days - 1))); do
  today=$(date -u -d "2026-11-30 + $d days" +%F)
  daynum=$(( ( $(date -u -d "$today" +%s) ) / 86400 ))
  echo "== day $d $today" >>"$ledger"
  start_on "$today"
  case $d in
    0)
      # Play the library a while: mark pear (2) 生词 and plum (3) known.
      mark_while_playing ctrl+n 2 ctrl+k 3
      printf '%s\r\n' "$(meaning_of apple)" "$(meaning_of grape)" "$(meaning_of lemon)" "$(meaning_of mango)" \
        >"$work/Lib/zz.lib"
      dictate zz.lib apple x:grape lemon mango
      echo "dictated apple grape(wrong first) lemon mango" >>"$ledger"
      ;;
    *)
      if [ "$d" = 5 ]; then mark_while_playing ctrl+n 8; fi   # peach 生词
      mapfile -t due < <(due_words "$daynum" | awk '!seen[$0]++')
      if [ ${#due[@]} -gt 0 ] || [ "$d" = $((days - 1)) ]; then
        : >"$work/Lib/zz.lib"
        answers=()
        for w in ${due[@]+"${due[@]}"}; do
          printf '%s\r\n' "$(meaning_of "$w")" >>"$work/Lib/zz.lib"
          # A planned lapse: lemon answered wrong on its second review.
          if [ "$w" = lemon ] && [ "$d" = 8 ]; then answers+=("x:$w"); else answers+=("$w"); fi
        done
        # On the last day a mastered word is asked early and answered wrong: it lapses.
        if [ "$d" = $((days - 1)) ]; then
          printf '%s\r\n' "$(meaning_of pear)" >>"$work/Lib/zz.lib"; answers+=("x:pear")
        fi
        dictate zz.lib "${answers[@]}"
        echo "dictated ${answers[*]}" >>"$ledger"
      fi
      ;;
  esac
  case $d in 0|3|8|9|$((days - 1))) photograph ;; esac
  leave
  python3 - "$record" >>"$ledger" <<'PY'
import sqlite3, sys
d = sqlite3.connect(sys.argv[1])
print("  marks:", d.execute("SELECT cast(word_key AS text), mark FROM word_mark ORDER BY marked_at").fetchall())
print("  schedule:", d.execute("SELECT cast(word AS text), due_day, round(stability,1) FROM schedule ORDER BY word_key").fetchall())
PY
done
cp "$record" "$out/record.sqlite"
cp "$work/Lib/"*.lib "$out/" 2>/dev/null || true
echo "fortnight done"
