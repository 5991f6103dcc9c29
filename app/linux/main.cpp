#include <QApplication>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/qt/desktop.h"
#include "platform/qt/qt_startup.h"
#include "platform/qt/wayland_frame.h"
#include "platform/qt/zumi_window.h"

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
  const auto desktop = zumiras::Desktop::of_application();
  zumiras::ZumiWindow window(desktop);
  std::optional<zumiras::WaylandFrame> frame;
  if (desktop.window_system == zumiras::WindowSystem::kNativeWayland) frame.emplace(window);
  if (frame) {
    frame->show();
  } else {
    window.show();
  }
  const int status = app.exec();
  if (frame) {
    // Qt 6.4 can hang for good when it disconnects from a Wayland compositor:
    // its event thread waits for a read the main thread never finishes, and the
    // main thread waits for that thread. Nothing is left to save or close.
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}
