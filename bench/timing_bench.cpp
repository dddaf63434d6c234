// Plays the game window headless for a few seconds at each speed, through its real clock and
// wake-up timer, and reports the ticks run per second and the wall-clock intervals between
// fall steps against their nominal length.
//   timing_bench [SECONDS] [--busy N]
// --busy N starts N processes that spin for the whole run, to measure on a loaded machine;
// they are stopped by their process ids at the end.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/app.h"
#include "app/qt_services.h"
#include "game/game_window.h"

namespace {

std::vector<pid_t> StartBusy(int n) {
  std::vector<pid_t> pids;
  for (int i = 0; i < n; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the benchmark
      for (volatile unsigned long spin = 0;; ++spin) {
      }
    }
    if (pid > 0) pids.push_back(pid);
  }
  return pids;
}

void StopBusy(const std::vector<pid_t>& pids) {
  for (pid_t pid : pids) kill(pid, SIGKILL);
  for (pid_t pid : pids) waitpid(pid, nullptr, 0);
}

// Fall steps made by tick n of a game on a board kept empty with no keys: at ticks
// Difficulty + 1, 2 * Difficulty + 1, ...
int64_t StepsBy(int64_t ticks, int difficulty) { return ticks < 1 ? 0 : (ticks - 1) / difficulty; }

}  // namespace

int main(int argc, char** argv) {
  double seconds = 5.0;
  int busy = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--busy") == 0 && i + 1 < argc) busy = std::atoi(argv[++i]);
    else seconds = std::atof(argv[i]);
  }
  const std::vector<pid_t> busyPids = StartBusy(busy);

  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QtServices services;
  App app(services);
  FrmZimo& zimo = app.frmZimo();

  std::printf("%-10s %8s %12s %12s %12s %10s\n", "Difficulty", "ticks/s", "nominal ms", "mean ms",
              "p99 ms", "error %");
  for (int16_t difficulty : {60, 30, 15, 7}) {
    zimo.SetDifficulty(difficulty);
    zimo.setVisible(true);
    zimo.StartGame();
    const int64_t ticks0 = zimo.clock().Runs(zimo::GameClock::kTick);
    std::vector<double> intervals;
    QElapsedTimer clock;
    clock.start();
    qint64 firstStep = -1, lastStep = -1;
    int64_t stepsSeen = 0, stepsAtFirst = 0;
    // Runs after the window's own wake-up handler. Each fall step on the empty board is a
    // landing that brings a bubble in; the board is emptied again so that play never ends.
    auto observer = QObject::connect(&zimo.tmrWake(), &QTimer::timeout, [&] {
      const int64_t steps = StepsBy(zimo.clock().Runs(zimo::GameClock::kTick) - ticks0, difficulty);
      if (steps == stepsSeen) return;
      const qint64 now = clock.nsecsElapsed();
      if (firstStep < 0) {
        firstStep = now;
        stepsAtFirst = steps;
      } else {
        intervals.push_back((now - lastStep) / 1e6 / static_cast<double>(steps - stepsSeen));
      }
      lastStep = now;
      stepsSeen = steps;
      zimo.board().Clear();
    });
    // A local loop: quitting the application would ask every window to close first.
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(observer);
    zimo.tmrWake_Timer();  // the quiet ticks since the last wake-up count too
    const double elapsed = clock.nsecsElapsed() / 1e9;
    const int64_t ticks = zimo.clock().Runs(zimo::GameClock::kTick) - ticks0;
    zimo.tmrGame().stop();

    const double mean =
        stepsSeen > stepsAtFirst ? (lastStep - firstStep) / 1e6 / static_cast<double>(stepsSeen - stepsAtFirst) : 0;
    std::sort(intervals.begin(), intervals.end());
    const double p99 = intervals.empty() ? 0 : intervals[std::min(intervals.size() - 1, intervals.size() * 99 / 100)];
    const double nominal = difficulty * 10.0;
    std::printf("%-10d %8.1f %12.0f %12.2f %12.2f %+10.2f\n", difficulty, ticks / elapsed, nominal, mean, p99,
                100.0 * (mean - nominal) / nominal);
  }
  StopBusy(busyPids);
  return 0;
}
