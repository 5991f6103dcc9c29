// Start-up on the desktop at hand. Qt alone would pick native Wayland wherever
// WAYLAND_DISPLAY is set, even where the session's X server would frame and
// centre the window the way it promises; and it answers a failure to start
// with several lines of plugin diagnostics and an abort with a core dump. An
// operator who started the program from a text console should get one clear
// line instead.
#pragma once

namespace zumiras {

class QtStartup {
 public:
  // Chooses the window system unless the user named one in QT_QPA_PLATFORM: the
  // X server when DISPLAY names one (XWayland on a Wayland session), native
  // Wayland only when no X server answers. Exits at once when the environment
  // names no display at all. Then holds everything said on standard error until
  // finish(), and turns a failure to start into one line naming each platform
  // Qt tried and what went wrong there.
  QtStartup();
  ~QtStartup();
  QtStartup(const QtStartup&) = delete;
  QtStartup& operator=(const QtStartup&) = delete;

  // The application object exists: let messages through as usual again, the
  // held ones first, except those about platforms tried before the one that
  // started.
  void finish();
};

}  // namespace zumiras
