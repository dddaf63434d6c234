#pragma once
// The borderless title and speed windows: opened centred on the primary screen the first
// time they show, and brought to the front whenever they show.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "app/controls.h"

class CentredWindow : public QWidget {
 public:
  CentredWindow() : QWidget(nullptr) {}

  void setVisible(bool visible) override {
    if (visible && !placed_) {
      placed_ = true;
      if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        const QSize outer = frameGeometry().size();
        move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
      }
    }
    if (visible) BringToFront(*this);  // a minimised window shows as a normal one
    QWidget::setVisible(visible);
    if (visible) BringToFront(*this);
  }

 private:
  bool placed_ = false;
};
