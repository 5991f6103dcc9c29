// The faithful floor under Windows: the program's window built from the
// program's own parts (its twelve controls, colours, fonts and names by the
// same ControlWindows, its place, the same date, time and 29 keys written once)
// with the same 1 ms Timer1, whose ticks do nothing but be counted. What the
// program costs above it is what its ticks cost. When it is closed it prints
// the tick line (bench/tick_line.h).
#include <windows.h>

#include "bench/win32/tick_count.h"
#include "platform/win32/control_windows.h"
#include "platform/win32/fatal_error.h"
#include "platform/win32/tick_timer.h"
#include "platform/win32/top_level_window.h"
#include "platform/win32/window_placement.h"
#include "platform/win32/windows_clock.h"

namespace zumiras {
namespace {

class FaithfulWindow final : private ControlWindows {
 public:
  FaithfulWindow() { create_top_level_window(owner_procedure<FaithfulWindow>, this); }

  HWND handle() const { return window_; }
  const TickCount& ticks() const { return ticks_; }

 private:
  friend LRESULT CALLBACK owner_procedure<FaithfulWindow>(HWND, UINT, WPARAM, LPARAM);

  // The messages of the program's window but those that reach its handlers,
  // and a change of scale, which a benchmark on one monitor never sees.
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
      case WM_CREATE:
        return OnCreate();
      case WM_ERASEBKGND:
        return OnEraseBackground(reinterpret_cast<HDC>(wparam));
      case WM_CTLCOLOREDIT:
      case WM_CTLCOLORLISTBOX:
      case WM_CTLCOLORSTATIC:
        return OnCtlColor(message, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
      case WM_TIMER:
        return OnTimer(wparam);
      case WM_DESTROY:
        return OnDestroy();
      default:
        return DefWindowProcW(window_, message, wparam, lparam);
    }
  }

  LRESULT OnCreate() {
    create_controls(window_);
    centre_on_work_area(window_);
    main_window_.on_load();
    timer1_.start(window_, kTimer1IntervalMs);
    ticks_.start();
    return 0;
  }

  LRESULT OnTimer(UINT_PTR timer) {
    if (timer1_.ticked(timer)) ticks_.tick();
    return 0;
  }

  LRESULT OnDestroy() {
    timer1_.stop();
    take_back_names();
    PostQuitMessage(0);
    return 0;
  }

  void end_program() override { checked(DestroyWindow(window_), L"DestroyWindow"); }

  HWND window_ = nullptr;
  WindowsClock clock_;
  WindowsDateTimeFormat format_;
  ClockTexts clock_texts_{clock_, format_};
  MainWindow main_window_{*this, clock_texts_};  // for Load alone
  TickTimer timer1_{1};                          // the program's Timer1, whose tick does nothing
  TickCount ticks_;
};

}  // namespace
}  // namespace zumiras

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  zumiras::FaithfulWindow window;
  ShowWindow(window.handle(), show);
  zumiras::checked(UpdateWindow(window.handle()), L"UpdateWindow");
  const int status = zumiras::run_message_loop(window.handle());
  window.ticks().report();
  return status;
}
