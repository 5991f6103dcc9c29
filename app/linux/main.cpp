#include <QApplication>

#include "platform/qt/qt_startup.h"
#include "platform/qt/zumi_window.h"

int main(int argc, char* argv[]) {
  zumiras::QtStartup startup;  // without a display: one clear line, exit status 1
  QApplication app(argc, argv);
  startup.finish();
  zumiras::ZumiWindow window;
  window.show();
  return app.exec();
}
