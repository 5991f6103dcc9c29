// The window centred with its frame on an area from the frame the X server
// shows, where the window manager moves the window where it asks: it may frame
// the window otherwise than it said, or show the frame before it has given it
// its place and size (KWin). Each look waits until the X server has told of no
// change to the window for a moment; a few moves at most, each once the window
// manager has answered the one before. A move that is no answer to the
// program's, such as a person's, ends it.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QPoint>
#include <QRect>
#include <QTimer>

#include "platform/qt/x11_window.h"

namespace zumiras {

class FixedGeometry;

class FrameCentring final : private QAbstractNativeEventFilter {
 public:
  explicit FrameCentring(FixedGeometry& window);
  ~FrameCentring() override;
  FrameCentring(const FrameCentring&) = delete;
  FrameCentring& operator=(const FrameCentring&) = delete;

  // The window has just been shown: looked at once the X server is quiet.
  void centre_once_quiet(const QRect& area);
  // The window, framed as `framed`, is moved at once.
  void centre_now(const QRect& area, const x11::Framed& framed);

  // Whether the window has been looked at and no move of the program's awaits
  // an answer.
  bool done() const { return state_ == State::kDone; }

 private:
  bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr* result) override;

  void look();
  void move_from(QPoint at, QPoint twice_off);
  void watch_server();
  void stop();

  enum class State { kUnshown, kAwaitingQuiet, kAwaitingAnswer, kDone };
  static constexpr int kQuietMs = 100;
  static constexpr int kCorrections = 3;

  FixedGeometry& window_;
  State state_ = State::kUnshown;
  QRect area_;
  QTimer quiet_timer_;
  int corrections_left_ = kCorrections;
  QPoint asked_;       // where the window last asked to be
  QPoint moved_from_;  // where it was then
};

}  // namespace zumiras
