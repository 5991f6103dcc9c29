#include "platform/qt/first_placement.h"

#include <QWidget>
#include <string_view>

#include "platform/qt/fixed_geometry.h"
#include "platform/qt/weston_probe.h"
#include "platform/qt/x11_window.h"

namespace zumiras {
namespace {

// The names the window managers known here give their check windows.
constexpr std::string_view kWlrootsName = "wlroots wm";
constexpr std::string_view kWestonName = "Weston WM";
constexpr std::string_view kKWinName = "KWin";

// Where the corner of `frame`, around a window of `size`, centres both on
// `area`.
QPoint centred_frame_corner(QSize size, const QMargins& frame, const QRect& area) {
  const QRect framed = QRect(QPoint(), size).marginsAdded(frame);
  return area.center() - framed.center() + framed.topLeft();
}

// Relies on nothing moving the window: it goes where it asks.
class WhereItAsks : public FirstPlacement {
 public:
  void place(FixedGeometry& window, const QRect& area) const override {
    window.open_at(centred_frame_corner(window.widget().size(), QMargins(), area));
  }
};

// Relies on the X server's account of the frame, once a window manager that
// starts later has framed the window.
class WhereItAsksUntilFramed final : public WhereItAsks {
 public:
  bool follows_later_moves() const override { return true; }
};

// Relies on the frame the window manager says beforehand it will add, and on
// its putting the frame's corner where the window asks with north-west
// gravity, which Qt writes for a frame position. A frame not told within two
// seconds is taken for none.
class FrameToldBeforehand final : public FirstPlacement {
 public:
  void place(FixedGeometry& window, const QRect& area) const override {
    const QMargins frame = x11::estimated_frame(window.widget()).value_or(QMargins());
    window.open_with_frame_at(centred_frame_corner(window.widget().size(), frame, area), frame);
  }
  bool follows_later_moves() const override { return true; }
};

// Relies on KWin centring the frame where the window's centre asks to be, for a
// window that asks with centre gravity at its first map. Qt never writes that
// gravity, and writes the hints as it maps the window: the program writes it
// over Qt's, with the X server held from before Qt maps the window until then.
class CentreGravityAtMap final : public FirstPlacement {
 public:
  void place(FixedGeometry& window, const QRect& area) const override {
    window.open_at(centred_frame_corner(window.widget().size(), QMargins(), area));
  }
  void before_mapping(QWidget& /*window*/) const override { x11::hold_server(); }
  void after_mapping(QWidget& window) const override {
    x11::ask_for_centre_gravity(window);
    x11::release_server();
  }
  bool follows_later_moves() const override { return true; }
};

// Relies on a probe of the frame Weston's window manager draws, and on its
// putting the frame where the window first asks. It ignores any later move.
class ProbedFrame final : public FirstPlacement {
 public:
  void place(FixedGeometry& window, const QRect& area) const override {
    const QMargins frame = x11::probed_frame(window.widget()).value_or(QMargins());
    window.open_at(centred_frame_corner(window.widget().size(), frame, area));
  }
};

// Relies on the compositor, which places new windows itself.
class CompositorPlaces final : public FirstPlacement {
 public:
  void place(FixedGeometry& /*window*/, const QRect& /*area*/) const override {}
};

const WhereItAsks kWhereItAsks;
const WhereItAsksUntilFramed kWhereItAsksUntilFramed;
const FrameToldBeforehand kFrameToldBeforehand;
const CentreGravityAtMap kCentreGravityAtMap;
const ProbedFrame kProbedFrame;
const CompositorPlaces kCompositorPlaces;

}  // namespace

const FirstPlacement& FirstPlacement::for_window_manager(WindowManager window_manager) {
  switch (window_manager) {
    case WindowManager::kNone:
      return kWhereItAsks;
    case WindowManager::kNotRunning:
      return kWhereItAsksUntilFramed;
    case WindowManager::kEstimatesFrames:
      return kFrameToldBeforehand;
    case WindowManager::kFramesWhenMapping:
      return kCentreGravityAtMap;
    case WindowManager::kFramesUnseen:
      return kProbedFrame;
    case WindowManager::kPlacesWindows:
      return kCompositorPlaces;
  }
  return kWhereItAsks;
}

WindowManager running_x_window_manager() {
  const auto name = x11::running_window_manager_name();
  if (!name) return WindowManager::kNotRunning;
  if (*name == kWestonName) return WindowManager::kFramesUnseen;
  if (*name == kWlrootsName) return WindowManager::kPlacesWindows;
  if (*name == kKWinName && !x11::window_manager_supports("_NET_REQUEST_FRAME_EXTENTS")) {
    return WindowManager::kFramesWhenMapping;
  }
  // Any other: the frame's estimate, where it gives none, taken as no frame at
  // all, and the window centred again once framed.
  return WindowManager::kEstimatesFrames;
}

}  // namespace zumiras
