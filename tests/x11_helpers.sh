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

# Waits up to 10 s for process $1 to end; false when it still runs.
wait_ended() {
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}
