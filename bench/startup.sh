#!/usr/bin/env bash
# Starts the real program under Xvfb and reports: the time until the title window shows,
# the resident memory at the title window and during play, and the share of one core that
# a minute of play at Fast takes while keys are sent.
#   bench/startup.sh PATH/TO/zimo [PLAY_SECONDS]
set -uo pipefail
bin=$(readlink -f "$1")
play_seconds=${2:-60}
source "$(dirname "$0")/../tests/e2e/xsession.sh"

rss_kib() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

start=$(date +%s%N)
launch "$bin"
splash=$(wait_window "Zimo -- Splash Screen") || { echo "title window never showed"; exit 1; }
shown=$(date +%s%N)
sleep 1
rss_title=$(rss_kib "$app")

xdotool key --window "$splash" Return
speed=$(wait_window "Zimo -- Select Speed") || { echo "speed window never showed"; exit 1; }
eval "$(xwininfo -id "$speed" | awk '/Absolute upper-left X/ {print "sx=" $NF} /Absolute upper-left Y/ {print "sy=" $NF}')"
xdotool mousemove $((sx + 40)) $((sy + 164)) click 1  # Fast
sleep 0.2
xdotool mousemove $((sx + 222)) $((sy + 102)) click 1  # Begin Your Game!
game=$(wait_window "Zimo -- The Game") || { echo "game window never showed"; exit 1; }
xdotool windowfocus --sync "$game"

hz=$(getconf CLK_TCK)
t0=$(cpu_ticks "$app")
w0=$(date +%s%N)
keys=(Left Right Up Down Left Left Right Up)
end=$((SECONDS + play_seconds))
i=0
while [ $SECONDS -lt $end ] && kill -0 "$app" 2>/dev/null; do
  xdotool key "${keys[$((i % ${#keys[@]}))]}"
  i=$((i + 1))
  sleep 0.15
done
t1=$(cpu_ticks "$app")
w1=$(date +%s%N)
rss_play=$(rss_kib "$app")

awk -v s="$start" -v e="$shown" -v rt="$rss_title" -v rp="$rss_play" -v t0="$t0" -v t1="$t1" \
    -v w0="$w0" -v w1="$w1" -v hz="$hz" -v keys="$i" 'BEGIN {
  printf "title window shown after   %8.0f ms\n", (e - s) / 1e6
  printf "resident memory at title   %8.1f MiB\n", rt / 1024
  printf "resident memory in play    %8.1f MiB\n", rp / 1024
  printf "CPU share of one core      %8.2f %% over %.0f s of play at Fast, %d keys\n", \
    100 * ((t1 - t0) / hz) / ((w1 - w0) / 1e9), (w1 - w0) / 1e9, keys
}'
