/*
 * Keeps at most one Qt timer running and calls the stored function on each of its ticks; starting
 * again replaces the timer that ran.
 */
#include "platform/qt/tick_timer.h"

#include <QTimerEvent>
#include <QtGlobal>
#include <utility>

namespace zumiras {

TickTimer::TickTimer(const char* name, std::function<void()> on_tick)
    : on_tick_(std::move(on_tick)) {
  setObjectName(QString::fromLatin1(name));
}

void TickTimer::start(std::chrono::milliseconds interval) {
  stop();
  timer_id_ = startTimer(interval, Qt::PreciseTimer);
  if (timer_id_ == 0)
    qFatal("zumiras: the %s timer could not be started", qPrintable(objectName()));
}

void TickTimer::stop() {
  if (timer_id_ == 0) return;
  killTimer(timer_id_);
  timer_id_ = 0;
}

// An event with any other id is not this timer's tick and goes on to QObject.
void TickTimer::timerEvent(QTimerEvent* event) {
  if (event->timerId() == timer_id_) {
    on_tick_();
  } else {
    QObject::timerEvent(event);
  }
}

}  // namespace zumiras
