/*
 * Declares the speed window, a CentredWindow that keeps only a reference to App, so the App must
 * outlive it. The control pointers start null and are set once by BuildControls during
 * construction. Each control is parented to the window, so Qt deletes it along with the window.
 */
#pragma once
// The speed window: four speeds, Begin and Show High Scores.
#include <QWidget>

#include "screens/centred.h"

class App;
class CommandButton;
class QLabel;
class QRadioButton;

class FrmStart : public CentredWindow {
  Q_OBJECT
 public:
  explicit FrmStart(App& app);
  ~FrmStart() override;

  // Event handlers; public so that tests can raise them directly.
  void Form_Load();
  void cmdBegin_Click();
  void cmdScores_Click();
  void cmdBegin_KeyDown(int16_t KeyCode, int16_t Shift);
  void cmdScores_KeyDown(int16_t KeyCode, int16_t Shift);
  void optVSlow_KeyDown(int16_t KeyCode, int16_t Shift);
  void optSlow_KeyDown(int16_t KeyCode, int16_t Shift);
  void optMedium_KeyDown(int16_t KeyCode, int16_t Shift);
  void optFast_KeyDown(int16_t KeyCode, int16_t Shift);

  // What tests read.
  QLabel* lblHeadline1() const { return lblHeadline1_; }
  QRadioButton* optVSlow() const { return optVSlow_; }
  QRadioButton* optSlow() const { return optSlow_; }
  QRadioButton* optMedium() const { return optMedium_; }
  QRadioButton* optFast() const { return optFast_; }
  CommandButton* cmdBegin() const { return cmdBegin_; }
  CommandButton* cmdScores() const { return cmdScores_; }

 protected:
  // Watches the four option buttons only.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  // Ends the program on Ctrl+X; all six key-down handlers pass their keys to it.
  void CtrlXEnds(int16_t KeyCode, int16_t Shift);

  App& app_;
  QLabel* lblHeadline1_ = nullptr;
  QRadioButton* optVSlow_ = nullptr;
  QRadioButton* optSlow_ = nullptr;
  QRadioButton* optMedium_ = nullptr;
  QRadioButton* optFast_ = nullptr;
  CommandButton* cmdBegin_ = nullptr;
  CommandButton* cmdScores_ = nullptr;
};
