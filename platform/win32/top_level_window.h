// ZUMI's top-level window as Windows knows it: its class, its frame, the
// procedure that hands each of its messages to the object that owns it, and the
// event loop. ZumiWindow makes its window with these, the program's and the
// benchmark's faithful floor alike.
#pragma once

#include <windows.h>

namespace zumiras {

// Fixed single border, caption, system menu and close box; no sizing frame, no
// minimise or maximise box.
inline constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
inline constexpr DWORD kWindowExStyle = 0;

HINSTANCE instance();

// One of the application icon's images, `size` pixels square.
HICON load_icon(int size, UINT flags);

// Creates the window, of ZUMI's class and caption, with `procedure`, which
// `owner` travels to; the class is registered with the procedure of the first
// window a process makes. The window is not shown yet.
HWND create_top_level_window(WNDPROC procedure, void* owner);

// Keeps `owner` in the window's user data, or takes it back (null).
void set_owner(HWND window, void* owner);
void* owner_of(HWND window);

// Classic Win32: the owner travels in CreateWindowEx's last argument and is
// kept in the window's user data from WM_NCCREATE on, the first message a
// window gets; from then on `Owner::window_` is the window, and
// `Owner::handle_message` takes every message. The owner takes itself back at
// WM_NCDESTROY, the last.
template <class Owner>
LRESULT CALLBACK owner_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    owner->window_ = window;
    set_owner(window, owner);
  }
  auto* owner = static_cast<Owner*>(owner_of(window));
  if (owner == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  return owner->handle_message(message, wparam, lparam);
}

// Runs the event loop with dialog-style keyboard navigation (Tab, arrow keys)
// in `window` until the program ends; yields the exit status.
int run_message_loop(HWND window);

}  // namespace zumiras
