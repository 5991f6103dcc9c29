/*
 * Runs a window's timer without coalescing, keeping the window's handle while it runs.
 */
#include "platform/win32/tick_timer.h"

#include "platform/win32/fatal_error.h"

namespace zumiras {

void TickTimer::start(HWND window, UINT interval_ms) {
  checked(SetCoalescableTimer(window, id_, interval_ms, nullptr, TIMERV_NO_COALESCING),
          L"SetCoalescableTimer");
  window_ = window;
}

void TickTimer::stop() {
  // On a repeated stop, KillTimer could fail and checked would end the program.
  if (window_ == nullptr) return;
  checked(KillTimer(window_, id_), L"KillTimer");
  window_ = nullptr;
}

}  // namespace zumiras
