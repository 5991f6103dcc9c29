// Puts the keyboard focus into Hora of the running program, as a click there
// would, and waits until the program reports it there:
//   bench_focus_hora   (exit status 0 once Hora has the focus)
#include <windows.h>

#include "platform/win32/zumi_window.h"

namespace {

constexpr ULONGLONG kTimeoutMs = 30'000;

HWND focused_window(HWND top_level) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(top_level, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

}  // namespace

int main() {
  const ULONGLONG give_up = GetTickCount64() + kTimeoutMs;
  for (;;) {
    HWND zumi = FindWindowW(L"ZUMI", L"Zumiras");
    HWND hora = GetDlgItem(zumi, zumiras::ZumiWindow::command_id(zumiras::ControlId::Hora));
    if (hora != nullptr && focused_window(zumi) == hora) return 0;
    if (GetTickCount64() > give_up) return 1;
    if (hora != nullptr) {
      PostMessageW(hora, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
      PostMessageW(hora, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    }
    Sleep(100);
  }
}
