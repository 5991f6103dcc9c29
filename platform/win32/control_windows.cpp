#include "platform/win32/control_windows.h"

#include <commctrl.h>

#include <algorithm>

#include "directory/directory.h"
#include "platform/win32/fatal_error.h"
#include "platform/win32/top_level_window.h"
#include "platform/win32/wide_text.h"

namespace zumiras {
namespace {

struct ControlClass {
  const wchar_t* name;
  DWORD style;
  DWORD ex_style;
};

// By ControlKind, in the enumeration's order.
constexpr std::array<ControlClass, 5> kControlClasses{{
    {WC_COMBOBOXW, WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0},  // DropDownCombo
    {WC_EDITW, ES_CENTER | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE},        // TextBox
    {WC_STATICW, SS_ICON | SS_REALSIZECONTROL, 0},                   // Image
    {WC_STATICW, SS_CENTER, 0},                                      // Label
    {WC_BUTTONW, BS_PUSHBUTTON, 0},                                  // PushButton
}};

const ControlClass& control_class(ControlKind kind) {
  return kControlClasses[static_cast<std::size_t>(kind)];
}

HFONT create_font(const FontSpec& spec, int dpi) {
  const std::wstring family = utf16(spec.family);
  return checked(CreateFontW(-points_to_pixels(spec.points, dpi), 0, 0, 0,
                             spec.bold ? FW_BOLD : FW_NORMAL, spec.italic, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, family.c_str()),
                 L"CreateFont");
}

void delete_fonts(const std::array<HFONT, kControls.size()>& fonts) {
  for (HFONT font : fonts) {
    if (font != nullptr) checked(DeleteObject(font), L"DeleteObject");
  }
}

std::string read_text(HWND control) {
  SetLastError(0);
  const int length = GetWindowTextLengthW(control);
  if (length == 0) {
    checked(GetLastError() == 0, L"GetWindowTextLength");
    return {};
  }
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = checked(GetWindowTextW(control, text.data(), length + 1), L"GetWindowText");
  text.resize(static_cast<std::size_t>(copied));
  return utf8(text);
}

int window_height(HWND window) {
  RECT r{};
  checked(GetWindowRect(window, &r), L"GetWindowRect");
  return r.bottom - r.top;
}

}  // namespace

ControlWindows::ControlWindows(std::function<void()> end_program)
    : end_program_(std::move(end_program)) {}

// The controls are gone with their window; what they held is not.
ControlWindows::~ControlWindows() {
  delete_fonts(fonts_);
  if (image_ != nullptr) checked(DestroyIcon(image_), L"DestroyIcon");
}

// Created in the order Tab visits them, so that the z-order dialog navigation
// follows is the focus cycle; labels and the image come after, out of it.
void ControlWindows::create_controls(HWND window) {
  window_ = window;
  const auto cycle = focus_cycle();
  for (ControlId id : cycle) create_control(control_spec(id));
  for (const ControlSpec& spec : kControls) {
    if (std::ranges::find(cycle, spec.id) == cycle.end()) create_control(spec);
  }
  COMBOBOXINFO combo{};
  combo.cbSize = sizeof combo;
  checked(GetComboBoxInfo(control(ControlId::Combo1), &combo), L"GetComboBoxInfo");
  combo_edit_ = combo.hwndItem;
  combo_list_ = combo.hwndList;
  name_controls();
  apply_dpi(checked(static_cast<int>(GetDpiForWindow(window_)), L"GetDpiForWindow"));
}

void ControlWindows::create_control(const ControlSpec& spec) {
  const ControlClass& kind = control_class(spec.kind);
  const DWORD tab_stop = spec.tab_index && takes_focus(spec.kind) ? WS_TABSTOP : 0;
  HWND control =
      checked(CreateWindowExW(kind.ex_style, kind.name, L"",
                              WS_CHILD | WS_VISIBLE | tab_stop | kind.style, 0, 0, 0, 0, window_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(command_id(spec.id))),
                              instance(), nullptr),
              L"CreateWindowEx (control)");
  controls_[index(spec.id)] = control;
  if (spec.kind == ControlKind::TextBox) SendMessageW(control, EM_SETLIMITTEXT, 0, 0);  // no limit
  if (!spec.initial_text.empty()) set_text(spec.id, spec.initial_text);
}

// The fonts in use before are deleted once no control holds them any more.
void ControlWindows::apply_dpi(int dpi) {
  const std::array<HFONT, kControls.size()> previous = fonts_;
  for (const ControlSpec& spec : kControls) {
    const TwipRect& r = spec.rect;
    HWND control = this->control(spec.id);
    fonts_[index(spec.id)] = create_font(spec.font, dpi);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_[index(spec.id)]), TRUE);
    checked(SetWindowPos(control, nullptr, twips_to_pixels(r.left, dpi),
                         twips_to_pixels(r.top, dpi), twips_to_pixels(r.width, dpi),
                         twips_to_pixels(r.height, dpi), SWP_NOZORDER | SWP_NOACTIVATE),
            L"SetWindowPos");
  }
  delete_fonts(previous);
  size_combo_box(dpi);
  show_image(dpi);
}

