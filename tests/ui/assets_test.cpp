#include <QBackingStore>
#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QSet>
#include <QtEndian>
#include <QtTest>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "app/app.h"
#include "app/pictures.h"
#include "tests/ui/fake_services.h"
#include "game/game_window.h"
#include "scores/high_score_window.h"
#include "screens/title_window.h"
#include "screens/speed_window.h"

namespace zimo::test {
namespace {

// The drawn pictures, read from the source folder: the program embeds only what the build
// derives from them.
QString Source(const char* name) { return QStringLiteral(ZIMO_SOURCE_ASSETS "/") + QLatin1String(name); }

struct Loaded {
  QByteArray format;
  QImage image;
};

Loaded Load(const QString& path) {
  QImageReader reader(path);
  Loaded out;
  out.format = reader.format();
  out.image = reader.read();
  return out;
}

QByteArray RawBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QImage Embedded(const char* name) {
  InitAssets();
  return Picture(name);
}

int Luma(QColor c) { return (299 * c.red() + 587 * c.green() + 114 * c.blue()) / 1000; }

int ChannelDistance(QColor a, QColor b) {
  return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                   std::abs(a.blue() - b.blue())});
}

int CountIn(const QImage& img, const QRect& r, const std::function<bool(QColor)>& match) {
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (match(img.pixelColor(x, y))) ++n;
  return n;
}

TEST(Assets, TitleIsA697By466JpegWithEachWordInsideItsClickArea) {
  const Loaded title = Load(Source("title.jpg"));
  ASSERT_FALSE(title.image.isNull());
  EXPECT_EQ(title.format, "jpeg");
  EXPECT_EQ(title.image.size(), QSize(697, 466));

  // A word shows as a good number of pixels of its own colour inside its area.
  const auto lightBlue = [](QColor c) { return c.blue() > 200 && c.red() < 190 && c.red() > 60; };
  const auto red = [](QColor c) { return c.red() > 170 && c.green() < 90 && c.blue() < 100; };
  const auto grey = [](QColor c) {
    return c.red() > 120 && std::abs(c.red() - c.green()) < 20 && std::abs(c.red() - c.blue()) < 20;
  };
  const struct {
    const char* word;
    QRect area;
    std::function<bool(QColor)> colour;
  } words[] = {
      {"Play", QRect(496, 320, 73, 49), lightBlue},
      {"Rules", QRect(1, 405, 132, 60), red},
      {"About", QRect(140, 405, 132, 60), red},
      {"Exit", QRect(614, 405, 82, 60), grey},
  };
  for (const auto& w : words) {
    SCOPED_TRACE(w.word);
    EXPECT_GT(CountIn(title.image, w.area, w.colour), 150);
  }
}

TEST(Assets, BackgroundIsAnOpaque24BitPictureDarkUnderTheBoard) {
  const Loaded bg = Load(Source("background.png"));
  ASSERT_FALSE(bg.image.isNull());
  EXPECT_EQ(bg.format, "png");
  EXPECT_EQ(bg.image.size(), QSize(340, 652));
  EXPECT_FALSE(bg.image.hasAlphaChannel());

  // PNG header: 8 bits per channel, colour type 2 (RGB, no alpha, no palette).
  const QByteArray raw = RawBytes(Source("background.png"));
  ASSERT_GT(raw.size(), 26);
  EXPECT_EQ(raw.at(24), 8);
  EXPECT_EQ(raw.at(25), 2);

  // Every cell of the board stays dark, so that even the darkest bubble (luma about 100)
  // stands out against it.
  for (int col = 0; col < 9; ++col)
    for (int row = 0; row < 21; ++row) {
      const QRect cell(40 + 25 * col, 70 + 25 * row, 25, 25);
      long sum = 0;
      for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) sum += Luma(bg.image.pixelColor(x, y));
      EXPECT_LT(sum / (25 * 25), 55) << "cell at column " << col << ", row " << row;
    }
}

struct BubbleCase {
  int code;
  QColor body;
};

void PrintTo(const BubbleCase& c, std::ostream* os) {
  *os << "bubble " << c.code << " " << c.body.name().toStdString();
}

class BubblePicture : public ::testing::TestWithParam<BubbleCase> {};

const BubbleCase kBubbles[] = {
    {1, QColor(0xCE, 0x33, 0xCF)}, {2, QColor(0xE8, 0x28, 0x48)}, {3, QColor(0xEC, 0x85, 0x18)},
    {4, QColor(0xDD, 0xE0, 0x24)}, {5, QColor(0x32, 0xCA, 0x41)}, {6, QColor(0x21, 0x92, 0xDD)},
    {7, QColor(0xF4, 0xF4, 0xF4)},
};

