#include "platform/qt/window_placement.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdlib>

#include "platform/qt/weston_probe.h"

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
  monitors_timer_.setSingleShot(true);
  monitors_timer_.setInterval(kMonitorsSettleMs);
  connect(&monitors_timer_, &QTimer::timeout, this, [this] { on_monitors_changed(); });
}

WindowPlacement::~WindowPlacement() { QCoreApplication::instance()->removeNativeEventFilter(this); }

// Each kind of window manager is met with what Qt itself writes into the
// window's hints, so that what the window manager reads is what is meant:
//   - one that says beforehand what frame it adds: the window asks for the
//     corner that centres window and frame, which Qt writes as the frame's
//     (north-west gravity); a frame not told within two seconds is taken for
//     none;
//   - KWin, which tells the frame only once it has framed the window: the
//     window asks with centre gravity (on_show, on_shown), which centres the
//     frame too. Qt never writes that gravity, so the program writes it, with
//     the X server held for the moment Qt maps the window;
//   - Weston's: the frame, learnt from a probe, is put where the window asks;
//   - wlroots': the compositor centres new windows itself;
//   - on native Wayland the compositor places the window, and WaylandFrame
//     takes it in as its client area.
// Where an X window manager frames the window otherwise than it said, or
// places it otherwise, the window is centred again once the X server shows
// the frame.
void WindowPlacement::place(const Desktop& desktop) {
  window_manager_ = desktop.window_manager;
  on_x_server_ = desktop.on_x_server();
  if (desktop.window_system == WindowSystem::kNativeWayland) return;
  area_ = free_area_of_working_monitor();
  phase_ = Phase::kPlaced;
  if (!on_x_server_) {  // no window manager, no frame
    centre(QMargins(), QPoint());
    return;
  }
  switch (window_manager_) {
    case x11::WindowManager::kNone:  // or one still starting: looked at once shown
    case x11::WindowManager::kFramesWhenMapping:
      centre(QMargins(), QPoint());
      break;
    case x11::WindowManager::kPlacesWindows:
      return;
    case x11::WindowManager::kFramesUnseen: {
      const QMargins frame = x11::probed_frame(window_).value_or(QMargins());
      centre(frame, QPoint(frame.left(), frame.top()));
      return;  // Weston ignores any later move
    }
    case x11::WindowManager::kEstimatesFrames: {
      const QMargins frame = x11::estimated_frame(window_).value_or(QMargins());
      const QRect framed = QRect(QPoint(), window_.size()).marginsAdded(frame);
      put_frame_at(area_.center() - framed.center() + framed.topLeft(), frame);
      break;
    }
  }
  phase_ = Phase::kUnshown;
  QCoreApplication::instance()->installNativeEventFilter(this);
  watch_monitors();
}

// Places the window so that, with `frame` around it, it is centred on the free
// area, once the window manager has put it `shift` away from where it asks.
void WindowPlacement::centre(const QMargins& frame, QPoint shift) {
  const QRect framed = QRect(QPoint(), window_.size()).marginsAdded(frame);
  move_itself(area_.center() - framed.center() - shift);
  normal_place_ = asked_;
}

// Qt writes a frame position into the window's hints with north-west gravity,
// the window manager's cue to put the frame's corner there. The widget is told
// the same place, or Qt would write its own geometry, as the client's, when
// it shows the window.
void WindowPlacement::put_frame_at(QPoint corner, const QMargins& frame) {
  moving_itself_ = true;
  window_.windowHandle()->setFramePosition(corner);
  window_.move(corner);
  moving_itself_ = false;
  asked_ = corner + QPoint(frame.left(), frame.top());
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
  if (on_x_server_) x11::ask_to_leave_maximised_and_full_screen(window_);
  set_own_geometry(QRect(normal_place_, window_.minimumSize()));
}

// Qt writes the window's hints, with its own gravity, as it maps the window,
// within the call that shows it: the server is held from before then until the
// hints ask for centre gravity, so that the window manager reads them so.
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

// Each monitor's coming, going and change of size or place, and the primary's
// change, start the wait for the monitors to be still.
void WindowPlacement::watch_monitors() {
  const auto watch = [this](QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, &monitors_timer_, qOverload<>(&QTimer::start));
    connect(screen, &QScreen::availableGeometryChanged, &monitors_timer_,
            qOverload<>(&QTimer::start));
  };
  for (QScreen* screen : QGuiApplication::screens()) watch(screen);
  auto* app = qGuiApp;
  connect(app, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
    watch(screen);
    monitors_timer_.start();
  });
  connect(app, &QGuiApplication::screenRemoved, &monitors_timer_, qOverload<>(&QTimer::start));
  connect(app, &QGuiApplication::primaryScreenChanged, &monitors_timer_,
          qOverload<>(&QTimer::start));
}

// A window wholly on a monitor stays where it is, the person's choice or the
// program's. Any other is centred on the monitor that holds most of it, or the
// primary where it is on none.
void WindowPlacement::on_monitors_changed() {
  if (!window_.isVisible() || phase_ != Phase::kPlaced) return;
  const auto framed = x11::framed_geometry(window_);
  if (!framed) return;
  const QScreen* most = nullptr;
  qint64 most_area = 0;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect monitor = screen->geometry();
    if (monitor.contains(framed->frame)) return;
    const QRect common = monitor.intersected(framed->frame);
    const qint64 area = qint64(common.width()) * common.height();
    if (area > most_area) {
      most = screen;
      most_area = area;
    }
  }
  if (most == nullptr) most = QGuiApplication::primaryScreen();
  if (most == nullptr) return;
  area_ = most->availableGeometry();
  const QPoint twice_off = twice_off_centre(framed->frame, area_);
  corrections_left_ = kCorrections;
  phase_ = Phase::kAwaitingAnswer;
  moved_from_ = framed->window.topLeft();
  QCoreApplication::instance()->installNativeEventFilter(this);
  move_itself(moved_from_ - twice_off / 2);
}

}  // namespace zumiras
