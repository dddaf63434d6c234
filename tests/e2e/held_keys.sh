#!/usr/bin/env bash
# Keys held down on a real X server while the machine is busy: the X server's own
# auto-repeat, eight processes burning the CPU, and the screen read all along.
#   tests/e2e/held_keys.sh PATH/TO/zimo PATH/TO/screen_probe
set -uo pipefail
bin=$(readlink -f "$1")
probe=$(readlink -f "$2")
suite="e2e held keys"
source "$(dirname "$0")/checks.sh"

source "$(dirname "$0")/xsession.sh"

# Eight processes that keep every core of the machine busy, stopped by their ids.
burners=()
burn() {
  for _ in $(seq 8); do
    (while :; do :; done) &
    burners+=($!)
    pids+=($!)
  done
}
stop_burning() {
  for p in "${burners[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${burners[@]}"; do wait "$p" 2>/dev/null; done
  burners=()
}

# A held key repeats after 250 ms, 30 times a second.
xset r on
xset r rate 250 30
check "the X server repeats held keys" bash -c "xset q | grep -q 'auto repeat:  on'"

# Into a game, with the keyboard's taps, at Very Slow: the game runs only until the held
# Escape pauses it, a few seconds, far from the 51 s of play that the stack needs to reach the
# top at this speed.
launch "$bin"
splash=$(wait_window "Zimo -- Splash Screen") || give_up "title window never showed"
press "$splash" "the title window" Return
speed=$(wait_window "Zimo -- Select Speed") || give_up "speed window never showed"
very_slow "$speed"
press "$speed" "the speed window" Return
game=$(wait_window "Zimo -- The Game") || give_up "game window never showed"
info=$(xwininfo -id "$game")
left=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
top=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
height=$(awk '/Height:/ {print $NF}' <<<"$info")
top=$((top + height - 669))  # the board's client area, below the menu bar

# The board's middle point and the band of "PAUSED" across the window.
watch() { "$probe" "$1" $((left + 150)) $((top + 500)) $((left + 20)) $((top + 140)) 265 76; }
read -r _ n _ p < <(watch 200)
check "the game runs before the hold ($p of $n samples paused)" [ "$n" -gt 0 -a "$p" -eq 0 ]

# Escape held for 3 s under load pauses at once and stays paused, also after its release.
burn
focus "$game" "the game window" && xdo keydown Escape
sleep 0.3
read -r _ n _ p < <(watch 2700)
xdo keyup Escape
read -r _ n2 _ p2 < <(watch 1000)
check "Escape held 3 s keeps the game paused ($p of $n samples paused)" [ "$n" -gt 0 -a "$p" -eq "$n" ]
check "the game stays paused after the release ($p2 of $n2 samples paused)" [ "$n2" -gt 0 -a "$p2" -eq "$n2" ]
kill "$app" 2>/dev/null
wait "$app" 2>/dev/null

# Enter held for 1.5 s on the title window plays; the speed window that follows waits for
# the player, and no game begins. A few tries, since the race depends on timing.
tries=3
good=0
for _ in $(seq $tries); do
  launch "$bin"
  splash=$(wait_window "Zimo -- Splash Screen") || break
  focus "$splash" "the title window" && xdo keydown Return
  sleep 1.5
  xdo keyup Return
  sleep 0.5  # time for any repeat still queued to arrive
  if shown "Zimo -- Select Speed" && ! shown "Zimo -- The Game"; then good=$((good + 1)); fi
  kill "$app" 2>/dev/null
  wait "$app" 2>/dev/null
done
stop_burning
check "Enter held on the title window leaves the speed window waiting ($good of $tries tries)" [ "$good" -eq "$tries" ]
finish
