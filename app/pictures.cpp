#include "app/pictures.h"

#include <QApplication>
#include <QBackingStore>
#include <QIconEngine>
#include <QImageReader>
#include <QPaintEngine>
#include <QPainter>
#include <QProxyStyle>
#include <QString>
#include <QWidget>
#include <functional>
#include <utility>

namespace {

QString PicturePath(const char* name) { return QStringLiteral(":/") + QLatin1String(name); }

// A reader that takes the picture for PNG without asking the image plugins.
class PngReader : public QImageReader {
 public:
  explicit PngReader(const char* name) : QImageReader(PicturePath(name), QByteArrayLiteral("png")) {
    setAutoDetectImageFormat(false);
  }
};

// The window's own pixels, when the painter draws into them one to one and they can hold
// an opaque picture of this size at the top-left corner; otherwise null.
QImage* DirectPixels(QPainter& painter, QWidget& window, QSize size) {
  QBackingStore* store = window.backingStore();
  // A widget's painter is redirected: its engine holds the device really painted on.
  QPaintDevice* device = painter.paintEngine() ? painter.paintEngine()->paintDevice() : nullptr;
  if (!store || !device || device != store->paintDevice() || device->devType() != QInternal::Image)
    return nullptr;
  auto* pixels = static_cast<QImage*>(device);
  const QImage::Format format = pixels->format();
  const bool fourByteRgb = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                           format == QImage::Format_ARGB32_Premultiplied;
  if (!fourByteRgb || pixels->devicePixelRatio() != 1.0 || !painter.deviceTransform().isIdentity() ||
      pixels->width() < size.width() || pixels->height() < size.height())
    return nullptr;
  return pixels;
}

// An icon that is made the first time it is drawn or measured.
class DeferredIconEngine : public QIconEngine {
 public:
  explicit DeferredIconEngine(std::function<QIcon()> make) : make_(std::move(make)) {}
  QIconEngine* clone() const override { return new DeferredIconEngine(*this); }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, mode, state);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Icon().pixmap(size, scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }

 private:
  const QIcon& Icon() {
    if (!made_) {
      icon_ = make_();
      made_ = true;
    }
    return icon_;
  }
  std::function<QIcon()> make_;
  QIcon icon_;
  bool made_ = false;
};

class DeferredIconStyle : public QProxyStyle {
 public:
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
    if (which != SP_ToolBarHorizontalExtensionButton && which != SP_ToolBarVerticalExtensionButton)
      return QProxyStyle::standardIcon(which, option, widget);
    // Made by whatever style the application has when the icon is first needed.
    return QIcon(new DeferredIconEngine([which] {
      QStyle* style = QApplication::style();
      if (auto* proxy = qobject_cast<QProxyStyle*>(style)) style = proxy->baseStyle();
      return style->standardIcon(which);
    }));
  }
};

}  // namespace

void UseDeferredStandardIcons() {
  if (!dynamic_cast<DeferredIconStyle*>(QApplication::style())) QApplication::setStyle(new DeferredIconStyle);
}

QImage Picture(const char* name) { return PngReader(name).read(); }

QPixmap PicturePixmap(const char* name) { return QPixmap::fromImage(Picture(name)); }

QIcon WindowIcon() { return QIcon(PicturePixmap("zimo.png")); }

void PaintPicture(QPainter& painter, QWidget& window, const char* name) {
  PngReader reader(name);
  const QSize size = reader.size();
  if (QImage* pixels = DirectPixels(painter, window, size)) {
    // An opaque picture decodes to 0xffRRGGBB words, which every four-byte RGB format
    // reads as the same colours. The reader fills an image of the right size and format
    // in place; the view is checked afterwards to be sure it did.
    uchar* first = const_cast<uchar*>(pixels->constBits());
    QImage view(first, size.width(), size.height(), pixels->bytesPerLine(), QImage::Format_RGB32);
    if (reader.read(&view) && view.constBits() == first) return;
  }
  painter.drawImage(QPoint(0, 0), Picture(name));
}