TEST_P(BubblePicture, IsABallInATransparentSurroundShowingItsColourAtCellSize) {
  const BubbleCase c = GetParam();
  const Loaded ball = Load(Source(("bubble" + std::to_string(c.code) + ".gif").c_str()));
  ASSERT_FALSE(ball.image.isNull());
  EXPECT_EQ(ball.format, "gif");
  ASSERT_EQ(ball.image.size(), QSize(300, 300));
  ASSERT_TRUE(ball.image.hasAlphaChannel());

  // One transparent colour, hard-edged: about a fifth of the width is surround, the rest ball.
  int partial = 0, clearInside = 0, solidOutside = 0;
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 300; ++x) {
      const int a = ball.image.pixelColor(x, y).alpha();
      const double r = std::hypot(x + 0.5 - 150, y + 0.5 - 150);
      if (a != 0 && a != 255) ++partial;
      if (r < 115 && a == 0) ++clearInside;
      if (r > 125 && a != 0) ++solidOutside;
    }
  EXPECT_EQ(partial, 0);
  EXPECT_EQ(clearInside, 0);
  EXPECT_EQ(solidOutside, 0);
  for (QPoint corner : {QPoint(0, 0), QPoint(299, 0), QPoint(0, 299), QPoint(299, 299)})
    EXPECT_EQ(ball.image.pixelColor(corner).alpha(), 0);

  // On the board the picture shows smoothly shrunk to a 25 x 25 cell, as the program embeds
  // it. Just below the middle the body colour must survive within 16 per channel: well
  // under the gap to any other bubble colour, and the nearest listed colour must be its own.
  const QImage cell = Embedded(("bubble" + std::to_string(c.code) + ".png").c_str());
  ASSERT_EQ(cell.size(), QSize(25, 25));
  const QColor seen = cell.pixelColor(12, 13);
  EXPECT_EQ(seen.alpha(), 255);
  EXPECT_LE(ChannelDistance(seen, c.body), 16) << seen.name().toStdString();
  for (const BubbleCase& other : kBubbles) {
    if (other.code == c.code) continue;
    EXPECT_LT(ChannelDistance(seen, c.body), ChannelDistance(seen, other.body)) << other.code;
  }
  EXPECT_EQ(cell.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(cell.pixelColor(24, 24).alpha(), 0);
}

INSTANTIATE_TEST_SUITE_P(Palette, BubblePicture, ::testing::ValuesIn(kBubbles),
                         [](const auto& info) { return "Code" + std::to_string(info.param.code); });

TEST(Assets, GlossyBubblesHaveAHighlightAndTheWhiteOneHasNone) {
  // The upper left of a glossy ball is much lighter than its body; the marked white ball is not.
  for (int code = 1; code <= 7; ++code) {
    SCOPED_TRACE(code);
    const QImage img = Load(Source(("bubble" + std::to_string(code) + ".gif").c_str())).image;
    ASSERT_FALSE(img.isNull());
    int brightest = 0;
    for (int y = 60; y < 130; ++y)
      for (int x = 60; x < 130; ++x) brightest = std::max(brightest, Luma(img.pixelColor(x, y)));
    const int body = Luma(img.pixelColor(150, 165));
    if (code == 7) {
      EXPECT_LE(brightest, body + 4);
    } else {
      EXPECT_GE(brightest, 240);
    }
  }
}

TEST(Assets, WindowIconIs48By48With256ColoursAndATransparentSurround) {
  const Loaded icon = Load(Source("zimo.ico"));
  ASSERT_FALSE(icon.image.isNull());
  EXPECT_EQ(icon.format, "ico");
  EXPECT_EQ(icon.image.size(), QSize(48, 48));

  // Icon directory entry: 8 bits per pixel.
  const QByteArray raw = RawBytes(Source("zimo.ico"));
  ASSERT_GT(raw.size(), 22);
  EXPECT_EQ(qFromLittleEndian<quint16>(raw.constData() + 2), 1);  // an icon, not a pointer
  EXPECT_EQ(qFromLittleEndian<quint16>(raw.constData() + 12), 8);

  QSet<QRgb> colours;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) colours.insert(icon.image.pixel(x, y));
  EXPECT_LE(colours.size(), 256);
  EXPECT_EQ(icon.image.pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(icon.image.pixelColor(24, 30).alpha(), 255);
}

TEST(Assets, BlankPointerIs32By32WithEveryPixelTransparent) {
  const Loaded pointer = Load(Source("blank.cur"));
  ASSERT_FALSE(pointer.image.isNull());
  EXPECT_EQ(pointer.image.size(), QSize(32, 32));
  int visible = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (pointer.image.pixelColor(x, y).alpha() != 0) ++visible;
  EXPECT_EQ(visible, 0);
}

