#pragma once
// The title window: the title picture with its Play, Rules, About and Exit areas.
#include <QPixmap>
#include <QWidget>

class App;

class FrmSplash : public QWidget {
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

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  App& app_;
  QPixmap picture_;
};
