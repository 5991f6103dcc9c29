// A repeating precise timer whose ticks go straight to a function. Qt's QTimer
// emits a signal on each tick, which at 1 ms costs about as much as the
// program's whole tick; a timer event delivered to an object of its own costs
// less, and passes none of the window's event filters on its way.
#pragma once

#include <QObject>
#include <chrono>
#include <functional>

class QTimerEvent;

namespace zumiras {

class TickTimer final : public QObject {
 public:
  // `name` is what tools and tests look the timer up by.
  TickTimer(const char* name, std::function<void()> on_tick);

  // As often as `interval` asks, as precisely as the platform allows.
  void start(std::chrono::milliseconds interval);
  void stop();

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  std::function<void()> on_tick_;
  int timer_id_ = 0;  // none running
};

}  // namespace zumiras
