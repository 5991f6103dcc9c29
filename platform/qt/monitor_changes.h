// The window when monitors come, go or change: one wholly on a monitor stays
// where it is, the person's choice or the program's; any other is centred on
// the monitor that holds most of it, or the primary where it is on none.
// Monitors change in bursts (an output goes, the screen shrinks, the window
// manager moves what it keeps in sight): the window is looked at once they
// have been still for a moment.
#pragma once

#include <QTimer>

class QScreen;
class QWidget;

namespace zumiras {

class FrameCentring;

class MonitorChanges {
 public:
  // Moves `window` through `centring`, once that has done its work.
  MonitorChanges(QWidget& window, FrameCentring& centring);

  // Each monitor's coming, going and change of size or place, and the
  // primary's change, start the wait for the monitors to be still.
  void watch();

 private:
  void watch(QScreen& screen);
  void on_monitors_still();

  static constexpr int kStillMs = 500;

  QWidget& window_;
  FrameCentring& centring_;
  QTimer still_timer_;
};

}  // namespace zumiras
