#!/usr/bin/env bash
# Installs what is missing, builds, and then plays the game or runs its tests.
#   ./zimo.sh run            build and start the game
#   ./zimo.sh test           build and run every test
#   ./zimo.sh test-sanitize  the same tests built with AddressSanitizer and UBSan
#   ./zimo.sh bench          the benchmarks: rules, timers, start-up and memory
#   ./zimo.sh fuzz [SECONDS] the score-file text and the entry rule under libFuzzer
set -euo pipefail
cd "$(dirname "$0")"

RUN_PACKAGES="g++ cmake ninja-build qt6-base-dev libxcb-xkb-dev libxcb-xinput-dev fonts-liberation"
# The end-to-end test plays the real program on a virtual screen.
TEST_PACKAGES="$RUN_PACKAGES libgtest-dev xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick openbox"
SANITIZE_PACKAGES="$TEST_PACKAGES clang libclang-rt-14-dev"
BENCH_PACKAGES="$TEST_PACKAGES libbenchmark-dev libxcb1-dev"

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
    --no-install-recommends "${missing[@]}"
}

build() {  # build DIR [cmake options...]
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}

run_tests() {  # run_tests DIR
  (cd "$1" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)")
}

case "${1:-run}" in
  run)
    install_missing $RUN_PACKAGES
    build build -DBUILD_TESTING=OFF
    exec ./build/zimo
    ;;
  test)
    install_missing $TEST_PACKAGES
    build build -DBUILD_TESTING=ON
    run_tests build
    ;;
  test-sanitize)
    install_missing $SANITIZE_PACKAGES
    build build-sanitize -DBUILD_TESTING=ON -DZIMO_SANITIZE=ON
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      run_tests build-sanitize
    ;;
  bench)
    install_missing $BENCH_PACKAGES
    build build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DZIMO_BENCH=ON
    ./build-bench/bench/play_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
    ./build-bench/bench/timing_bench 5
    echo "The same with 8 busy processes loading the machine:"
    ./build-bench/bench/timing_bench 20 --busy 8
    bench/startup.sh ./build-bench/zimo
    ;;
  fuzz)
    install_missing $SANITIZE_PACKAGES
    fuzz/run.sh build-fuzz "${2:-30}"
    ;;
  *)
    echo "usage: $0 run|test|test-sanitize|bench|fuzz [SECONDS]" >&2
    exit 2
    ;;
esac
