#!/usr/bin/env bash
# The real program in a real X server with the real engines (sound to files through SDL's disk
# driver): it starts, shows its main window and the show box, ends on Esc and leaves its
# settings file behind. Run under xvfb-run.
set -euo pipefail
program=$1
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

export XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
cd "$work"
"$program" >"$work/out.log" 2>&1 &
pid=$!

fail() { echo "FAIL: $*"; cat "$work/out.log"; exit 1; }
timeout 30 xdotool search --sync --onlyvisible --name '^Verbamatic - word$' >/dev/null ||
  fail "no show box"
main=$(timeout 30 xdotool search --sync --onlyvisible --name '^Verbamatic$' | head -n 1) ||
  fail "no main window"
xdotool windowfocus --sync "$main"
xdotool key --clearmodifiers Escape
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "still running 10 s after Esc"
wait "$pid" || fail "exit code $?"
[ -s "$work/config/Quillmoss/Verbamatic.reg" ] || fail "no settings file"
grep -q '"Read"=dword:' "$work/config/Quillmoss/Verbamatic.reg" || fail "settings incomplete"
echo "whole program: started, ended on Esc, settings saved"