// ---- What the program embeds ----

bool IsPng(const QByteArray& raw) { return raw.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n")); }

// The cell picture exactly as the program used to make it from the drawn GIF: a pixmap
// smoothly shrunk to 25 x 25.
QImage CellFromGif(int code) {
  const QImage gif = Load(Source(("bubble" + std::to_string(code) + ".gif").c_str())).image;
  return QPixmap::fromImage(gif)
      .scaled(25, 25, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .toImage()
      .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

struct EmbeddedCase {
  const char* embedded;
  const char* source;  // the drawn picture it comes from
  QSize size;
  bool opaque;
};

TEST(EmbeddedPictures, ArePngsWithThePixelsOfTheDrawnOnes) {
  const EmbeddedCase cases[] = {
      {"title.png", "title.jpg", {697, 466}, true},   {"background.png", "background.png", {340, 652}, true},
      {"zimo.png", "zimo.ico", {48, 48}, false},      {"blank.png", "blank.cur", {32, 32}, false},
  };
  for (const EmbeddedCase& c : cases) {
    SCOPED_TRACE(c.embedded);
    InitAssets();
    EXPECT_TRUE(IsPng(RawBytes(QStringLiteral(":/") + QLatin1String(c.embedded))));
    const QImage embedded = Embedded(c.embedded);
    ASSERT_EQ(embedded.size(), c.size);
    EXPECT_EQ(embedded.hasAlphaChannel(), !c.opaque);
    const QImage drawn = Load(Source(c.source)).image.convertToFormat(embedded.format());
    EXPECT_TRUE(embedded == drawn) << "differs from " << c.source;
  }
}

TEST(EmbeddedPictures, BubblesAreTheCellsThatTheBoardShowedBefore) {
  for (int code = 1; code <= 7; ++code) {
    SCOPED_TRACE(code);
    const std::string name = "bubble" + std::to_string(code) + ".png";
    InitAssets();
    EXPECT_TRUE(IsPng(RawBytes(QStringLiteral(":/") + QString::fromStdString(name))));
    // Compared as the board draws them: premultiplied pixmaps, byte for byte.
    const QImage shown = PicturePixmap(name.c_str()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(shown.size(), QSize(25, 25));
    EXPECT_TRUE(shown == CellFromGif(code));
  }
}

// ---- The program at run time ----

bool ImagePluginMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line))
    if (line.find("/imageformats/") != std::string::npos || line.find("libjpeg") != std::string::npos) return true;
  return false;
}

TEST(PicturesAtRunTime, EveryWindowShowsWithoutAnImagePlugin) {
  // ctest runs each test in a process of its own; a whole-binary run may have loaded the
  // plugins already, in the tests of the drawn pictures.
  if (ImagePluginMapped()) GTEST_SKIP() << "an image plugin was loaded before this test";
  FakeServices svc;
  App app(svc);
  app.Start();
  QCoreApplication::processEvents();  // the window icon
  app.frmSplash().repaint();
  app.frmSplash().imgPlay_Click();
  app.frmStart().repaint();
  app.frmStart().cmdBegin_Click();
  app.frmZimo().repaint();
  app.frmStart().cmdScores_Click();
  app.frmHighScores().repaint();
  QCoreApplication::processEvents();
  EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
  EXPECT_FALSE(ImagePluginMapped());
}

// What the screen shows of a window: on this platform, its backing store.
QImage OnScreen(QWidget& w) {
  return QGuiApplication::primaryScreen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(PicturesAtRunTime, TitlePictureIsDecodedStraightIntoTheWindowAndGivenBackAfterPlay) {
  FakeServices svc;
  App app(svc);
  app.Start();
  FrmSplash& splash = app.frmSplash();
  const QImage drawn = Load(Source("title.jpg")).image.convertToFormat(QImage::Format_RGB32);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&splash));
  splash.repaint();
  EXPECT_TRUE(OnScreen(splash) == drawn);
  splash.repaint(QRect(600, 400, 50, 40));  // a part exposed again
  EXPECT_TRUE(OnScreen(splash) == drawn);
  // A grab paints elsewhere than into the window: the picture is drawn the ordinary way.
  EXPECT_TRUE(splash.grab().toImage().convertToFormat(QImage::Format_RGB32) == drawn);

  splash.imgPlay_Click();
  ASSERT_NE(splash.backingStore(), nullptr);  // not while the click is still being handled
  QCoreApplication::processEvents();
  EXPECT_EQ(splash.backingStore(), nullptr);
  EXPECT_EQ(splash.windowHandle(), nullptr);
  EXPECT_FALSE(splash.isVisible());
  EXPECT_TRUE(app.frmStart().isVisible());
}

