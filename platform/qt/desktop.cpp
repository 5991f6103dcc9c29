#include "platform/qt/desktop.h"

#include <QGuiApplication>
#include <QtGlobal>

namespace zumiras {

Desktop Desktop::of_application() {
  const QString platform = QGuiApplication::platformName();
  Desktop desktop;
  if (platform.startsWith(QLatin1String("wayland"))) {
    desktop.window_system = WindowSystem::kNativeWayland;
  } else if (platform == QLatin1String("xcb")) {
    // A Wayland session tells its programs both; its X server is XWayland.
    desktop.window_system = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                                ? WindowSystem::kX11
                                : WindowSystem::kXWayland;
    desktop.window_manager = x11::running_window_manager();
  }
  return desktop;
}

}  // namespace zumiras
