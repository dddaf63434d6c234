#!/usr/bin/env bash
# The end-to-end sessions again and again while BUSY processes (8 unless given) load the
# machine, to show that none of them hangs or fails on a slow desktop. Prints a line for each
# run and a count; the output of every failed run is kept in FOLDER.
#   tests/e2e/soak.sh PATH/TO/zimo PATH/TO/screen_probe RUNS FOLDER [BUSY]
set -uo pipefail
if [ $# -lt 4 ] || [ $# -gt 5 ] || ! [[ "$3" =~ ^[0-9]+$ && "${5:-8}" =~ ^[0-9]+$ ]]; then
  echo "usage: $0 PATH/TO/zimo PATH/TO/screen_probe RUNS FOLDER [BUSY]" >&2
  exit 2
fi
bin=$(readlink -f "$1")
probe=$(readlink -f "$2")
runs=$3
logs=$(mkdir -p "$4" && cd "$4" && pwd)
busy=${5:-8}
here=$(dirname "$0")

burners=()
stop_burning() {
  for p in "${burners[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${burners[@]}"; do wait "$p" 2>/dev/null; done
}
trap stop_burning EXIT
for _ in $(seq "$busy"); do
  (while :; do :; done) &
  burners+=($!)
done

sessions=("run.sh $bin" "windows.sh $bin" "boxes.sh $bin" "held_keys.sh $bin $probe")
total=0
failures=0
for run in $(seq "$runs"); do
  for session in "${sessions[@]}"; do
    read -r script args <<<"$session"
    start=$(date +%s)
    # A session that outlives this bound hangs: it is stopped and counted as failed.
    timeout -k 10 300 "$here/$script" $args >"$logs/current.log" 2>&1
    status=$?
    secs=$(($(date +%s) - start))
    total=$((total + 1))
    if [ "$status" -eq 0 ]; then
      echo "run $run $script: ok in ${secs} s"
    else
      failures=$((failures + 1))
      mv "$logs/current.log" "$logs/run$run-${script%.sh}.log"
      echo "run $run $script: FAILED (status $status) in ${secs} s:"
      grep -E '^FAILED|^xsession' "$logs/run$run-${script%.sh}.log" | sed 's/^/    /'
    fi
  done
done
rm -f "$logs/current.log"
echo "soak: $total sessions in $runs runs with $busy busy processes, $failures failed (load $(cut -d' ' -f1-3 /proc/loadavg))"
[ "$failures" -eq 0 ]
