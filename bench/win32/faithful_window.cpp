// The faithful floor under Windows: the program's own window (ZumiWindow) with
// its controls, colours, fonts and 1 ms Timer1, whose ticks reach a window
// procedure that does nothing with them but count them; every other message
// goes on to the program's own procedure. What the program costs above it is
// what its ticks cost. When it is closed it prints how many ticks it had, as
// bench_tick_window does:   ticks N seconds S
#include <windows.h>

#include <cstdio>

#include "platform/win32/fatal_error.h"
#include "platform/win32/zumi_window.h"

namespace {

WNDPROC program_procedure = nullptr;
long ticks = 0;

LRESULT CALLBACK floor_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_TIMER && wparam == zumiras::ZumiWindow::kTimer1Id) {
    ++ticks;
    return 0;
  }
  return CallWindowProcW(program_procedure, window, message, wparam, lparam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  zumiras::ZumiWindow window;
  program_procedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      window.handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&floor_procedure)));
  zumiras::checked(program_procedure != nullptr, L"SetWindowLongPtr");
  ShowWindow(window.handle(), show);
  zumiras::checked(UpdateWindow(window.handle()), L"UpdateWindow");
  const ULONGLONG started = GetTickCount64();
  const int status = zumiras::run_message_loop(window.handle());
  std::printf("ticks %ld seconds %.3f\n", ticks, (GetTickCount64() - started) / 1000.0);
  return status;
}
