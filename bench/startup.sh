#!/usr/bin/env bash
# Starts the real program under Xvfb and reports: the time until the title window is
# mapped and the page faults the program took until then (median of several starts), the
# resident memory at the title window, and, over a minute of play at Fast with keys at a
# human rate, the share of one core and the resident memory at its end. The minute really
# plays: every "Game Over!" is answered and a new game begun.
#   bench/startup.sh PATH/TO/zimo [PLAY_SECONDS] [STARTS]
# map_watch is taken from beside the program (bench/map_watch in its build folder), or
# from $MAP_WATCH.
set -uo pipefail
bin=$(readlink -f "$1")
play_seconds=${2:-60}
starts=${3:-5}
watch=${MAP_WATCH:-$(dirname "$bin")/bench/map_watch}
[ -x "$watch" ] || { echo "no map_watch at $watch (build with -DZIMO_BENCH=ON)"; exit 1; }
source "$(dirname "$0")/../tests/e2e/xsession.sh"

rss_kib() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# A score table that no game beats, so a game over opens no high-score window.
cp "$bin" "$work/zimo"
for _ in $(seq 15); do printf '"BENCH"\r\n"999999999"\r\n'; done >"$work/Zimo.txt"

# Starts the program through map_watch; sets "app", "map_ms" and "faults".
start_watched() {
  rm -f "$work/mapped"
  (cd "$work" && exec "$watch" ./zimo >"$work/mapped" 2>>"$work/zimo.log") &
  pids+=($!)
  for _ in $(seq 1000); do [ -s "$work/mapped" ] && break; sleep 0.01; done
  read -r app map_ms faults _ <"$work/mapped"
  pids+=("$app")
}
stop_app() {
  kill "$app" 2>/dev/null
  for _ in $(seq 100); do kill -0 "$app" 2>/dev/null || return 0; sleep 0.05; done
  kill -9 "$app" 2>/dev/null
}

: >"$work/starts"
for _ in $(seq "$starts"); do
  start_watched
  [[ "$faults" =~ ^[0-9]+$ ]] || { echo "title window never mapped: $(cat "$work/mapped")"; exit 1; }
  echo "$map_ms $faults" >>"$work/starts"
  sleep 1
  stop_app
done

start_watched
splash=$(wait_window "Zimo -- Splash Screen") || { echo "title window never showed"; exit 1; }
sleep 2
rss_title=$(rss_kib "$app")

# Clicks Begin on the speed window; Fast is clicked first when asked (it stays selected).
begin() {
  local speed sx sy game
  speed=$(wait_window "Zimo -- Select Speed") || { echo "speed window never showed"; exit 1; }
  eval "$(xwininfo -id "$speed" | awk '/Absolute upper-left X/ {print "sx=" $NF} /Absolute upper-left Y/ {print "sy=" $NF}')"
  if [ "${1:-}" = fast ]; then
    xdotool mousemove $((sx + 40)) $((sy + 164)) click 1
    sleep 0.2
  fi
  xdotool mousemove $((sx + 222)) $((sy + 102)) click 1
  game=$(wait_window "Zimo -- The Game") || { echo "game window never showed"; exit 1; }
  focus "$game" "game"
}

press "$splash" "splash" Return
begin fast

hz=$(getconf CLK_TCK)
t0=$(cpu_ticks "$app")
w0=$(date +%s%N)
keys=(Left Right Up Down Left Left Right Up)
end=$((SECONDS + play_seconds))
i=0
games=0
while [ $SECONDS -lt $end ] && kill -0 "$app" 2>/dev/null; do
  xdotool key "${keys[$((i % ${#keys[@]}))]}"
  i=$((i + 1))
  sleep 0.15
  # A finished game: OK on its box, New Game, and Begin again at the same speed.
  box=$(xdotool search --onlyvisible --name '^Game Over!$' 2>/dev/null | head -n 1)
  if [ -n "$box" ]; then
    press "$box" "box" Return
    game=$(wait_window "Zimo -- The Game") && press "$game" "game" ctrl+n
    begin
    games=$((games + 1))
  fi
done
t1=$(cpu_ticks "$app")
w1=$(date +%s%N)
rss_play=$(rss_kib "$app")
stop_app

map_ms=$(awk '{print $1}' "$work/starts" | median)
faults=$(awk '{print $2}' "$work/starts" | median)
awk -v ms="$map_ms" -v f="$faults" -v n="$starts" -v rt="$rss_title" -v rp="$rss_play" -v t0="$t0" \
    -v t1="$t1" -v w0="$w0" -v w1="$w1" -v hz="$hz" -v keys="$i" -v games="$games" 'BEGIN {
  printf "title window mapped after   %8.1f ms (median of %d starts)\n", ms, n
  printf "page faults until mapped    %8d\n", f
  printf "resident memory at title   %8.1f MiB\n", rt / 1024
  printf "resident memory after play %8.1f MiB\n", rp / 1024
  printf "CPU share of one core      %8.2f %% over %.0f s of play at Fast, %d keys, %d games finished\n", \
    100 * ((t1 - t0) / hz) / ((w1 - w0) / 1e9), (w1 - w0) / 1e9, keys, games
}'
