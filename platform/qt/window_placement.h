// Where ZUMI opens, and that it stays as it opened. It opens centred, frame
// included, on the free area of the monitor that holds the pointer as the
// program starts (where the desktops open new windows), or of the primary
// monitor where the pointer cannot be told; wholly on that one monitor, and in
// its place from the first time it is seen. When monitors come, go or change
// and the window is no longer wholly on one, it is centred again on the one
// that holds most of it (the primary where none does). It keeps its fixed
// size: a window manager's maximising, filling the screen or resizing is
// undone, back at its place. Left to others: a person's moves; on wlroots'
// compositors and on native Wayland, where the compositor places new windows,
// the first place.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>

#include "platform/qt/desktop.h"

class QWidget;

namespace zumiras {

class WindowPlacement final : public QObject, private QAbstractNativeEventFilter {
 public:
  // Watches `window`, a top-level window of fixed size not yet shown.
  explicit WindowPlacement(QWidget& window);
  ~WindowPlacement() override;
  WindowPlacement(const WindowPlacement&) = delete;
  WindowPlacement& operator=(const WindowPlacement&) = delete;

  // Gives the window its first place on `desktop`, before it is shown.
  // Called once.
  void place(const Desktop& desktop);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool nativeEventFilter(const QByteArray& event_type, void* message, qintptr* result) override;

  void centre(const QMargins& frame, QPoint shift);
  void put_frame_at(QPoint corner, const QMargins& frame);
  void move_itself(QPoint place);
  void set_own_geometry(const QRect& geometry);
  void on_show();
  void on_shown();
  void settle();
  void watch_monitors();
  void on_monitors_changed();
  void stop_placing();
  void keep_normal_state();
  void keep_fixed_size();

  QWidget& window_;
  x11::WindowManager window_manager_ = x11::WindowManager::kNone;
  bool on_x_server_ = false;
  QRect area_;  // the free area of the monitor the window opens on

  // Until the window is centred with its frame, each move the window manager
  // makes is looked at, once the X server has told of no change to it for a
  // moment: a window manager may show the frame before it has given it its
  // place and size (KWin). A move that is no answer to the program's, such as
  // a person's, ends it.
  enum class Phase { kUnshown, kHoldingServer, kAwaitingPaint, kPlacing, kAwaitingAnswer, kPlaced };
  static constexpr int kSettleMs = 100;
  static constexpr int kCorrections = 3;
  Phase phase_ = Phase::kPlaced;
  QTimer settle_timer_;
  int corrections_left_ = kCorrections;
  bool moving_itself_ = false;
  QPoint asked_;         // where the window last asked to be
  QPoint moved_from_;    // where it was then
  QPoint normal_place_;  // its place when neither maximised nor full screen

  // Monitors change in bursts (an output goes, the screen shrinks, the window
  // manager moves what it keeps in sight): the window is looked at once they
  // have been still for a moment.
  static constexpr int kMonitorsSettleMs = 500;
  QTimer monitors_timer_;

  // A window manager that sizes the window again at once, each time, insists.
  static constexpr int kInsistingMs = 1000;
  static constexpr int kInsistingRestores = 3;
  QElapsedTimer last_size_restore_;
  int size_restores_at_once_ = 0;
};

}  // namespace zumiras
