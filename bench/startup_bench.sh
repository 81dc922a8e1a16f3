#!/usr/bin/env bash
# Start-up and idle figures of the real program in Xvfb, sound to files through SDL's disk driver:
# time from process start to the main window on screen, resident memory once idle, and CPU time
# over 10 idle seconds (from 7 s after start-up, once the sound devices have been let go). The greeting is spoken before the window shows; its length is printed so
# that it can be taken off.
#   xvfb-run -a bash bench/startup_bench.sh build/app/verbamatic
set -euo pipefail
program=$(realpath "$1")
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
cd "$work"
start=$(date +%s.%N)
"$program" >/dev/null 2>&1 &
pid=$!
xdotool search --sync --onlyvisible --name '^Verbamatic - word$' >/dev/null 2>&1
xdotool search --sync --onlyvisible --name '^Verbamatic$' >/dev/null
shown=$(date +%s.%N)
# (the espeak-ng command is optional: without it the greeting counts as 0 s)
greeting=$( (espeak-ng -v sit/cmn-Latn-pinyin --stdout "Quillmoss 背单词" 2>/dev/null || true) | wc -c)
[ "$greeting" -gt 44 ] || greeting=44
# Sound devices are let go after 5 quiet seconds.
sleep 7
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks)
sleep 10
after=$(ticks)
rss=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
hz=$(getconf CLK_TCK)
awk -v s="$start" -v w="$shown" -v g="$greeting" -v r="$rss" -v b="$before" -v a="$after" -v hz="$hz" 'BEGIN {
  greet = (g - 44) / 2 / 22050;
  printf "main window shown after %.2f s (greeting %.2f s of it: %.2f s without)\n", w - s, greet, w - s - greet;
  printf "resident memory at idle: %.1f MB\n", r / 1024;
  printf "CPU time over 10 idle seconds: %.0f ms\n", (a - b) * 1000 / hz;
}'
