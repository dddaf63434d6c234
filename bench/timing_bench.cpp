// Runs the game window's real timers headless for a few seconds at each speed and reports
// ticks per second and the intervals between fall steps against their nominal length.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

#include "app/app.h"
#include "app/qt_services.h"
#include "game/game_window.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  QtServices services;
  App app(services);
  FrmZimo& zimo = app.frmZimo();
  const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;

  std::printf("%-10s %8s %12s %12s %12s %10s\n", "Difficulty", "ticks/s", "nominal ms", "mean ms",
              "p99 ms", "error %");
  for (int16_t difficulty : {60, 30, 15, 7}) {
    zimo.SetDifficulty(difficulty);
    zimo.setVisible(true);
    zimo.StartGame();
    long ticks = 0;
    std::vector<double> intervals;
    QElapsedTimer clock;
    clock.start();
    qint64 lastFall = -1;
    // Runs after the window's own tick handler: a tick that made a fall step leaves the
    // counter at 1. The board is emptied each tick so that play never ends.
    auto observer = QObject::connect(&zimo.tmrGame(), &QTimer::timeout, [&] {
      ++ticks;
      if (zimo.state().FallCounter == 1) {
        const qint64 now = clock.nsecsElapsed();
        if (lastFall >= 0) intervals.push_back((now - lastFall) / 1e6);
        lastFall = now;
      }
      zimo.board().Clear();
    });
    // A local loop: quitting the application would ask every window to close first.
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(observer);
    zimo.tmrGame().stop();

    std::sort(intervals.begin(), intervals.end());
    const double mean = intervals.empty() ? 0 : std::accumulate(intervals.begin(), intervals.end(), 0.0) / intervals.size();
    const double p99 = intervals.empty() ? 0 : intervals[std::min(intervals.size() - 1, intervals.size() * 99 / 100)];
    const double nominal = difficulty * 10.0;
    std::printf("%-10d %8.1f %12.0f %12.2f %12.2f %+10.2f\n", difficulty, ticks / (clock.nsecsElapsed() / 1e9),
                nominal, mean, p99, 100.0 * (mean - nominal) / nominal);
  }
  return 0;
}
