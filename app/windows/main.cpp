#include <windows.h>

#include "platform/win32/fatal_error.h"
#include "platform/win32/zumi_window.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  zumiras::ZumiWindow window;
  ShowWindow(window.handle(), show);  // returns whether it was visible before, not a status
  zumiras::checked(UpdateWindow(window.handle()), L"UpdateWindow");
  return zumiras::run_message_loop(window.handle());
}
