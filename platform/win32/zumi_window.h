// ZUMI with the plain Windows API: creates the window and every control of the
// control table, hands each window message to a named handler, forwards the
// events to MainWindow, and implements the control operations it uses.
// Behaviour and layout live in the core.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>

#include "platform/win32/accessible_names.h"
#include "platform/win32/windows_clock.h"
#include "window/main_window.h"

namespace zumiras {

class ZumiWindow final : private Controls {
 public:
  // Creates ZUMI with its controls, centred on the work area, and runs Load;
  // the window is not shown yet.
  ZumiWindow();
  ~ZumiWindow() override;
  ZumiWindow(const ZumiWindow&) = delete;
  ZumiWindow& operator=(const ZumiWindow&) = delete;

  // Null once the window is gone ("Salir", closing).
  HWND handle() const { return window_; }
  HWND control(ControlId id) const { return controls_[index(id)]; }

  // WM_COMMAND identifiers of the controls: none is IDOK (1) or IDCANCEL (2),
  // which dialog navigation sends for Enter and Esc.
  static constexpr int command_id(ControlId id) { return 100 + static_cast<int>(id); }
  static constexpr UINT_PTR kTimer1Id = 1;

 private:
  static std::size_t index(ControlId id) { return static_cast<std::size_t>(id); }
  static LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);

  LRESULT OnCreate();
  LRESULT OnEraseBackground(HDC dc);
  LRESULT OnCtlColor(UINT message, HDC dc, HWND control);
  LRESULT OnCommand(int id, int code);
  LRESULT OnCombo1Picked();
  LRESULT OnTimer(UINT_PTR timer);
  LRESULT OnDpiChanged(int dpi, const RECT& suggested);
  LRESULT OnClose();
  LRESULT OnDestroy();
  LRESULT OnNcDestroy(WPARAM wparam, LPARAM lparam);

  void create_controls();
  void create_control(const ControlSpec& spec);
  void apply_dpi(int dpi);
  void size_combo_box(int dpi);
  void show_image(int dpi);
  void centre_on_work_area(int dpi);
  void start_timer1();
  void name_controls();
  void forget_text(int command);
  const ControlSpec* spec_of(HWND control) const;
  static void delete_fonts(const std::array<HFONT, kControls.size()>& fonts);

  void set_text(ControlId id, std::string_view text) override;
  std::string text(ControlId id) const override;
  bool shows(ControlId id, std::string_view text) const override;
  void append_item(ControlId id, std::string_view item) override;
  void end_program() override;

  HWND window_ = nullptr;
  std::array<HWND, kControls.size()> controls_{};
  HWND combo_edit_ = nullptr;  // the selector's edit part and dropped list,
  HWND combo_list_ = nullptr;  // coloured like the selector itself
  HBRUSH window_brush_ = nullptr;
  std::array<HBRUSH, kControls.size()> brushes_{};  // null: the system's colours
  std::array<HFONT, kControls.size()> fonts_{};
  HICON image_ = nullptr;
  // What each text box shows, known without asking it from the moment this
  // program writes it until the box reports a change of any origin.
  std::array<std::optional<std::string>, kControls.size()> known_texts_;
  AccessibleNames accessible_names_;
  WindowsClock clock_;
  WindowsDateTimeFormat format_;
  ClockTexts clock_texts_{clock_, format_};
  MainWindow main_window_{*this, clock_texts_};
};

// Runs the event loop with dialog-style keyboard navigation (Tab, arrow keys)
// in `window` until the program ends; yields the exit status.
int run_message_loop(HWND window);

}  // namespace zumiras
