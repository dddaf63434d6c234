#!/usr/bin/env bash
# Zimo's share of one core under Xvfb, idle at the title window and while playing at Fast with
# keys at a player's pace, and its context switches per second; for one build, or for two side
# by side in interleaved rounds (say, before and after a change).
#   bench/cpu.sh [--busy N] [--rounds R] [--idle S] [--play S] ZIMO [OTHER_ZIMO]
# --busy N loads the machine with N spinning processes for the whole run; they are stopped by
# their process ids at the end.
set -uo pipefail
busy=0 rounds=2 idle_s=20 play_s=60
while [ $# -gt 0 ]; do
  case $1 in
    --busy) busy=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --idle) idle_s=$2; shift 2 ;;
    --play) play_s=$2; shift 2 ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { sed -n '2,7p' "$0"; exit 2; }
builds=()
for b in "$@"; do builds+=("$(readlink -f "$b")"); done
source "$(dirname "$0")/../tests/e2e/xsession.sh"

spinners=()
stop_spinners() { [ ${#spinners[@]} -gt 0 ] && kill "${spinners[@]}" 2>/dev/null; }
trap 'stop_spinners; cleanup' EXIT
for _ in $(seq "$busy"); do
  (while :; do :; done) &
  spinners+=($!)
done

hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ {s += $2} END {print s + 0}'; }
now_ns() { date +%s%N; }

# A full table that no game beats: a game over opens no high-score window.
seed_scores() {
  : >"$work/Zimo.txt"
  for _ in $(seq 15); do printf '"PERF"\r\n"999999999"\r\n' >>"$work/Zimo.txt"; done
}

begin_fast() {  # on the speed window: Fast (first time only), then Begin; focus the game
  local speed sx sy game
  speed=$(wait_window "Zimo -- Select Speed") || return 1
  eval "$(xwininfo -id "$speed" | awk '/Absolute upper-left X/ {print "sx=" $NF} /Absolute upper-left Y/ {print "sy=" $NF}')"
  [ "${1:-}" = fast ] && { xdotool mousemove $((sx + 40)) $((sy + 164)) click 1; sleep 0.2; }
  xdotool mousemove $((sx + 222)) $((sy + 102)) click 1
  game=$(wait_window "Zimo -- The Game") || return 1
  focus "$game" "game"
}

measure() {  # measure BUILD: prints "idle_pct idle_csw_per_s play_pct play_csw_per_s game_overs"
  seed_scores
  launch "$1"
  local splash t0 t1 c0 c1 w0 w1 idle_pct idle_csw overs=0
  splash=$(wait_window "Zimo -- Splash Screen") || { echo "title window never showed" >&2; return 1; }
  sleep 2
  t0=$(cpu_ticks "$app"); c0=$(switches "$app"); w0=$(now_ns)
  sleep "$idle_s"
  t1=$(cpu_ticks "$app"); c1=$(switches "$app"); w1=$(now_ns)
  idle_pct=$(awk -v t="$((t1 - t0))" -v w="$((w1 - w0))" -v hz="$hz" 'BEGIN {printf "%.2f", 100 * t / hz / (w / 1e9)}')
  idle_csw=$(awk -v c="$((c1 - c0))" -v w="$((w1 - w0))" 'BEGIN {printf "%.1f", c / (w / 1e9)}')

  press "$splash" "splash" Return
  begin_fast fast || return 1
  sleep 1
  local keys=(Left Left Up Right Right Right Up Left Left Left Left Up Right Right Right Right Right Up Left Down)
  local k=0 batch end
  t0=$(cpu_ticks "$app"); c0=$(switches "$app"); w0=$(now_ns)
  end=$((SECONDS + play_s))
  while [ $SECONDS -lt $end ]; do
    batch=()
    for _ in 1 2 3 4 5 6 7 8; do batch+=(key "${keys[$((k % ${#keys[@]}))]}" sleep 0.25); k=$((k + 1)); done
    xdotool "${batch[@]}"
    local box
    box=$(xdotool search --onlyvisible --name '^Game Over!$' 2>/dev/null | head -n 1)
    if [ -n "$box" ]; then  # OK, New Game, Begin
      press "$box" "box" Return
      sleep 0.2
      game=$(wait_window "Zimo -- The Game") && press "$game" "game" ctrl+n
      begin_fast
      overs=$((overs + 1))
    fi
  done
  t1=$(cpu_ticks "$app"); c1=$(switches "$app"); w1=$(now_ns)
  kill "$app" 2>/dev/null
  wait "$app" 2>/dev/null
  awk -v ip="$idle_pct" -v ic="$idle_csw" -v t="$((t1 - t0))" -v c="$((c1 - c0))" -v w="$((w1 - w0))" \
      -v hz="$hz" -v o="$overs" 'BEGIN {printf "%s %s %.2f %.1f %d\n", ip, ic, 100 * t / hz / (w / 1e9), c / (w / 1e9), o}'
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg); busy processes: $busy"
printf '%-8s %-6s %10s %12s %10s %12s %6s %6s\n' build round "idle CPU%" "idle csw/s" "play CPU%" "play csw/s" overs load1
declare -A rows
for r in $(seq "$rounds"); do
  for i in "${!builds[@]}"; do
    result=$(measure "${builds[$i]}") || continue
    rows[$i]+="$result"$'\n'
    printf '%-8s %-6s %10s %12s %10s %12s %6s %6s\n' "#$((i + 1))" "$r" $result "$(cut -d' ' -f1 /proc/loadavg)"
  done
done
median() { sort -g | awk '{v[NR] = $1} END {printf "%.2f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
echo "medians: idle CPU%, idle csw/s, play CPU%, play csw/s"
for i in "${!builds[@]}"; do
  line="#$((i + 1)) ${builds[$i]}:"
  for f in 1 2 3 4; do line+=" $(printf '%s' "${rows[$i]}" | awk -v f=$f 'NF {print $f}' | median)"; done
  echo "$line"
done
