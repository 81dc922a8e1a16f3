#!/usr/bin/env bash
# A learner imports a spreadsheet's CSV through the library page: Ctrl+I right after start (the
# focus on the tab bar), the file chosen in the file dialog, the preview looked at (a screenshot
# goes to ARTEFACTS), 保存; the new library is
# then the selected one, and Play plays it. Starts its own X server.
#   whole_program_import_test.sh PROGRAM ARTEFACTS
set -euo pipefail
source "$(dirname "$0")/x11_helpers.sh"
program=$1
artefacts=$2
work=$(mktemp -d)
pid=""
wm=""
trap clean_up EXIT
start_x_server
mkdir -p "$work/Lib" "$artefacts"

# A header row, quoted fields, a word without a meaning (the graded lists give it) and one that
# no list has.
printf '%s\r\n' 'English,Chinese' '"look after","照顾, 照料"' 'apple,' 'abandon,"vt. 放弃"' \
  'zyzzyva,' >"$work/my words.csv"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=disk
export VERBAMATIC_SOUND_DEVICE="$work/sound.raw" VERBAMATIC_SOUND_LOG="$work/sound.log"
export VERBAMATIC_STATUS_LOG="$work/status.log"
start_window_manager
cd "$work"
"$program" >"$work/out.log" 2>&1 &
pid=$!

main=$(find_window '^Verbamatic$') || fail "no main window"
sleep 0.5
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+i
chooser=$(find_window '^导入单词表$') || fail "no file dialog after Ctrl+I"
sleep 0.5
xdotool windowactivate --sync "$chooser" 2>/dev/null || true
xdotool type --delay 20 "$work/my words.csv"
xdotool key --clearmodifiers Return
preview=$(find_window '^导入单词表 - my words.csv$') || fail "no preview"
sleep 1
import -window root "$artefacts/import-preview.png"
xdotool windowactivate --sync "$preview" 2>/dev/null || true
xdotool key --clearmodifiers alt+s
for _ in $(seq 100); do
  [ -s "$work/Lib/my words.lib" ] && break
  sleep 0.1
done
[ -s "$work/Lib/my words.lib" ] || fail "no library written"
library=$(iconv -f GBK -t UTF-8 "$work/Lib/my words.lib")
grep -q '^\[W\]apple\[M\]n\. ' <<<"$library" || fail "apple's meaning not filled in: $library"
grep -q '^\[W\]look after\[M\]照顾, 照料' <<<"$library" || fail "quoted field lost: $library"
[ "$(wc -l <<<"$library")" -eq 4 ] || fail "not 4 items: $library"
sleep 0.5
import -window root "$artefacts/import-saved.png"
# The new library is the selected one: Play plays it.
xdotool windowactivate --sync "$main" 2>/dev/null || true
xdotool key --clearmodifiers alt+p
wait_status "正在播放: 1 / 4"
xdotool key --clearmodifiers alt+s
wait_status "^播放已停止$"
leave
echo "whole program: imported a CSV of 4 words through the preview and played the new library"
