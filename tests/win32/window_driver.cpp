/*
 * Posts keyboard and mouse messages to the window's controls and then runs the message loop on the
 * same thread until the queue is empty, so their effects are in place when a call returns. Queue,
 * focus and window belong to the calling thread, so the driver must run on the thread that created
 * the window. A quit message met while draining is kept as the exit status.
 */
#include "tests/win32/window_driver.h"

namespace zumiras::test {

std::wstring window_text(HWND window) {
  // One extra place for the terminator; the reported length may exceed the real one, so the count
  // actually copied sets the final size.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring wide(std::string_view text) { return {text.begin(), text.end()}; }  // ASCII texts

void WindowDriver::show() {
  ShowWindow(window_.handle(), SW_SHOWNORMAL);
  SetForegroundWindow(window_.handle());
  pump();
}

void WindowDriver::pump() {
  MSG message{};
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quit_status_ = static_cast<int>(message.wParam);
      continue;
    }
    // Dialog navigation such as Tab gets the message first; one it has handled must not be
    // dispatched again.
    if (window_.handle() != nullptr && IsDialogMessageW(window_.handle(), &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void WindowDriver::pump_until_tick() {
  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Dispatched before the check, so the tick's handler has already run on return.
    DispatchMessageW(&message);
    if (message.message == WM_TIMER && message.hwnd == window_.handle() &&
        message.wParam == ZumiWindow::kTimer1Id) {
      return;
    }
  }
}

void WindowDriver::press_key(HWND target, UINT key) {
  const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  PostMessageW(target, WM_KEYDOWN, key, static_cast<LPARAM>(1 | (scan << 16)));
  // Bits 30 and 31 mark a key that was down and is now released: for Tab, scan code 0x0F, down is
  // 0x000F0001 and up 0xC00F0001.
  PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(1 | (scan << 16) | (3u << 30)));
  pump();
}

void WindowDriver::press_key_at_focus(UINT key) { press_key(GetFocus(), key); }

void WindowDriver::type(HWND target, std::wstring_view text) {
  for (wchar_t c : text) PostMessageW(target, WM_CHAR, c, 1);
  pump();
}

void WindowDriver::click_item(std::wstring_view item) {
  HWND combo = window_.control(ControlId::Combo1);
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  pump();
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  GetComboBoxInfo(combo, &info);
  const std::wstring wanted(item);
  const LRESULT index = SendMessageW(info.hwndList, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(wanted.c_str()));
  // Scrolled into view first, as the click needs a rectangle inside the visible list.
  SendMessageW(info.hwndList, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
  RECT item_rect{};
  SendMessageW(info.hwndList, LB_GETITEMRECT, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(&item_rect));
  const LPARAM at =
      MAKELPARAM((item_rect.left + item_rect.right) / 2, (item_rect.top + item_rect.bottom) / 2);
  PostMessageW(info.hwndList, WM_MOUSEMOVE, 0, at);
  PostMessageW(info.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(info.hwndList, WM_LBUTTONUP, 0, at);
  pump();
}

void WindowDriver::focus(ControlId id) {
  SetFocus(window_.control(id));
  pump();
}

std::optional<ControlId> WindowDriver::focused_control() const {
  const HWND focus = GetFocus();
  for (const ControlSpec& spec : kControls) {
    const HWND control = window_.control(spec.id);
    if (focus == control || GetParent(focus) == control) return spec.id;  // a combo's edit part
  }
  return std::nullopt;
}

}  // namespace zumiras::test
