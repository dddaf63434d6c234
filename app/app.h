#pragma once
// The program: its services and the single instance of each of the four windows.
// A window other than the title window is created hidden on first use, and its
// load handler runs before the member that was used.
#include <memory>

class Services;
class KeyFilter;
class FrmZimo;
class FrmHighScores;
class FrmSplash;
class FrmStart;

class App {
 public:
  explicit App(Services& services);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  Services& services() { return services_; }
  KeyFilter& keyFilter() { return *keys_; }

  FrmSplash& frmSplash();
  FrmZimo& frmZimo();
  FrmHighScores& frmHighScores();
  FrmStart& frmStart();

  // Whether a window has been created yet; for tests, since reading a window creates it.
  bool HasZimo() const { return zimo_ != nullptr; }
  bool HasHighScores() const { return highScores_ != nullptr; }
  bool HasStart() const { return start_ != nullptr; }

  // Start-up: the title window alone, shown centred.
  void Start();

 private:
  Services& services_;
  std::unique_ptr<KeyFilter> keys_;  // held keys for all four windows and their boxes
  std::unique_ptr<FrmSplash> splash_;
  std::unique_ptr<FrmZimo> zimo_;
  std::unique_ptr<FrmHighScores> highScores_;
  std::unique_ptr<FrmStart> start_;
};

// Embeds the pictures of a static build; safe to call more than once.
void InitAssets();