// ---- Colours and borders of the labels ----

QColor At(const QImage& img, QPoint p) { return img.pixelColor(p); }

// Pixels of a label as its window paints it, its own rectangle cut out.
QImage LabelPixels(QWidget& window, QWidget& label) {
  const QImage all = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  return all.copy(QRect(label.mapTo(&window, QPoint(0, 0)), label.size()));
}

int Count(const QImage& img, const std::function<bool(QColor)>& match) {
  return CountIn(img, img.rect(), match);
}

TEST(LabelLooks, BordersBackgroundsAndTextColoursAreTheirOwn) {
  FakeServices svc;
  App app(svc);
  FrmZimo& zimo = app.frmZimo();
  zimo.SetDifficulty(15);
  zimo.setVisible(true);
  zimo.StartGame();
  zimo.tmrGame().stop();
  zimo.lblScore()->setText(QStringLiteral("8888"));
  FrmHighScores& scores = app.frmHighScores();
  scores.lblName(1)->setText(QStringLiteral("WWWWWWWW"));
  scores.lblScore(1)->setText(QStringLiteral("8888"));
  FrmStart& speed = app.frmStart();

  const QColor black(0, 0, 0), white(255, 255, 255), red(255, 0, 0), navy(0, 0, 128), darkRed(192, 0, 0);
  const auto near = [](QColor want) {
    return [want](QColor c) { return ChannelDistance(c, want) <= 8; };
  };
  const auto edgesAre = [](const QImage& img, QColor want) {
    const int w = img.width(), h = img.height();
    for (QPoint p : {QPoint(w / 2, 0), QPoint(w / 2, h - 1), QPoint(0, h / 2), QPoint(w - 1, h / 2),
                     QPoint(0, 0), QPoint(w - 1, h - 1)})
      if (img.pixelColor(p) != want) return false;
    return true;
  };

  {  // The score: white digits, a black border, the background picture inside it.
    SCOPED_TRACE("lblScore");
    const QImage img = LabelPixels(*zimo.client(), *zimo.lblScore());
    EXPECT_TRUE(edgesAre(img, black));
    EXPECT_GT(Count(img, near(white)), 100);
    const QPoint inside = zimo.lblScore()->geometry().topLeft() + QPoint(2, 2);
    EXPECT_EQ(At(img, {2, 2}), Embedded("background.png").pixelColor(inside));
  }
  for (QLabel* box : {scores.lblName(1), scores.lblScore(1), scores.lblName(15)}) {
    SCOPED_TRACE("a row's box");  // black border, white inside, black text when there is one
    const QImage img = LabelPixels(scores, *box);
    EXPECT_TRUE(edgesAre(img, black));
    EXPECT_EQ(At(img, {1, 1}), white);
    EXPECT_EQ(Count(img, near(black)) > 2 * (img.width() + img.height()), !box->text().isEmpty());
  }
  for (QLabel* onNavy : {scores.lblTitle(), scores.lblNumber(0), scores.lblNumber(14)}) {
    SCOPED_TRACE(onNavy->text().toStdString());  // white text on the window's navy
    const QImage img = LabelPixels(scores, *onNavy);
    EXPECT_EQ(At(img, {0, 0}), navy);
    EXPECT_GT(Count(img, near(white)), 20);
  }
  {
    SCOPED_TRACE("lblHeadline1");  // black text on the speed window's dark red
    QLabel* headline = speed.findChild<QLabel*>();
    ASSERT_NE(headline, nullptr);
    const QImage img = LabelPixels(speed, *headline);
    EXPECT_EQ(At(img, {0, 0}), darkRed);
    EXPECT_GT(Count(img, near(black)), 100);
  }
  zimo.Form_KeyDown(27, 0);  // paused: the black block under the red word
  {
    SCOPED_TRACE("lblBlock");
    const QImage img = LabelPixels(*zimo.client(), *zimo.lblBlock());
    const QRect aboveTheWord(0, 0, img.width(), 60);
    EXPECT_EQ(CountIn(img, aboveTheWord, near(black)), img.width() * 60);
  }
  {
    SCOPED_TRACE("lblPause");
    const QImage img = LabelPixels(*zimo.client(), *zimo.lblPause());
    EXPECT_GT(Count(img, [](QColor c) { return c == QColor(255, 0, 0); }), 500);
    EXPECT_NE(At(img, {1, 1}), red);
  }
}

}  // namespace
}  // namespace zimo::test
