#include "platform/qt/framed_window.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace zumiras {

FramedWindow::FramedWindow(const Desktop& desktop) : window_(desktop) {
  if (desktop.window_system == WindowSystem::kNativeWayland) own_frame_.emplace(window_);
}

void FramedWindow::show() {
  if (own_frame_) {
    own_frame_->show();
  } else {
    window_.show();
  }
}

int FramedWindow::run_event_loop() {
  const int status = QApplication::exec();
  if (own_frame_) {
    // Qt 6.4 can hang for good when it disconnects from a Wayland compositor:
    // its event thread waits for a read the main thread never finishes, and the
    // main thread waits for that thread. Nothing is left to save or close.
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}

}  // namespace zumiras
