// The desktop ZUMI runs on, told once as it starts and handed to what depends
// on it: the window system Qt started on (qt_startup.h chose which to try)
// and, on an X server, the kind of window manager that frames the window.
#pragma once

#include "platform/qt/x11_window.h"

namespace zumiras {

enum class WindowSystem {
  kX11,            // an X server of a desktop's own
  kXWayland,       // the X server of a Wayland compositor
  kNativeWayland,  // Wayland itself: the program draws its frame (WaylandFrame)
  kOther,          // a platform with no windows on a screen (Qt's offscreen)
};

struct Desktop {
  WindowSystem window_system = WindowSystem::kOther;
  x11::WindowManager window_manager = x11::WindowManager::kNone;

  // Told from Qt's platform and the window manager's word on the root window;
  // once the application object exists.
  static Desktop of_application();

  bool on_x_server() const {
    return window_system == WindowSystem::kX11 || window_system == WindowSystem::kXWayland;
  }
};

}  // namespace zumiras
