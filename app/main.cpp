#include <QApplication>

#include "app/app.h"
#include "app/qt_services.h"
#include "app/session_bus.h"

int main(int argc, char** argv) {
  KeepSessionBusFromBeingLaunched();
  QApplication application(argc, argv);
  // Windows hide but never close; the program ends only when one of them ends it.
  QApplication::setQuitOnLastWindowClosed(false);
  QtServices services;
  App app(services);
  app.Start();
  return QApplication::exec();
}
