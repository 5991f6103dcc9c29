#include "platform/qt/window_placement.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cstdlib>

namespace zumiras {
namespace {

// Where the person works: the monitor under the pointer, else the primary.
QRect free_area_of_working_monitor() {
  const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

// Twice the distance of `frame`'s centre from `area`'s, to stay a whole number.
QPoint twice_off_centre(const QRect& frame, const QRect& area) {
  return {2 * frame.x() + frame.width() - 2 * area.x() - area.width(),
          2 * frame.y() + frame.height() - 2 * area.y() - area.height()};
}

}  // namespace

WindowPlacement::WindowPlacement(QWidget& window) : window_(window) {
  window_.installEventFilter(this);
  settle_timer_.setSingleShot(true);
  settle_timer_.setInterval(kSettleMs);
  connect(&settle_timer_, &QTimer::timeout, this, [this] { settle(); });
}

WindowPlacement::~WindowPlacement() { QCoreApplication::instance()->removeNativeEventFilter(this); }

// The window manager decides how the frame is allowed for:
//   - one that says beforehand what frame it adds: the window asks for the
//     place that centres window and frame, and is put there; where it does not
//     answer within a second, as one that frames the window as it maps it;
//   - one that frames the window as it maps it: the window asks to be centred
//     with centre gravity (on_show, on_shown), which centres the frame too;
//   - Weston's: the frame, learnt from a probe, is put where the window asks;
//   - wlroots': the compositor centres new windows itself.
// Where a window manager frames the window otherwise than it said or than
// gravity asks, the window is centred again once the X server shows the frame.
void WindowPlacement::place() {
  window_manager_ = x11::running_window_manager();
  area_ = free_area_of_working_monitor();
  phase_ = Phase::kPlaced;
  switch (window_manager_) {
    case x11::WindowManager::kNone:
      centre(QMargins(), QPoint());
      return;
    case x11::WindowManager::kPlacesWindows:
      return;
    case x11::WindowManager::kFramesUnseen: {
      const QMargins frame = x11::probed_frame(window_).value_or(QMargins());
      centre(frame, QPoint(frame.left(), frame.top()));
      return;  // Weston ignores any later move
    }
    case x11::WindowManager::kEstimatesFrames:
      if (const auto frame = x11::estimated_frame(window_)) {
        centre(*frame, QPoint());
        break;
      }
      // No answer in time (a busy machine's muffin): centre gravity instead.
      window_manager_ = x11::WindowManager::kFramesWhenMapping;
      [[fallthrough]];
    case x11::WindowManager::kFramesWhenMapping:
      centre(QMargins(), QPoint());
      break;
  }
  phase_ = Phase::kUnshown;
  QCoreApplication::instance()->installNativeEventFilter(this);
}

// Places the window so that, with `frame` around it, it is centred on the free
// area, once the window manager has put it `shift` away from where it asks.
void WindowPlacement::centre(const QMargins& frame, QPoint shift) {
  const QRect framed = QRect(QPoint(), window_.size()).marginsAdded(frame);
  move_itself(area_.center() - framed.center() - shift);
  normal_place_ = asked_;
}

void WindowPlacement::move_itself(QPoint place) {
  asked_ = place;
  set_own_geometry(QRect(place, window_.size()));
}

// A geometry the program sets, which eventFilter() does not take for a
// window manager's or a person's.
void WindowPlacement::set_own_geometry(const QRect& geometry) {
  moving_itself_ = true;
  window_.setGeometry(geometry);
  moving_itself_ = false;
}

// Qt writes the window's hints, with its own gravity, as it maps the window.
// The server is held from before then until the hints ask for centre gravity,
// so that the window manager reads them so when it frames the window.
void WindowPlacement::on_show() {
  if (phase_ != Phase::kUnshown) return;
  if (window_manager_ == x11::WindowManager::kFramesWhenMapping) {
    phase_ = Phase::kHoldingServer;
    x11::hold_server();
  } else {
    phase_ = Phase::kAwaitingPaint;
  }
}

void WindowPlacement::on_shown() {
  if (phase_ != Phase::kHoldingServer) return;
  x11::ask_for_centre_gravity(window_);
  x11::release_server();
  phase_ = Phase::kAwaitingPaint;
}

// A window manager frames the window when it maps it, before its first paint;
// the X server's account of the frame is looked at once it has been quiet for
// a moment. A window that is not centred with its frame is moved, a few times
// at most, each time once the window manager has answered the move before.
void WindowPlacement::settle() {
  const auto framed = x11::framed_geometry(window_);
  if (!framed) {
    stop_placing();
    return;
  }
  const QPoint at = framed->window.topLeft();
  if (phase_ == Phase::kAwaitingAnswer) {
    if (at == moved_from_) return;  // no answer yet
    if (at != asked_) {             // no answer at all: a person's move
      stop_placing();
      return;
    }
  }
  normal_place_ = at;
  const QPoint twice_off = twice_off_centre(framed->frame, area_);
  if ((std::abs(twice_off.x()) <= 2 && std::abs(twice_off.y()) <= 2) || corrections_left_ == 0) {
    stop_placing();
    return;
  }
  --corrections_left_;
  phase_ = Phase::kAwaitingAnswer;
  moved_from_ = at;
  move_itself(at - twice_off / 2);
}

void WindowPlacement::stop_placing() {
  phase_ = Phase::kPlaced;
  QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool WindowPlacement::nativeEventFilter(const QByteArray& event_type, void* message,
                                        qintptr* /*result*/) {
  if ((phase_ == Phase::kPlacing || phase_ == Phase::kAwaitingAnswer) &&
      x11::may_have_moved(event_type, message, window_.internalWinId())) {
    settle_timer_.start();
  }
  return false;
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) return false;
  switch (event->type()) {
    case QEvent::Show:
      on_show();
      break;
    case QEvent::ShowToParent:
      on_shown();
      break;
    case QEvent::Paint:
      if (phase_ == Phase::kAwaitingPaint) {
        phase_ = Phase::kPlacing;
        settle_timer_.start();
      }
      break;
    case QEvent::Resize:
      if (!moving_itself_) keep_fixed_size();
      break;
    case QEvent::Move:
      if (!moving_itself_ &&
          !(window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) &&
          window_.size() == window_.minimumSize()) {
        normal_place_ = window_.geometry().topLeft();
      }
      break;
    case QEvent::WindowStateChange:
      keep_normal_state();
      break;
    default:
      break;
  }
  return false;
}

// The window is never maximised nor full screen, whatever the window manager
// lets a person or a program ask for (a title bar's double click, a keyboard
// shortcut, a _NET_WM_STATE request): most refuse a window of fixed size, some
// do it all the same. The state is dropped and the window put back.
void WindowPlacement::keep_normal_state() {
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
void WindowPlacement::keep_fixed_size() {
  if (window_.size() == window_.minimumSize()) return;
  const bool at_once = last_size_restore_.isValid() && last_size_restore_.elapsed() < kInsistingMs;
  size_restores_at_once_ = at_once ? size_restores_at_once_ + 1 : 0;
  if (size_restores_at_once_ >= kInsistingRestores) return;
  last_size_restore_.start();
  x11::ask_to_leave_maximised_and_full_screen(window_);
  set_own_geometry(QRect(normal_place_, window_.minimumSize()));
}

}  // namespace zumiras
