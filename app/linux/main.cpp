#include <QApplication>

#include "platform/qt/qt_startup.h"
#include "platform/qt/zumi_window.h"

int main(int argc, char* argv[]) {
  zumiras::QtStartup startup;  // picks the window system; a failure to start is one line
  QApplication app(argc, argv);
  // The installed desktop entry's name: Wayland compositors match the window to
  // its menu entry and icon by this id.
  QApplication::setDesktopFileName("org.example.zumiras");
  startup.finish();
  zumiras::ZumiWindow window;
  window.show();
  return app.exec();
}
