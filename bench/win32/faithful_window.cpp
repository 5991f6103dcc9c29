// The faithful floor under Windows: the program's own window (ZumiWindow: its
// twelve controls, colours, fonts and names, its place, the same date, time and
// 29 keys written once) with the same 1 ms Timer1, whose ticks do nothing but
// be counted. What the program costs above it is what its ticks cost. When it
// is closed it prints the tick line (bench/tick_line.h).
#include <windows.h>

#include "bench/win32/tick_count.h"
#include "platform/win32/fatal_error.h"
#include "platform/win32/zumi_window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  TickCount ticks;
  zumiras::ZumiWindow window([&ticks] { ticks.tick(); });
  ticks.start();
  ShowWindow(window.handle(), show);
  zumiras::checked(UpdateWindow(window.handle()), L"UpdateWindow");
  const int status = zumiras::run_message_loop(window.handle());
  ticks.report();
  return status;
}
