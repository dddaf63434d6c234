#pragma once
// The borderless title and speed windows: opened centred on the primary screen the first
// time they show, and brought to the front whenever they show.
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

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
    QWidget::setVisible(visible);
    if (visible) {
      raise();
      activateWindow();
    }
  }

 private:
  bool placed_ = false;
};
