// The desktop ZUMI runs on, told once as it starts and handed to what depends
// on it: the window system Qt started on (qt_startup.h chose which to try)
// and the kind of window manager that frames and places the window, which
// chooses how the window is first placed.
#pragma once

#include "platform/qt/first_placement.h"

namespace zumiras {

enum class WindowSystem {
  kX11,            // an X server of a desktop's own
  kXWayland,       // the X server of a Wayland compositor
  kNativeWayland,  // Wayland itself: the program draws its frame (WaylandFrame)
  kOther,          // a platform with no windows on a screen (Qt's offscreen)
};

struct Desktop {
  WindowSystem window_system = WindowSystem::kOther;
  WindowManager window_manager = WindowManager::kNone;

  // Told from Qt's platform and, on an X server, the window manager's word on
  // the root window; once the application object exists.
  static Desktop of_application();

  bool on_x_server() const {
    return window_system == WindowSystem::kX11 || window_system == WindowSystem::kXWayland;
  }

  const FirstPlacement& first_placement() const {
    return FirstPlacement::for_window_manager(window_manager);
  }
};

}  // namespace zumiras
