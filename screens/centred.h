#pragma once
// The borderless title and speed windows open centred on the primary screen.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// Moves a window so that its outer rectangle is centred on the primary screen.
inline void CentreOnPrimaryScreen(QWidget& window) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->geometry();
  const QSize outer = window.frameGeometry().size();
  window.move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
}
