// Where the window first opens: centred, frame included, on the free area of
// the monitor it opens on. Each kind of window manager frames and places a new
// window its own way, and is met by a strategy of its own, named for what it
// relies on; the kind is told once with the desktop (desktop.h).
#pragma once

#include <QRect>

class QWidget;

namespace zumiras {

class FixedGeometry;

// How the desktop's window manager frames and places a new window; what the
// program must do to open centred with its frame.
enum class WindowManager {
  // None, on no screen a person sees (Qt's offscreen platform): the window goes
  // where it asks, unframed.
  kNone,
  // None on the X server, or one still starting: the window goes where it
  // asks, unframed, until one frames it.
  kNotRunning,
  // Says beforehand what frame it will add (_NET_REQUEST_FRAME_EXTENTS) and
  // puts the frame's corner where a window with north-west gravity asks
  // (Openbox, xfwm4, marco, muffin, mutter): the window asks for the corner
  // that centres its frame.
  kEstimatesFrames,
  // KWin: says nothing of the frame before it has mapped the window, and
  // places a window that asks for no place by a policy of its own, on the
  // monitors it knows (outputs, not monitors set on one); a window that asks
  // with centre gravity at its first map has its frame centred where the
  // window's centre asks to be.
  kFramesWhenMapping,
  // Weston's: puts the frame where the window first asks, whatever its
  // gravity; ignores its later moves; publishes nothing of the frame, which
  // is learnt from a probe (weston_probe.h).
  kFramesUnseen,
  // A compositor that places new windows by its own policy: native Wayland's,
  // and wlroots' X window manager, run for XWayland by the compositors built
  // on wlroots (labwc, sway), which keeps no frame in X and centres new
  // windows, frame included.
  kPlacesWindows,
};

// The kind of the X window manager that runs now, from what it says of itself
// on the root window. Asked on an X server only.
WindowManager running_x_window_manager();

// What the program does for the window's first place on one kind of desktop.
class FirstPlacement {
 public:
  // The strategy that meets `window_manager`.
  static const FirstPlacement& for_window_manager(WindowManager window_manager);

  // Gives `window` its first place, centred with its frame on `area`, before
  // it is shown.
  virtual void place(FixedGeometry& window, const QRect& area) const = 0;

  // Within the call that shows the window: as Qt is about to map it, and once
  // it has.
  virtual void before_mapping(QWidget& /*window*/) const {}
  virtual void after_mapping(QWidget& /*window*/) const {}

  // Whether the window manager moves the window where it later asks: the
  // window is then centred again once the X server shows its frame, and when
  // monitors change (frame_centring.h).
  virtual bool follows_later_moves() const { return false; }

 protected:
  ~FirstPlacement() = default;
};

}  // namespace zumiras