// A drop-down combo box sizes its closed part from its font; this makes it the
// table's height, and makes the opened list tall enough for every key.
void ControlWindows::size_combo_box(int dpi) {
  HWND combo = control(ControlId::Combo1);
  const TwipRect& r = control_spec(ControlId::Combo1).rect;
  const int wanted = twips_to_pixels(r.height, dpi);
  LRESULT field = SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  checked(field != CB_ERR, L"CB_GETITEMHEIGHT");
  // Some versions add padding of their own to the height set: a second step
  // takes it off.
  for (int step = 0; step < 2 && window_height(combo) != wanted; ++step) {
    field += wanted - window_height(combo);
    checked(SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field) != CB_ERR,
            L"CB_SETITEMHEIGHT");
  }

  const LRESULT item = SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0);
  checked(item != CB_ERR, L"CB_GETITEMHEIGHT");
  // Version 6 of the common controls counts visible items; the classic ones
  // take the dropped height from the window's height.
  checked(SendMessageW(combo, CB_SETMINVISIBLE, kDirectorySize, 0), L"CB_SETMINVISIBLE");
  const int dropped = wanted + static_cast<int>(kDirectorySize * item) + wanted / 2;
  checked(SetWindowPos(combo, nullptr, 0, 0, twips_to_pixels(r.width, dpi), dropped,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE),
          L"SetWindowPos");
}

// The icon image as large as Image1's box: its 32-pixel image at 96 dots per
// inch, the 48-pixel one at 144.
void ControlWindows::show_image(int dpi) {
  const int size = twips_to_pixels(control_spec(ControlId::Image1).rect.width, dpi);
  HICON icon = load_icon(size, LR_DEFAULTCOLOR);
  SendMessageW(control(ControlId::Image1), STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  if (image_ != nullptr) checked(DestroyIcon(image_), L"DestroyIcon");
  image_ = icon;
}

// What a screen reader calls each control whose text does not say what it
// is. The selector's edit part, which is what takes the focus, carries the
// selector's name too, for readers that announce only the focused window.
void ControlWindows::name_controls() {
  for (const ControlSpec& spec : kControls) {
    if (!spec.accessible_name.empty()) {
      accessible_names_.annotate(control(spec.id), spec.accessible_name);
    }
  }
  accessible_names_.annotate(combo_edit_, control_spec(ControlId::Combo1).accessible_name);
}

void ControlWindows::take_back_names() { accessible_names_.clear(); }

void ControlWindows::forget_controls() {
  window_ = nullptr;
  controls_ = {};
}

std::optional<LRESULT> ControlWindows::handle_message(HWND window, UINT message, WPARAM wparam,
                                                      LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      create_controls(window);
      break;
    case WM_ERASEBKGND:
      return OnEraseBackground(reinterpret_cast<HDC>(wparam));
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
      return OnCtlColor(message, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
    case WM_COMMAND:
      if (HIWORD(wparam) == EN_CHANGE) return OnEditChange(LOWORD(wparam));
      break;
    case WM_DPICHANGED:
      apply_dpi(HIWORD(wparam));
      break;
    case WM_DESTROY:
      take_back_names();
      break;
    case WM_NCDESTROY:
      forget_controls();
      break;
  }
  return std::nullopt;
}

// A single-line text box reports every change of its text with EN_CHANGE:
// typing, pasting, undoing, and WM_SETTEXT from this or any other program.
LRESULT ControlWindows::OnEditChange(int command) {
  const int i = command - command_id(ControlId::Combo1);
  if (i >= 0 && i < static_cast<int>(kControls.size())) text_changed(ControlId(i));
  return 0;
}

LRESULT ControlWindows::OnEraseBackground(HDC dc) {
  colours_.erase_background(window_, dc);
  return TRUE;
}

LRESULT ControlWindows::OnCtlColor(UINT message, HDC dc, HWND control) {
  const ControlSpec* spec = spec_of(control);
  HBRUSH brush = spec != nullptr ? colours_.paint(dc, *spec) : nullptr;
  if (brush == nullptr)
    return DefWindowProcW(window_, message, reinterpret_cast<WPARAM>(dc),
                          reinterpret_cast<LPARAM>(control));
  return reinterpret_cast<LRESULT>(brush);
}

const ControlSpec* ControlWindows::spec_of(HWND control) const {
  if (control == combo_edit_ || control == combo_list_) return &control_spec(ControlId::Combo1);
  const auto found = std::ranges::find(controls_, control);
  if (found == controls_.end()) return nullptr;
  return &kControls[static_cast<std::size_t>(found - controls_.begin())];
}

void ControlWindows::write_text(ControlId id, std::string_view text) {
  checked(SetWindowTextW(control(id), utf16(text).c_str()), L"SetWindowText");
}

std::string ControlWindows::shown_text(ControlId id) const { return read_text(control(id)); }

// CB_ADDSTRING appends to an unsorted list and selects nothing: the edit text
// stays as it is.
void ControlWindows::append_item(ControlId id, std::string_view item) {
  const LRESULT added =
      SendMessageW(control(id), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(utf16(item).c_str()));
  checked(added >= 0, L"CB_ADDSTRING");
}

void ControlWindows::end_program() { end_program_(); }

}  // namespace zumiras
