// ZUMI with the plain Windows API: the controls of the table it holds
// (ControlWindows), which see each window message first, every other message
// handed to a named handler, the events forwarded to MainWindow, Timer1
// (TickTimer) and where the window opens (window_placement.h). Behaviour and
// layout live in the core.
#pragma once

#include <windows.h>

#include <functional>

#include "platform/win32/control_windows.h"
#include "platform/win32/tick_timer.h"
#include "platform/win32/top_level_window.h"
#include "platform/win32/windows_clock.h"
#include "window/main_window.h"

namespace zumiras {

class ZumiWindow final {
 public:
  // Creates ZUMI with its controls, centred on the work area, and runs Load;
  // the window is not shown yet.
  ZumiWindow();
  // The same window whose every tick of Timer1 runs `on_tick` instead of the
  // handler: the benchmark's faithful floor, whose tick does nothing but be
  // counted.
  explicit ZumiWindow(std::function<void()> on_tick);
  ~ZumiWindow();
  ZumiWindow(const ZumiWindow&) = delete;
  ZumiWindow& operator=(const ZumiWindow&) = delete;

  // Null once the window is gone ("Salir", closing).
  HWND handle() const { return window_; }
  static constexpr int command_id(ControlId id) { return ControlWindows::command_id(id); }
  HWND control(ControlId id) const { return controls_.control(id); }

  static constexpr UINT_PTR kTimer1Id = 1;

 private:
  friend LRESULT CALLBACK owner_procedure<ZumiWindow>(HWND, UINT, WPARAM, LPARAM);
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);

  LRESULT OnCreate();
  LRESULT OnCommand(int id, int code);
  LRESULT OnCombo1Picked();
  LRESULT OnTimer(UINT_PTR timer);
  LRESULT OnDpiChanged(const RECT& suggested);
  LRESULT OnClose();
  LRESULT OnDestroy();
  LRESULT OnNcDestroy(WPARAM wparam, LPARAM lparam);

  void end_program();

  HWND window_ = nullptr;
  ControlWindows controls_{[this] { end_program(); }};
  WindowsClock clock_;
  WindowsDateTimeFormat format_;
  ClockTexts clock_texts_{clock_, format_};
  MainWindow main_window_{controls_, clock_texts_};
  std::function<void()> on_tick_;
  TickTimer timer1_{kTimer1Id};
};

}  // namespace zumiras
