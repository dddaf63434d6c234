#pragma once
// The title window: the title picture with its Play, Rules, About and Exit areas.
#include <QRect>
#include <QWidget>

#include "screens/centred.h"

class App;

class FrmSplash : public CentredWindow {
  Q_OBJECT
 public:
  explicit FrmSplash(App& app);
  ~FrmSplash() override;

  // Event handlers; public so that tests can raise them directly.
  void Form_Click();
  void Form_KeyDown(int16_t KeyCode, int16_t Shift);
  void imgPlay_Click();
  void imgRules_Click();
  void imgAbout_Click();
  void imgExit_Click();

  // The click areas over the picture, in client pixels.
  static const QRect imgRules;
  static const QRect imgAbout;
  static const QRect imgPlay;
  static const QRect imgExit;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  enum class Area { None, Form, Rules, About, Play, Exit };
  static Area AreaAt(const QPoint& point);

  App& app_;
  Area pressed_ = Area::None;  // where the left button went down
};
