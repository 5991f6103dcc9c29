// A repeating timer of a window, delivered as WM_TIMER to its procedure.
//
// WM_TIMER is the timer Windows itself delivers on the user-interface thread,
// and only when no other message waits, so ticks never crowd out the user's
// input. Windows raises any interval below USER_TIMER_MINIMUM to 10 ms, rounds
// it up to its clock tick, by default 15.6 ms, and may hold a tick back to
// deliver it with other timers' ticks; TIMERV_NO_COALESCING asks it not to. So
// Timer1, asking for 1 ms, shows a new second at most 15.6 ms after it begins.
// timeBeginPeriod(1) would cut that to 10 ms, 5.6 ms sooner, less than one
// frame of a 60 Hz screen, but makes the machine's timer interrupt fire every
// millisecond while the window runs, keeping the processor out of its
// power-saving states: not worth it. A thread-pool timer posting a message
// every millisecond would tick faster, but its posted messages go before input
// and would need throttling by hand.
#pragma once

#include <windows.h>

namespace zumiras {

class TickTimer {
 public:
  explicit TickTimer(UINT_PTR id) : id_(id) {}

  // On `window`, as often as `interval_ms` asks, as precisely as Windows allows.
  void start(HWND window, UINT interval_ms);
  // While the window still exists.
  void stop();

  // Whether a WM_TIMER of the window is this timer's tick.
  bool ticked(UINT_PTR timer) const { return timer == id_; }

 private:
  UINT_PTR id_;
  HWND window_ = nullptr;  // none running
};

}  // namespace zumiras
