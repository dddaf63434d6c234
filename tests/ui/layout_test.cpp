// The game window as the player sees it in each of its screen states, read from its
// rendered pixels: the frame lines, the black block, "PAUSED", the two buttons, the score
// label and the board, each where its numbers put it and stacked in its order.
#include <QFontMetrics>
#include <QImage>

#include "tests/ui/game_fixture.h"

namespace zimo::test {
namespace {

constexpr QRgb kBlackPixel = 0xff000000, kRedPixel = 0xffff0000;
constexpr QRgb kBluePixel = 0xff0000ff, kWhitePixel = 0xffffffff;

// The bounding box of the pixels of exactly one colour inside an area; empty when none.
QRect Ink(const QImage& image, const QRect& area, QRgb colour) {
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) == colour) box |= QRect(x, y, 1, 1);
  return box;
}

// The width of the ink of a text drawn in a font.
int InkWidth(const QFont& font, const QString& text) {
  return QFontMetrics(font).tightBoundingRect(text).width();
}

class LayoutTest : public GameWindowTest {
 protected:
  enum State { Running, Paused, Over, OverAndPaused, EndedTickRunning };

  void SetUp() override {
    background = QImage(QStringLiteral(":/background.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(background.isNull());
  }

  void Reach(State state) {
    BeginGame();
    if (state == Paused) Tap(Qt::Key_Escape);
    if (state == Over || state == OverAndPaused || state == EndedTickRunning) {
      ASSERT_TRUE(EndGameByTick(zimo()));
    }
    if (state == OverAndPaused || state == EndedTickRunning) {
      zimo().setWindowState(Qt::WindowMinimized);
      zimo().setWindowState(Qt::WindowNoState);
    }
    if (state == EndedTickRunning) zimo().cmdContinue()->click();
    zimo().tmrGame().stop();  // no tick between the state and the picture
  }

  QImage Shot() { return zimo().client()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
  QRgb Background(int x, int y) const { return background.pixel(x, y); }

  QImage background;
  // Client pixels of the controls, at 15 twips per pixel.
  const QRect pause = TwipsRect(180, 2070, 4215, 1215);   // 12, 138, 281 x 81
  const QRect button = TwipsRect(780, 4080, 3015, 675);   // 52, 272, 201 x 45
  const QRect score = TwipsRect(1080, 9090, 2400, 525);   // 72, 606, 160 x 35
};

const char* Name(int state) {
  static const char* const names[] = {"running", "paused", "over", "over and paused", "ended, tick running"};
  return names[state];
}

TEST_F(LayoutTest, FrameLinesStandOnTheirNumbersInEveryState) {
  // Each line is 2 pixels wide, centred on its coordinate and reaching both end points:
  // top (570, 1035)-(3990, 1035), bottom (585, 8940)-(3990, 8940), left (585, 1020)-(585, 8940),
  // right (3990, 1020)-(3990, 8940); so the corners are closed.
  const QPoint onLines[] = {{38, 68},  {150, 68},  {266, 69},  {150, 69},   // top: rows 68, 69
                            {39, 595}, {150, 596}, {266, 595},              // bottom: rows 595, 596
                            {38, 300}, {39, 68},   {38, 596},               // left: columns 38, 39
                            {265, 68}, {266, 300}, {266, 596}};             // right: columns 265, 266
  const QPoint besideLines[] = {{37, 300}, {267, 300}, {150, 67}, {150, 597},
                                {37, 68},  {38, 67},   {267, 596}, {266, 597}};
  for (State state : {Running, Paused, Over, OverAndPaused, EndedTickRunning}) {
    SCOPED_TRACE(Name(state));
    Reach(state);
    const QImage shot = Shot();
    for (const QPoint& p : onLines) EXPECT_EQ(shot.pixel(p), kBlackPixel) << p.x() << "," << p.y();
    for (const QPoint& p : besideLines) {
      ASSERT_NE(Background(p.x(), p.y()), kBlackPixel);
      EXPECT_EQ(shot.pixel(p), Background(p.x(), p.y())) << p.x() << "," << p.y();
    }
  }
}

TEST_F(LayoutTest, EachStateShowsItsOverlaysInTheirPlacesColoursAndOrder) {
  struct Case {
    State state;
    bool block;      // the black block and the red "PAUSED" over it
    QRgb buttonFace; // 0: no button shows
    QString caption;
  } cases[] = {{Running, false, 0, {}},
               {Paused, true, kRedPixel, QStringLiteral("Continue")},
               {Over, false, kBluePixel, QStringLiteral("New Game?")},
               {OverAndPaused, true, kRedPixel, QStringLiteral("Continue")},  // "Continue" covers "New Game?"
               {EndedTickRunning, false, kBluePixel, QStringLiteral("New Game?")}};
  const int bubble = 6 * kRows + 3;  // column 6, row 3
  for (const Case& c : cases) {
    SCOPED_TRACE(Name(c.state));
    Reach(c.state);
    zimo().board()[bubble] = Cell{kBlue, kBlue};
    const QImage shot = Shot();
    const QPoint cell = BoardView::CellRect(bubble).center();
    const QPoint emptyCell(150, 400);

    // The block hides the whole board, bubbles included; otherwise the board shows.
    if (c.block) {
      EXPECT_EQ(Ink(shot, QRect(40, 70, 225, 525), kBlackPixel).size(), QSize(225, 525))
          << "the board shows through";
      EXPECT_EQ(shot.pixel(cell), kBlackPixel);
    } else {
      EXPECT_EQ(shot.pixel(emptyCell), Background(emptyCell.x(), emptyCell.y()))
          << "an empty cell shows the background";
      EXPECT_NE(shot.pixel(cell), Background(cell.x(), cell.y())) << "the bubble is hidden";
      EXPECT_NE(shot.pixel(cell), kBlackPixel);
    }

    // "PAUSED": red, Arial 42 pt bold, centred across its label, drawn over the block; the
    // label itself is transparent, so beside the block the background shows through it.
    const QRect red = Ink(shot, pause, kRedPixel);
    if (c.block) {
      const QFont font = zimo().lblPause()->font();
      EXPECT_EQ(font.family(), QStringLiteral("Arial"));
      EXPECT_EQ(font.pixelSize(), 56);
      EXPECT_TRUE(font.bold());
      ASSERT_FALSE(red.isEmpty());
      EXPECT_NEAR(red.center().x(), pause.center().x(), 2);
      EXPECT_NEAR(red.width(), InkWidth(font, QStringLiteral("PAUSED")), 3);
      EXPECT_NEAR(red.height(), QFontMetrics(font).capHeight(), 3);
      EXPECT_TRUE(pause.contains(red));
    } else {
      EXPECT_TRUE(red.isEmpty()) << "\"PAUSED\" shows";
    }
    EXPECT_EQ(shot.pixel(20, 150), Background(20, 150)) << "the pause label is not transparent";

    // The button: its face colour, its black caption centred in Arial 20.25 pt bold.
    const QPoint face = button.topLeft() + QPoint(6, 6);
    if (c.buttonFace) {
      EXPECT_EQ(shot.pixel(face), c.buttonFace);
      EXPECT_EQ(shot.pixel(button.bottomRight() - QPoint(6, 6)), c.buttonFace);
      const QFont font = c.buttonFace == kRedPixel ? zimo().cmdContinue()->font() : zimo().cmdNew()->font();
      EXPECT_EQ(font.family(), QStringLiteral("Arial"));
      EXPECT_EQ(font.pixelSize(), 27);
      EXPECT_TRUE(font.bold());
      const QRect caption = Ink(shot, button.adjusted(5, 5, -6, -6), kBlackPixel);
      ASSERT_FALSE(caption.isEmpty());
      EXPECT_NEAR(caption.center().x(), button.center().x(), 2);
      EXPECT_NEAR(caption.width(), InkWidth(font, c.caption), 3);
    } else {
      EXPECT_EQ(shot.pixel(face), Background(face.x(), face.y())) << "a button shows";
    }
  }
}

TEST_F(LayoutTest, ScoreLabelIsABorderedTransparentBoxWithItsNumberCentredInWhite) {
  for (State state : {Running, Paused, Over, OverAndPaused}) {
    SCOPED_TRACE(Name(state));
    Reach(state);
    for (const QString& text : {QStringLiteral("0"), QStringLiteral("123450")}) {
      zimo().lblScore()->setText(text);
      const QImage shot = Shot();
      // A one-pixel black border on the label's edges, none outside them.
      const int middle = score.center().y(), nearLeft = score.left() + 5;
      for (const QPoint& p : {QPoint(score.left(), middle), QPoint(score.right(), middle),
                              QPoint(nearLeft, score.top()), QPoint(nearLeft, score.bottom())})
        EXPECT_EQ(shot.pixel(p), kBlackPixel) << p.x() << "," << p.y();
      for (const QPoint& p : {QPoint(score.left() - 1, middle), QPoint(nearLeft, score.top() - 1)})
        EXPECT_EQ(shot.pixel(p), Background(p.x(), p.y())) << p.x() << "," << p.y();
      // Transparent inside the border.
      EXPECT_EQ(shot.pixel(score.topLeft() + QPoint(3, 3)), Background(score.left() + 3, score.top() + 3));
      const QFont font = zimo().lblScore()->font();
      EXPECT_EQ(font.family(), QStringLiteral("Arial"));
      EXPECT_EQ(font.pixelSize(), 27);
      EXPECT_TRUE(font.bold());
      const QRect white = Ink(shot, score.adjusted(1, 1, -1, -1), kWhitePixel);
      ASSERT_FALSE(white.isEmpty()) << text.toStdString();
      EXPECT_NEAR(white.center().x(), score.center().x(), 2) << text.toStdString();
      EXPECT_NEAR(white.center().y(), score.center().y(), 3) << text.toStdString();
      EXPECT_NEAR(white.width(), InkWidth(font, text), 3) << text.toStdString();
    }
  }
}

}  // namespace
}  // namespace zimo::test
