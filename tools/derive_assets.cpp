// Derives the pictures that the program embeds from the drawn pictures in assets/, so
// that the program reads nothing but PNG at run time (Qt reads PNG without a plugin):
//   derive_assets SOURCE_DIR OUT_DIR
// writes into OUT_DIR:
//   title.png          the title picture, pixel for pixel as the JPEG decodes
//   zimo.png           the 48 x 48 window icon from zimo.ico
//   blank.png          the 32 x 32 blank pointer from blank.cur
//   bubble1..7.png     the bubbles already shrunk to one 25 x 25 cell, exactly as the game
//                      window shrank them from the 300 x 300 GIFs when it loaded
// It runs at build time and may use Qt's image plugins; the program never does.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <cstdio>

namespace {

constexpr int kCellPixels = 25;

bool Fail(const QString& what) {
  std::fprintf(stderr, "derive_assets: %s\n", qPrintable(what));
  return false;
}

bool Read(const QString& path, QImage* image) {
  QImageReader reader(path);
  if (reader.read(image)) return true;
  return Fail(path + ": " + reader.errorString());
}

bool Write(const QImage& image, const QString& path) {
  // Best zlib compression: the file is written once and read at every start.
  if (image.save(path, "PNG", 0)) return true;
  return Fail(path + ": cannot write");
}

// The bubble as a cell shows it: the game window put the GIF into a pixmap (which holds
// premultiplied alpha) and shrank that smoothly to the cell. PNG keeps straight alpha;
// the test of the embedded pictures checks that loading this file gives back the same
// premultiplied pixels.
QImage CellBubble(const QImage& ball) {
  return ball.convertToFormat(QImage::Format_ARGB32_Premultiplied)
      .scaled(kCellPixels, kCellPixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: derive_assets SOURCE_DIR OUT_DIR\n");
    return 2;
  }
  const QDir source(QString::fromLocal8Bit(argv[1]));
  const QDir out(QString::fromLocal8Bit(argv[2]));
  if (!out.mkpath(QStringLiteral("."))) {
    Fail(out.path() + ": cannot create");
    return 1;
  }

  QImage image;
  bool ok = Read(source.filePath(QStringLiteral("title.jpg")), &image) &&
            Write(image, out.filePath(QStringLiteral("title.png")));
  ok = ok && Read(source.filePath(QStringLiteral("zimo.ico")), &image) &&
       Write(image.convertToFormat(QImage::Format_ARGB32), out.filePath(QStringLiteral("zimo.png")));
  ok = ok && Read(source.filePath(QStringLiteral("blank.cur")), &image) &&
       Write(image.convertToFormat(QImage::Format_ARGB32), out.filePath(QStringLiteral("blank.png")));
  for (int k = 1; ok && k <= 7; ++k) {
    ok = Read(source.filePath(QStringLiteral("bubble%1.gif").arg(k)), &image) &&
         Write(CellBubble(image), out.filePath(QStringLiteral("bubble%1.png").arg(k)));
  }
  return ok ? 0 : 1;
}
