# Shared by the whole-program checks; sourced, not run.

# Looks for a visible window by name until it is there, 30 s at most. xdotool's own --sync search
# gives up with an X error (BadWindow) when a window it is examining goes away meanwhile, as the
# splash does at the moment the main window comes up; a failed look is simply tried again.
find_window() {
  local found=""
  for _ in $(seq 300); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}

# shellcheck source=tests/check_helpers.sh
source "$(dirname "${BASH_SOURCE[0]}")/check_helpers.sh"

# Waits up to 10 s for process $1 to end; false when it still runs.
wait_ended() { ends_within "$1" 100; }

# What follows expects the script to have set `work` (its scratch folder, where the program's
# output goes to out.log and its status lines to status.log) and, where it applies, `settings`
# (the settings file), `pid` (the program) and `main` (its main window). A script may define
# fail_details to print more of what it saw.

# Says what went wrong and what the test saw, so that a rare failure can be understood from the
# log alone, and ends the test.
fail() {
  echo "FAIL: $*"
  if declare -F fail_details >/dev/null; then
    fail_details
  fi
  if [ -s "$work/status.log" ]; then
    echo "--- status lines:"
    cat "$work/status.log"
  fi
  if [ -n "${settings:-}" ] && [ -s "$settings" ]; then
    echo "--- settings:"
    cat "$settings"
  fi
  echo "--- program output:"
  cat "$work/out.log" 2>/dev/null || true
  exit 1
}

# Waits up to 40 s for a status line that matches the extended regular expression $1.
wait_status() {
  for _ in $(seq 400); do
    grep -qE "$1" "$work/status.log" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "no status line like '$1'"
}

# The position of the last progress line.
last_position() { grep -oE '正在播放: [0-9]+' "$work/status.log" | tail -n 1 | grep -oE '[0-9]+$'; }

# A stored DWORD setting, as its eight hex digits.
stored() { sed -n "s/^\"$1\"=dword:\\(.*\\)/\\1/p" "$settings" | tr -d '\r'; }

# Gives the keyboard to the main window's own buttons, where Esc and Enter are the window's (inside
# a page they do nothing): the mouse goes down on the "使用说明" button and comes up away from it,
# which focuses the button without pressing it.
focus_main_buttons() {
  xdotool mousemove --window "$main" 50 362 mousedown 1 mousemove --window "$main" 200 30 mouseup 1
  sleep 0.2
}

# Waits for the program to end after $1 (what ended it) and checks that it ended well, its
# settings saved.
expect_ended_after() {
  wait_ended "$pid" || fail "still running 10 s after $1"
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "exit code $status after $1"
  [ -s "$settings" ] || fail "no settings file after $1"
}

# Ends the trainer with Esc and checks that it ended well.
leave() {
  xdotool windowactivate --sync "$main" 2>/dev/null || true
  focus_main_buttons
  xdotool key --clearmodifiers Escape
  wait_ended "$pid" || fail "still running after Esc"
  wait "$pid" || fail "exit code $?"
  pid=""
}

# On the reading page (second tab), opens the voice list and takes a line further down.
choose_another_voice() {
  xdotool mousemove --window "$main" 80 25 click 1
  sleep 0.3
  xdotool mousemove --window "$main" 227 173 click 1
  sleep 0.5
  xdotool key Down Down Return
  sleep 0.3
}

# The checks' EXIT trap: ends the program, every helper started beside it (`wm`, the array
# `helpers`) and the X server, and removes the scratch folder. Every step runs whatever the one
# before it did: the trap matters most when the program has died already, and under `set -e` a
# failed kill would otherwise end the trap and leave the rest running. KEEP_WORK=1 keeps the
# scratch folder for a look after a failure.
clean_up() {
  set +e
  local process
  [ -n "${pid:-}" ] && kill -KILL "$pid" 2>/dev/null
  for process in ${helpers[@]+"${helpers[@]}"} ${wm:-}; do
    kill "$process" 2>/dev/null
  done
  if [ -n "${x_server:-}" ]; then
    kill "$x_server" 2>/dev/null
    wait "$x_server" 2>/dev/null
  fi
  [ -n "${work:-}" ] && [ -z "${KEEP_WORK:-}" ] && rm -rf "$work"
  return 0
}

# Starts a private X server on a display nobody uses and sets DISPLAY once it takes connections.
# (Xvfb picks the number itself and reports it when ready: two tests starting at once cannot take
# the same display, and no client connects too early, which xvfb-run could not promise.) The
# server never resets: by default it does when its last client leaves, and the readiness probe
# below is such a client, so a program connecting during that reset would be turned away. The
# caller kills $x_server when done. X_SCREEN sets another screen size (1024x768x24 unless set).
start_x_server() {
  local reported="$work/x-display"
  for _ in 1 2 3; do
    : >"$reported"
    Xvfb -displayfd 3 -screen 0 "${X_SCREEN:-1024x768x24}" -nolisten tcp -noreset 3>"$reported" >"$work/xvfb.log" 2>&1 &
    x_server=$!
    for _ in $(seq 200); do
      [ -s "$reported" ] && break
      sleep 0.05
    done
    [ -s "$reported" ] || fail "the X server did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(head -n 1 "$reported")"
    export QT_QPA_PLATFORM=xcb
    # A server ending on the same display number at that moment can still take the new
    # server's socket with it when it cleans up (seen once under ASan with tests in parallel):
    # a client must get through before the server counts as started.
    for _ in $(seq 20); do
      xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
      sleep 0.05
    done
    kill "$x_server" 2>/dev/null || true
    wait "$x_server" 2>/dev/null || true
  done
  fail "no client could connect to the X server on $DISPLAY"
}

# Starts openbox on the test's X server; the caller kills $wm when done.
start_window_manager() {
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 0.5
}
