// ZUMI's twelve controls as Win32 child windows, built from the control table
// with their fonts, places, colours (ControlColours) and names for screen
// readers, with the control operations the handlers use. It has none of the
// program's behaviour and no window procedure: the window that holds the
// controls first hands each of its messages to them, and they take those of
// their own making, look and lifetime (WM_CREATE, WM_ERASEBKGND, WM_CTLCOLOR...,
// EN_CHANGE, WM_DPICHANGED, WM_DESTROY, WM_NCDESTROY). ZumiWindow adds the
// handlers, the timer and the placement.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "platform/win32/accessible_names.h"
#include "platform/win32/control_colours.h"
#include "window/known_texts.h"

namespace zumiras {

class ControlWindows final : public KnownTextControls {
 public:
  // "Salir" runs `end_program`.
  explicit ControlWindows(std::function<void()> end_program);
  ~ControlWindows() override;
  ControlWindows(const ControlWindows&) = delete;
  ControlWindows& operator=(const ControlWindows&) = delete;

  HWND control(ControlId id) const { return controls_[index(id)]; }

  // WM_COMMAND identifiers of the controls: none is IDOK (1) or IDCANCEL (2),
  // which dialog navigation sends for Enter and Esc.
  static constexpr int command_id(ControlId id) { return 100 + static_cast<int>(id); }

  void append_item(ControlId id, std::string_view item) override;
  void end_program() override;

  // Hands the controls a message of `window`, which holds them, before the
  // window's own handlers see it; yields the result of one that is theirs
  // alone (their colours, their texts' changes). Those of the window's
  // making, scale and end they act on first and pass on: they are built at
  // WM_CREATE, before the window's own handler runs.
  std::optional<LRESULT> handle_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  // Builds every control on `window`, during its WM_CREATE, with its initial
  // text, at the window's dots per inch.
  void create_controls(HWND window);
  // Fonts, positions and the image for `dpi` dots per inch.
  void apply_dpi(int dpi);
  // The control with WM_COMMAND identifier `command` reported EN_CHANGE.
  LRESULT OnEditChange(int command);
  // At WM_DESTROY, while the controls still exist.
  void take_back_names();
  // At WM_NCDESTROY: the controls are gone.
  void forget_controls();

  LRESULT OnEraseBackground(HDC dc);
  LRESULT OnCtlColor(UINT message, HDC dc, HWND control);

  void write_text(ControlId id, std::string_view text) override;
  std::string shown_text(ControlId id) const override;

  static std::size_t index(ControlId id) { return static_cast<std::size_t>(id); }
  void create_control(const ControlSpec& spec);
  void size_combo_box(int dpi);
  void show_image(int dpi);
  void name_controls();
  const ControlSpec* spec_of(HWND control) const;

  HWND window_ = nullptr;
  std::array<HWND, kControls.size()> controls_{};
  HWND combo_edit_ = nullptr;  // the selector's edit part and dropped list,
  HWND combo_list_ = nullptr;  // coloured like the selector itself
  ControlColours colours_;
  std::array<HFONT, kControls.size()> fonts_{};
  HICON image_ = nullptr;
  AccessibleNames accessible_names_;
  std::function<void()> end_program_;
};

}  // namespace zumiras
