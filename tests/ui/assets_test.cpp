#include <QColor>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRect>
#include <QSet>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <ostream>

// The pictures live in a static library, so their resources must be registered by hand.
static void InitAssets() { Q_INIT_RESOURCE(assets); }

namespace {

struct Loaded {
  QByteArray format;
  QImage image;
};

Loaded Load(const QString& path) {
  InitAssets();
  QImageReader reader(path);
  Loaded out;
  out.format = reader.format();
  out.image = reader.read();
  return out;
}

QByteArray RawBytes(const QString& path) {
  InitAssets();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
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
  const Loaded title = Load(":/title.jpg");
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
  const Loaded bg = Load(":/background.png");
  ASSERT_FALSE(bg.image.isNull());
  EXPECT_EQ(bg.format, "png");
  EXPECT_EQ(bg.image.size(), QSize(340, 652));
  EXPECT_FALSE(bg.image.hasAlphaChannel());

  // PNG header: 8 bits per channel, colour type 2 (RGB, no alpha, no palette).
  const QByteArray raw = RawBytes(":/background.png");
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
  const Loaded ball = Load(QString(":/bubble%1.gif").arg(c.code));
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

  // On the board the picture is smoothly shrunk to a 25 x 25 cell. Just below the middle the
  // body colour must survive within 16 per channel: well under the gap to any other bubble
  // colour, and the nearest listed colour must be its own.
  const QImage cell = ball.image.scaled(25, 25, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
    const QImage img = Load(QString(":/bubble%1.gif").arg(code)).image;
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
  const Loaded icon = Load(":/zimo.ico");
  ASSERT_FALSE(icon.image.isNull());
  EXPECT_EQ(icon.format, "ico");
  EXPECT_EQ(icon.image.size(), QSize(48, 48));

  // Icon directory entry: 8 bits per pixel.
  const QByteArray raw = RawBytes(":/zimo.ico");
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
  const Loaded pointer = Load(":/blank.cur");
  ASSERT_FALSE(pointer.image.isNull());
  EXPECT_EQ(pointer.image.size(), QSize(32, 32));
  int visible = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (pointer.image.pixelColor(x, y).alpha() != 0) ++visible;
  EXPECT_EQ(visible, 0);
}

}  // namespace
