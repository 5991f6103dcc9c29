#include "platform/qt/desktop.h"

#include <QGuiApplication>
#include <QtGlobal>

namespace zumiras {

Desktop Desktop::of_application() {
  const QString platform = QGuiApplication::platformName();
  if (platform.startsWith(QLatin1String("wayland"))) {
    return {WindowSystem::kNativeWayland, WindowManager::kPlacesWindows};
  }
  if (platform != QLatin1String("xcb")) return {};
  // A Wayland session tells its programs both; its X server is XWayland.
  const WindowSystem x_server =
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? WindowSystem::kX11 : WindowSystem::kXWayland;
  return {x_server, running_x_window_manager()};
}

}  // namespace zumiras
