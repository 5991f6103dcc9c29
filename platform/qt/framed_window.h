// ZUMI's window in the frame its desktop gives it: the window manager's, or on
// native Wayland the program's own (WaylandFrame).
#pragma once

#include <optional>

#include "platform/qt/desktop.h"
#include "platform/qt/wayland_frame.h"
#include "platform/qt/zumi_window.h"

namespace zumiras {

class FramedWindow {
 public:
  explicit FramedWindow(const Desktop& desktop);

  void show();

  // Runs the event loop until the program ends; its exit status.
  int run_event_loop();

 private:
  ZumiWindow window_;
  std::optional<WaylandFrame> own_frame_;
};

}  // namespace zumiras
