#include <QApplication>
#include <csignal>

#include "platform/qt/desktop.h"
#include "platform/qt/framed_window.h"
#include "platform/qt/qt_startup.h"

int main(int argc, char* argv[]) {
  // When the X server goes away, a request written before Qt has noticed
  // would raise SIGPIPE and end the program without a word; ignored, the
  // write fails and Qt reports the broken connection and exits with status 1.
  std::signal(SIGPIPE, SIG_IGN);
  zumiras::QtStartup startup;  // picks the window system; a failure to start is one line
  QApplication app(argc, argv);
  // The installed desktop entry's name: Wayland compositors match the window to
  // its menu entry and icon by this id.
  QApplication::setDesktopFileName("org.example.zumiras");
  startup.finish();
  zumiras::FramedWindow window(zumiras::Desktop::of_application());
  window.show();
  return window.run_event_loop();
}
