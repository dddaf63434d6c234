#pragma once
// The program's own pictures, embedded as PNG. They are read with Qt's built-in PNG
// reader alone: an image reader left to guess the format would load every image plugin
// installed, and the program has no use for them.
#include <QIcon>
#include <QImage>
#include <QPixmap>

class QPainter;
class QWidget;

// The embedded picture of this name (":/name"); a null image when it is missing.
QImage Picture(const char* name);
QPixmap PicturePixmap(const char* name);
// The 48 x 48 window icon that all four windows share.
QIcon WindowIcon();

// Installs the application style with the menu bar's extension arrows loaded only when
// they are drawn. Every menu bar fetches them when it is built, and the style reads them
// in a way that loads every image plugin installed; a menu bar as short as the game's
// never shows them. Safe to call more than once.
void UseDeferredStandardIcons();

// Paints an embedded picture at the top-left corner of a window's paint event. When the
// painter draws straight into the window's own pixels, unscaled, the picture is decoded
// right there, so that no decoded copy of it is ever held; otherwise (a grab, a scaled
// screen) it is decoded and drawn as usual.
void PaintPicture(QPainter& painter, QWidget& window, const char* name);
