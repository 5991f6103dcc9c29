/*
 * Works out the window's outer rectangle in pixels and applies place and size in one SetWindowPos
 * call, leaving stacking order and activation alone.
 */
#include "platform/win32/window_placement.h"

#include "platform/win32/fatal_error.h"
#include "platform/win32/top_level_window.h"
#include "window/controls.h"

namespace zumiras {
namespace {

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

void centre_on_work_area(HWND window) {
  const int dpi = checked(static_cast<int>(GetDpiForWindow(window)), L"GetDpiForWindow");
  RECT frame{0, 0, twips_to_pixels(kWindow.client_width, dpi),
             twips_to_pixels(kWindow.client_height, dpi)};
  // Border and caption push left and top below zero, so only the differences between the edges
  // give the outer size.
  checked(
      AdjustWindowRectExForDpi(&frame, kWindowStyle, FALSE, kWindowExStyle, static_cast<UINT>(dpi)),
      L"AdjustWindowRectExForDpi");
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  checked(GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor),
          L"GetMonitorInfo");
  // The work area need not start at 0,0, hence its left and top are added. In one 1920 wide, a
  // frame 343 wide starts (1920 - 343) / 2 = 788 from its left edge.
  const RECT& work = monitor.rcWork;
  checked(SetWindowPos(window, nullptr, work.left + (width(work) - width(frame)) / 2,
                       work.top + (height(work) - height(frame)) / 2, width(frame), height(frame),
                       SWP_NOZORDER | SWP_NOACTIVATE),
          L"SetWindowPos");
}

void take_suggested_rect(HWND window, const RECT& suggested) {
  checked(SetWindowPos(window, nullptr, suggested.left, suggested.top, width(suggested),
                       height(suggested), SWP_NOZORDER | SWP_NOACTIVATE),
          L"SetWindowPos");
}

}  // namespace zumiras
