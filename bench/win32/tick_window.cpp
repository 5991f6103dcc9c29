// A bare window of the program's size whose Timer1-like timer asks for 1 ms,
// as the program's does, and does nothing on its ticks: the idle cost any
// Win32 window pays for ticking that fast. When it is closed it prints the
// tick line (bench/tick_line.h).
#include <windows.h>

#include "bench/win32/tick_count.h"
#include "window/controls.h"

namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;

TickCount ticks;

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_TIMER:
      ticks.tick();
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

HWND create_window() {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = window_procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  window_class.lpszClassName = L"bench_tick_window";
  if (!RegisterClassExW(&window_class)) return nullptr;
  RECT frame{0, 0, zumiras::twips_to_pixels(zumiras::kWindow.client_width),
             zumiras::twips_to_pixels(zumiras::kWindow.client_height)};
  AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
  return CreateWindowExW(0, window_class.lpszClassName, L"bench tick window", kStyle, CW_USEDEFAULT,
                         CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top, nullptr,
                         nullptr, window_class.hInstance, nullptr);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  HWND window = create_window();
  if (window == nullptr) return 1;
  if (!SetCoalescableTimer(window, kTimerId, zumiras::kTimer1IntervalMs, nullptr,
                           TIMERV_NO_COALESCING)) {
    return 1;
  }
  ticks.start();
  ShowWindow(window, SW_SHOWNORMAL);
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  ticks.report();
  return 0;
}
