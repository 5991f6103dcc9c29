// ZUMI with the plain Windows API: the controls of the table (ControlWindows),
// each window message handed to a named handler, the events forwarded to
// MainWindow, Timer1 (TickTimer) and where the window opens
// (window_placement.h). Behaviour and layout live in the core.
#pragma once

#include <windows.h>

#include "platform/win32/control_windows.h"
#include "platform/win32/tick_timer.h"
#include "platform/win32/top_level_window.h"
#include "platform/win32/windows_clock.h"
#include "window/main_window.h"

namespace zumiras {

class ZumiWindow final : private ControlWindows {
 public:
  // Creates ZUMI with its controls, centred on the work area, and runs Load;
  // the window is not shown yet.
  ZumiWindow();
  ~ZumiWindow() override;

  // Null once the window is gone ("Salir", closing).
  HWND handle() const { return window_; }
  using ControlWindows::command_id;
  using ControlWindows::control;

  static constexpr UINT_PTR kTimer1Id = 1;

 private:
  friend LRESULT CALLBACK owner_procedure<ZumiWindow>(HWND, UINT, WPARAM, LPARAM);
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);

  LRESULT OnCreate();
  LRESULT OnCommand(int id, int code);
  LRESULT OnCombo1Picked();
  LRESULT OnTimer(UINT_PTR timer);
  LRESULT OnDpiChanged(int dpi, const RECT& suggested);
  LRESULT OnClose();
  LRESULT OnDestroy();
  LRESULT OnNcDestroy(WPARAM wparam, LPARAM lparam);

  void end_program() override;

  HWND window_ = nullptr;
  WindowsClock clock_;
  WindowsDateTimeFormat format_;
  ClockTexts clock_texts_{clock_, format_};
  MainWindow main_window_{*this, clock_texts_};
  TickTimer timer1_{kTimer1Id};
};

}  // namespace zumiras
