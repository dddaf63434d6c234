#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app.h"
#include "app/qt_services.h"
#include "app/session_bus.h"

namespace {

QtMessageHandler toolkitHandler = nullptr;
bool displayFailed = false;

// While the toolkit opens the display: a display that cannot be opened ends the program
// with one plain line and status 1, instead of the toolkit's advice to reinstall and an
// abort. Every other message passes on unchanged.
void StartupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const bool xcb = context.category && std::strcmp(context.category, "qt.qpa.xcb") == 0;
  if (xcb && message.startsWith(QLatin1String("could not connect to display"))) {
    displayFailed = true;
    return;
  }
  if (!displayFailed) {
    toolkitHandler(type, context, message);
    return;
  }
  if (type != QtFatalMsg) return;  // the toolkit's own account of the same failure
  const char* display = std::getenv("DISPLAY");
  if (display && *display)
    std::fprintf(stderr, "zimo: could not open the display \"%s\" named in DISPLAY\n", display);
  else
    std::fprintf(stderr, "zimo: could not open a display: DISPLAY is not set\n");
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  toolkitHandler = qInstallMessageHandler(StartupMessages);
  KeepSessionBusFromBeingLaunched();
  QApplication application(argc, argv);
  qInstallMessageHandler(toolkitHandler);
  // Windows hide but never close; the program ends only when one of them ends it.
  QApplication::setQuitOnLastWindowClosed(false);
  QtServices services;
  App app(services);
  app.Start();
  return QApplication::exec();
}
