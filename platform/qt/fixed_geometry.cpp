#include "platform/qt/fixed_geometry.h"

#include <QWidget>
#include <QWindow>

#include "platform/qt/x11_window.h"

namespace zumiras {

FixedGeometry::FixedGeometry(QWidget& window, bool on_x_server)
    : window_(window), on_x_server_(on_x_server) {}

void FixedGeometry::open_at(QPoint place) {
  move_itself(place);
  normal_place_ = place;
}

// The widget is told the same place as the frame, or Qt would write its own
// geometry, as the client's, when it shows the window.
void FixedGeometry::open_with_frame_at(QPoint corner, const QMargins& frame) {
  moving_itself_ = true;
  window_.windowHandle()->setFramePosition(corner);
  window_.move(corner);
  moving_itself_ = false;
  normal_place_ = corner + QPoint(frame.left(), frame.top());
}

void FixedGeometry::move_itself(QPoint place) { set_own_geometry(QRect(place, window_.size())); }

void FixedGeometry::settled_at(QPoint place) { normal_place_ = place; }

void FixedGeometry::set_own_geometry(const QRect& geometry) {
  moving_itself_ = true;
  window_.setGeometry(geometry);
  moving_itself_ = false;
}

void FixedGeometry::on_resize() {
  if (!moving_itself_) keep_fixed_size();
}

void FixedGeometry::on_move() {
  if (!moving_itself_ && !(window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
      window_.size() == window_.minimumSize()) {
    normal_place_ = window_.geometry().topLeft();
  }
}

// The window is never maximised nor full screen, whatever the window manager
// lets a person or a program ask for (a title bar's double click, a keyboard
// shortcut, a _NET_WM_STATE request): most refuse a window of fixed size, some
// do it all the same. The state is dropped and the window put back.
void FixedGeometry::on_state_change() {
  constexpr Qt::WindowStates kRefused = Qt::WindowMaximized | Qt::WindowFullScreen;
  if (!(window_.windowState() & kRefused)) return;
  window_.setWindowState(window_.windowState() & ~kRefused);
  set_own_geometry(QRect(normal_place_, window_.minimumSize()));
}

// A window manager may change the window's size with no state to say so
// (Weston's maximises it on a double click on its title bar), or after the
// program dropped the state (Weston fills the screen with it all the same).
// The window asks to be let out of both states and back at its size. A window
// manager that sizes it again at once, each time, insists on a size of its own
// (a tiling one may): it is left to it.
void FixedGeometry::keep_fixed_size() {
  if (window_.size() == window_.minimumSize()) return;
  const bool at_once = last_size_restore_.isValid() && last_size_restore_.elapsed() < kInsistingMs;
  size_restores_at_once_ = at_once ? size_restores_at_once_ + 1 : 0;
  if (size_restores_at_once_ >= kInsistingRestores) return;
  last_size_restore_.start();
  if (on_x_server_) x11::ask_to_leave_maximised_and_full_screen(window_);
  set_own_geometry(QRect(normal_place_, window_.minimumSize()));
}

}  // namespace zumiras
