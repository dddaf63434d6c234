#include "app/app.h"

#include <QApplication>
#include <QScreen>

#include "app/key_filter.h"
#include "app/pictures.h"
#include "app/services.h"
#include "game/game_window.h"
#include "scores/high_score_window.h"
#include "screens/title_window.h"
#include "screens/speed_window.h"

void InitAssets() { Q_INIT_RESOURCE(assets); }

App::App(Services& services) : services_(services), keys_(std::make_unique<KeyFilter>()) {
  InitAssets();
  UseDeferredStandardIcons();
}

// Windows are destroyed in the reverse order of their possible creation.
App::~App() {
  start_.reset();
  highScores_.reset();
  zimo_.reset();
  splash_.reset();
}

FrmSplash& App::frmSplash() {
  if (!splash_) splash_ = std::make_unique<FrmSplash>(*this);
  return *splash_;
}

// The instance is registered before its load handler runs, so that the load handler's
// own calls back into it find the window instead of creating a second one.
FrmZimo& App::frmZimo() {
  if (!zimo_) {
    zimo_ = std::make_unique<FrmZimo>(*this);
    zimo_->Form_Load();
  }
  return *zimo_;
}

FrmHighScores& App::frmHighScores() {
  if (!highScores_) {
    highScores_ = std::make_unique<FrmHighScores>(*this);
    highScores_->Form_Load();
  }
  return *highScores_;
}

FrmStart& App::frmStart() {
  if (!start_) {
    start_ = std::make_unique<FrmStart>(*this);
    start_->Form_Load();
  }
  return *start_;
}

void App::Start() {
  FrmSplash& splash = frmSplash();
  splash.show();
  // The icon that all four windows share is the program's: given once the title window is
  // on its way to the screen, it does not delay that window, which has no title bar to
  // show it in anyway.
  QMetaObject::invokeMethod(
      qApp, [] { QApplication::setWindowIcon(WindowIcon()); }, Qt::QueuedConnection);
}
