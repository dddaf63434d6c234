#!/usr/bin/env bash
# Starts the real program with no display set, and with one that no X server serves: each
# time it must say so in one line on the error output and end with status 1, not abort.
#   tests/startup/no_display.sh PATH/TO/zimo
set -uo pipefail
bin=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# A display number that no X server on this machine holds.
n=4242
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done

run() {  # run WHAT EXPECTED-LINE [DISPLAY]
  local what=$1 expected=$2
  local env=(env -i HOME="$work" PATH="$PATH")
  [ $# -ge 3 ] && env+=(DISPLAY="$3")
  (cd "$work" && ulimit -c unlimited 2>/dev/null; exec "${env[@]}" "$bin" >"$work/out" 2>"$work/err")
  local status=$?
  local lines
  lines=$(wc -l <"$work/err")
  if [ "$status" -eq 1 ] && [ "$lines" -eq 1 ] && [ "$(cat "$work/err")" = "$expected" ] &&
     [ ! -s "$work/out" ] && [ -z "$(find "$work" -maxdepth 1 -name 'core*')" ]; then
    echo "ok     $what"
  else
    echo "FAILED $what: status $status, $lines lines on the error output:"
    sed 's/^/    /' "$work/err"
    failed=1
  fi
}

run "DISPLAY unset" "zimo: could not open a display: DISPLAY is not set"
run "DISPLAY empty" "zimo: could not open a display: DISPLAY is not set" ""
run "DISPLAY names no server" "zimo: could not open the display \":$n\" named in DISPLAY" ":$n"
exit $failed
