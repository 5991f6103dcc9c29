/*
 * Measures how far the framed window's centre lies from the area's, asks for a move by that
 * difference and measures again, until the two agree or the corrections run out. Events from the X
 * server restart a single-shot timer, whose timeout calls look(); state_ tells look() whether a
 * move is awaiting its answer. The native event filter stays installed while this goes on, and
 * stop() removes it.
 */
#include "platform/qt/frame_centring.h"

#include <QCoreApplication>
#include <QWidget>
#include <cstdlib>

#include "platform/qt/fixed_geometry.h"

namespace zumiras {
namespace {

// Twice the distance of `frame`'s centre from `area`'s, to stay a whole number.
QPoint twice_off_centre(const QRect& frame, const QRect& area) {
  // A frame 400 wide at x 100, in an area 1000 wide at x 0, gives 200 + 400 - 0 - 1000 = -400: its
  // centre is 200 pixels too far left.
  return {2 * frame.x() + frame.width() - 2 * area.x() - area.width(),
          2 * frame.y() + frame.height() - 2 * area.y() - area.height()};
}

}  // namespace

FrameCentring::FrameCentring(FixedGeometry& window) : window_(window) {
  quiet_timer_.setSingleShot(true);
  quiet_timer_.setInterval(kQuietMs);
  QObject::connect(&quiet_timer_, &QTimer::timeout, &quiet_timer_, [this] { look(); });
}

FrameCentring::~FrameCentring() { QCoreApplication::instance()->removeNativeEventFilter(this); }

// A window manager frames the window when it maps it, before its first paint.
void FrameCentring::centre_once_quiet(const QRect& area) {
  area_ = area;
  state_ = State::kAwaitingQuiet;
  watch_server();
  quiet_timer_.start();
}

void FrameCentring::centre_now(const QRect& area, const x11::Framed& framed) {
  area_ = area;
  corrections_left_ = kCorrections;
  watch_server();
  move_from(framed.window.topLeft(), twice_off_centre(framed.frame, area_));
}

void FrameCentring::look() {
  const auto framed = x11::framed_geometry(window_.widget());
  if (!framed) {
    stop();
    return;
  }
  const QPoint at = framed->window.topLeft();
  if (state_ == State::kAwaitingAnswer) {
    if (at == moved_from_) return;  // no answer yet
    if (at != asked_) {             // no answer at all: a person's move
      stop();
      return;
    }
  }
  window_.settled_at(at);
  const QPoint twice_off = twice_off_centre(framed->frame, area_);
  // In doubled units 2 is one pixel, near enough to count as centred.
  if ((std::abs(twice_off.x()) <= 2 && std::abs(twice_off.y()) <= 2) || corrections_left_ == 0) {
    stop();
    return;
  }
  --corrections_left_;
  move_from(at, twice_off);
}

void FrameCentring::move_from(QPoint at, QPoint twice_off) {
  state_ = State::kAwaitingAnswer;
  moved_from_ = at;
  // Window and frame shift together, so the frame's offset corrects the window's own position:
  // -400 takes x from 104 to 304.
  asked_ = at - twice_off / 2;
  window_.move_itself(asked_);
}

void FrameCentring::watch_server() { QCoreApplication::instance()->installNativeEventFilter(this); }

void FrameCentring::stop() {
  state_ = State::kDone;
  QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool FrameCentring::nativeEventFilter(const QByteArray& event_type, void* message,
                                      qintptr* /*result*/) {
  if ((state_ == State::kAwaitingQuiet || state_ == State::kAwaitingAnswer) &&
      x11::may_have_moved(event_type, message, window_.widget().internalWinId())) {
    quiet_timer_.start();
  }
  return false;
}

}  // namespace zumiras
