/*
 * Puts the Services interface on top of Qt and the C++ standard library. A message box is a
 * MsgBoxDialog, owned by the window that BoxOwner picks for the asker. Pointer positions are read
 * and set in coordinates shifted by ToolkitOrigin: GetCursorPos subtracts it and mouse_event adds
 * it back, so a position read and then set lands on the same pixel.
 */
#include "app/qt_services.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTime>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/controls.h"
#include "app/message_box.h"

int QtServices::MessageBox(QWidget* asker, std::string_view prompt, int buttons, std::string_view title) {
  MsgBoxDialog box(prompt, buttons, title);
  return box.Ask(BoxOwner(asker));
}

void QtServices::End() {
  // std::_Exit runs no destructors or atexit handlers and does not flush stdio, so buffered output
  // is flushed here or it is lost.
  std::fflush(nullptr);
  std::_Exit(0);
}

double QtServices::SecondsSinceMidnight() { return QTime::currentTime().msecsSinceStartOfDay() / 1000.0; }

// The steady clock is the one that Qt's precise timers count on.
int64_t QtServices::MonotonicNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::string QtServices::ProgramFolder() { return QCoreApplication::applicationDirPath().toStdString(); }

std::string QtServices::EnvironmentVariable(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value ? std::string(value) : std::string();
}

// Only index 0 and index 1 are answered; any other index, or no primary screen, gives 0.
int32_t QtServices::GetSystemMetrics(int32_t index) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return 0;
  if (index == 0) return screen->geometry().width();
  if (index == 1) return screen->geometry().height();
  return 0;
}

// The pointer in the toolkit's screen pixels: from the primary screen's corner.
int32_t QtServices::GetCursorPos(PointAPI& point) {
  const QPoint pos = QCursor::pos() - ToolkitOrigin();
  point.x = pos.x();
  point.y = pos.y();
  return 1;
}

void QtServices::mouse_event(int32_t flags, int32_t dx, int32_t dy, int32_t, int32_t) {
  // Only absolute moves are carried out; relative moves, buttons and the last two arguments are
  // ignored.
  if (!(flags & MOUSEEVENTF_MOVE) || !(flags & MOUSEEVENTF_ABSOLUTE)) return;
  const int32_t w = GetSystemMetrics(0), h = GetSystemMetrics(1);
  if (w <= 0 || h <= 0) return;
  // 0..65535 spans the primary screen; map back to the pixel that the caller scaled from.
  const int x = static_cast<int>(std::lround(dx * double(w) / 65535.0));
  const int y = static_cast<int>(std::lround(dy * double(h) / 65535.0));
  const QPoint origin = ToolkitOrigin();
  QCursor::setPos(QGuiApplication::primaryScreen(), origin.x() + std::clamp(x, 0, w - 1),
                  origin.y() + std::clamp(y, 0, h - 1));
}
