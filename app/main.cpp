#include <QApplication>
#include <QIcon>

#include "app/app.h"
#include "app/qt_services.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QtServices services;
  App app(services);
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/zimo.ico")));
  app.Start();
  return QApplication::exec();
}
