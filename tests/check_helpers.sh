# Shared by the command-line checks; sourced, not run. Each check prints ok or FAIL and counts
# its failures in `failures`; a script ends with `finish`.
failures=0

check() {  # check DESCRIPTION CONDITION...
  local what=$1
  shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failures=$((failures + 1)); return 1; fi
}

# Waits up to $2 tenths of a second for process $1 to end; false when it still runs.
ends_within() {
  for _ in $(seq "$2"); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

finish() {
  echo "$failures failed"
  [ "$failures" -eq 0 ]
}
