#include "scores/high_score_window.h"

#include <QLabel>
#include <QStringDecoder>
#include <algorithm>

#include "app/app.h"
#include "app/controls.h"
#include "core/runtime.h"
#include "app/services.h"
#include "game/game_window.h"
#include "screens/speed_window.h"

namespace {

constexpr int kClientWidth = 387, kClientHeight = 617;  // 5805 x 9255 twips
// A row label shows about thirty characters; a longer text from a hand-edited file is
// shown by its start only, so that a line of megabytes cannot stall every repaint.
constexpr qsizetype kShownCharacters = 256;

// Row texts are bytes from the file or the environment: UTF-8 when they are valid
// UTF-8, otherwise taken as 8-bit text byte for byte.
QString RowText(const std::string& bytes) {
  const QByteArrayView head(bytes.data(), std::min<qsizetype>(static_cast<qsizetype>(bytes.size()), 4 * kShownCharacters));
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  QString text = utf8(head);
  if (utf8.hasError()) text = QString::fromLatin1(head);
  text.truncate(kShownCharacters);
  return text;
}

// A label of the window: plain on the navy ground, or, with a background colour, one of
// the rows' white boxes with a black border.
QLabel* MakeLabel(const QString& caption, const QRect& geometry, const QFont& font, const QColor& text,
                  const QColor& background, QWidget* parent) {
  auto* label = background.isValid() ? new BorderedLabel(caption, Qt::black, parent) : new QLabel(caption, parent);
  SetUpLabel(*label, geometry, font, text, background);
  return label;
}

}  // namespace

FrmHighScores::FrmHighScores(App& app) : QWidget(nullptr), app_(app) {
  setWindowTitle(QStringLiteral(" Zimo -- High Scores"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(kClientWidth, kClientHeight);
  FillBackground(*this, QColor(0, 0, 128));
  BuildControls();
}

FrmHighScores::~FrmHighScores() = default;

void FrmHighScores::BuildControls() {
  const QString arial = QStringLiteral("Arial");

  lblTitle_ = MakeLabel(QStringLiteral("Zimo High Scores"), TwipsRect(105, 165, 5595, 735),
                        ToolkitFont(arial, 27.75, true, true, true), Qt::white, QColor(), this);

  const QFont numberFont = ToolkitFont(arial, 21.75, true, true);
  for (int k = 0; k < zimo::kScoreRows; ++k) {
    const double top = 1080 + 480 * k;
    const QRect where = k < 9 ? TwipsRect(405, top, 495, 405) : TwipsRect(165, top, 735, 405);
    lblNumber_[k] = MakeLabel(QStringLiteral("%1.").arg(k + 1), where, numberFont, Qt::white, QColor(), this);
  }

  const QFont nameFont = ToolkitFont(arial, 14.25, false);
  const QFont scoreFont = ToolkitFont(arial, 15.75, false);
  for (int r = 1; r <= zimo::kScoreRows; ++r) {
    const double top = 1080 + 480 * (r - 1);
    lblName_[r - 1] = MakeLabel(QString(), TwipsRect(960, top, 3000, 405), nameFont, Qt::black, Qt::white, this);
    lblScore_[r - 1] = MakeLabel(QString(), TwipsRect(4200, top, 1260, 405), scoreFont, Qt::black, Qt::white, this);
  }

  cmdClose_ = new CommandButton(QStringLiteral("Close This Window"), QColor(255, 128, 0),
                                ToolkitFont(arial, 14.25, true), this);
  cmdClose_->setGeometry(TwipsRect(480, 8490, 4875, 495));
  connect(cmdClose_, &QPushButton::clicked, this, &FrmHighScores::cmdClose_Click);
  connect(cmdClose_, &CommandButton::keyDown, this, &FrmHighScores::cmdClose_KeyDown);
  // The only control that takes the focus: every key of the window goes to it.
  setFocusProxy(cmdClose_);
}

zimo::ScoreTable::EnvironFn FrmHighScores::Environment() const {
  return [this](std::string_view name) { return app_.services().EnvironmentVariable(name); };
}
void FrmHighScores::GetUsername() { table_.GetUsername(Environment()); }
std::string FrmHighScores::ScoreFilePath() const {
  return zimo::ScoreTable::ScoreFilePath(app_.services().ProgramFolder());
}
void FrmHighScores::ReadScores() {
  table_.ReadScores(ScoreFilePath());
  ShowRows();
}
void FrmHighScores::WriteScores() {
  table_.WriteScores(ScoreFilePath());
  ShowRows();
}

void FrmHighScores::CalculateHighScores() {
  int32_t NewScore = 0;
  FrmZimo& zimo = app_.frmZimo();
  if (zimo.GameEnd()) NewScore = zimo.Score();
  // Reads without waiting for another copy of the game; only a score that enters is written,
  // and when another copy entered better scores meanwhile, the rows show what went to the file.
  const bool entered = table_.Refresh(ScoreFilePath(), Environment(), NewScore);
  ShowRows();
  if (!entered) return;
  ZOrder(0);
  setVisible(true);
  app_.services().MessageBox(this, "You have a new high score!!!", zimo::Buttons::OK, "New High Score");
}

void FrmHighScores::ZOrder(int) { BringToFront(*this); }

void FrmHighScores::ShowRows() {
  for (int r = 1; r <= zimo::kScoreRows; ++r) {
    const zimo::ScoreRow& row = table_.Row(r);
    lblName_[r - 1]->setText(RowText(row.Name));
    lblScore_[r - 1]->setText(RowText(row.Score));
  }
}

void FrmHighScores::cmdClose_Click() { setVisible(false); }

void FrmHighScores::cmdClose_KeyDown(int16_t KeyCode, int16_t Shift) {
  const bool ctrlAlone = Shift == zimo::Modifier::Ctrl;
  if (KeyCode == zimo::Key::C && ctrlAlone) cmdClose_Click();
  // Reading whether the speed window shows creates it, hidden, the first time.
  const bool speedWindowShown = app_.frmStart().isVisible();
  if (KeyCode == zimo::Key::X && ctrlAlone && speedWindowShown) {
    app_.services().End();
    return;
  }
  if (KeyCode == zimo::Key::X && ctrlAlone) app_.frmZimo().mnuExit_Click();
}

void FrmHighScores::Form_Load() {
  Services& svc = app_.services();
  CentreOnScreen(*this, svc.GetSystemMetrics(0), svc.GetSystemMetrics(1));
}

void FrmHighScores::Form_Unload(int16_t& Cancel) {
  Cancel = 1;
  cmdClose_Click();
}

void FrmHighScores::closeEvent(QCloseEvent* event) { UnloadOnClose(*this, event); }
