// Drives a ZUMI window in this process the way the user would, through the
// messages Windows itself sends, and reads back what its controls show.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/win32/zumi_window.h"

namespace zumiras::test {

std::wstring window_text(HWND window);
std::wstring wide(std::string_view text);

class WindowDriver {
 public:
  explicit WindowDriver(ZumiWindow& window) : window_(window) {}

  // Shows the window and lets it handle what is pending.
  void show();
  // Handles every message waiting, as the program's event loop does.
  void pump();
  // Handles messages until Timer1 has ticked once.
  void pump_until_tick();

  void press_key(HWND target, UINT key);  // key down and up, as the keyboard sends them
  void press_key_at_focus(UINT key);      // to whichever control has the focus
  void type(HWND target, std::wstring_view text);
  // Opens the selector's list and clicks `item` in it with the mouse.
  void click_item(std::wstring_view item);
  void focus(ControlId id);

  std::wstring text(ControlId id) const { return window_text(window_.control(id)); }
  std::optional<ControlId> focused_control() const;
  // The exit status of the quit message, once the event loop got one.
  std::optional<int> quit_status() const { return quit_status_; }

 private:
  ZumiWindow& window_;
  std::optional<int> quit_status_;
};

}  // namespace zumiras::test
