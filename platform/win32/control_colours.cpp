#include "platform/win32/control_colours.h"

#include "platform/win32/fatal_error.h"

namespace zumiras {
namespace {

COLORREF colorref(Rgb rgb) { return RGB(rgb.red, rgb.green, rgb.blue); }

HBRUSH solid_brush(Rgb rgb) {
  return checked(CreateSolidBrush(colorref(rgb)), L"CreateSolidBrush");
}

}  // namespace

ControlColours::ControlColours() : window_brush_(solid_brush(kWindow.background)) {
  for (const ControlSpec& spec : kControls) {
    if (spec.background)
      brushes_[static_cast<std::size_t>(spec.id)] = solid_brush(*spec.background);
  }
}

ControlColours::~ControlColours() {
  checked(DeleteObject(window_brush_), L"DeleteObject");
  for (HBRUSH brush : brushes_) {
    if (brush != nullptr) checked(DeleteObject(brush), L"DeleteObject");
  }
}

// The background is the table's colour, not a system brush of the class.
void ControlColours::erase_background(HWND window, HDC dc) const {
  RECT client{};
  checked(GetClientRect(window, &client), L"GetClientRect");
  checked(FillRect(dc, &client, window_brush_), L"FillRect");
}

// Labels and the image draw on the window's own black, their text without a
// background of its own.
HBRUSH ControlColours::paint(HDC dc, const ControlSpec& spec) const {
  if (spec.text) checked(SetTextColor(dc, colorref(*spec.text)) != CLR_INVALID, L"SetTextColor");
  if (!takes_focus(spec.kind)) {
    checked(SetBkMode(dc, TRANSPARENT), L"SetBkMode");
    return window_brush_;
  }
  if (!spec.background) return nullptr;
  checked(SetBkColor(dc, colorref(*spec.background)) != CLR_INVALID, L"SetBkColor");
  return brushes_[static_cast<std::size_t>(spec.id)];
}

}  // namespace zumiras
