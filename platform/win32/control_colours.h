// The table's colours as Windows paints them: the window's background, which
// it asks of the window (WM_ERASEBKGND), and each control's text and
// background, which each control asks of its parent (WM_CTLCOLOR...) as it
// paints.
#pragma once

#include <windows.h>

#include <array>

#include "window/controls.h"

namespace zumiras {

class ControlColours {
 public:
  ControlColours();
  ~ControlColours();
  ControlColours(const ControlColours&) = delete;
  ControlColours& operator=(const ControlColours&) = delete;

  // Fills the client area of `window` with the window's colour.
  void erase_background(HWND window, HDC dc) const;
  // Sets `spec`'s colours on `dc`; yields the brush of its background, or
  // null where the control keeps the system's colours.
  HBRUSH paint(HDC dc, const ControlSpec& spec) const;

 private:
  HBRUSH window_brush_;
  std::array<HBRUSH, kControls.size()> brushes_{};  // null: the system's colours
};

}  // namespace zumiras
