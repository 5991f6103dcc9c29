#include "platform/win32/zumi_window.h"

#include <commctrl.h>

#include <algorithm>

#include "directory/directory.h"
#include "platform/win32/fatal_error.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/wide_text.h"

namespace zumiras {
namespace {

// Fixed single border, caption, system menu and close box; no sizing frame, no
// minimise or maximise box.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kWindowExStyle = 0;

// Sent to ourselves when the selector reports a pick; see OnCommand.
constexpr UINT kCombo1PickedMessage = WM_APP;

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

COLORREF colorref(Rgb rgb) { return RGB(rgb.red, rgb.green, rgb.blue); }

HINSTANCE instance() { return GetModuleHandleW(nullptr); }

HFONT create_font(const FontSpec& spec, int dpi) {
  const std::wstring family = utf16(spec.family);
  return checked(CreateFontW(-points_to_pixels(spec.points, dpi), 0, 0, 0,
                             spec.bold ? FW_BOLD : FW_NORMAL, spec.italic, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, family.c_str()),
                 L"CreateFont");
}

HICON load_icon(int size, UINT flags) {
  return static_cast<HICON>(checked(
      LoadImageW(instance(), MAKEINTRESOURCEW(ZUMIRAS_ICON_ID), IMAGE_ICON, size, size, flags),
      L"LoadImage"));
}

// Registers ZUMI's window class on first use; every later window reuses it.
const wchar_t* window_class(WNDPROC procedure) {
  static const std::wstring name = utf16(kWindow.name);
  static const ATOM registered = [&] {
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = procedure;
    window_class.hInstance = instance();
    window_class.hCursor = checked(LoadCursorW(nullptr, IDC_ARROW), L"LoadCursor");
    window_class.hIcon = load_icon(GetSystemMetrics(SM_CXICON), LR_SHARED);
    window_class.hIconSm = load_icon(GetSystemMetrics(SM_CXSMICON), LR_SHARED);
    window_class.lpszClassName = name.c_str();
    return checked(RegisterClassExW(&window_class), L"RegisterClassEx");
  }();
  return MAKEINTATOM(registered);
}

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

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
  return height(r);
}

}  // namespace

ZumiWindow::ZumiWindow() {
  // The manifest asks for version 6 of the common controls; loading them here
  // makes the edit, combo box, button and label classes theirs.
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  checked(InitCommonControlsEx(&classes), L"InitCommonControlsEx");
  const std::wstring caption = utf16(kWindow.caption);
  checked(
      CreateWindowExW(kWindowExStyle, window_class(window_procedure), caption.c_str(), kWindowStyle,
                      CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr, nullptr, instance(), this),
      L"CreateWindowEx (ZUMI)");
}

ZumiWindow::~ZumiWindow() {
  if (window_ != nullptr) checked(DestroyWindow(window_), L"DestroyWindow");
}

// Classic Win32: `this` travels in CreateWindowEx's last argument and is kept in
// the window's user data from WM_NCCREATE on, the first message a window gets.
LRESULT CALLBACK ZumiWindow::window_procedure(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<ZumiWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->window_ = window;
    SetLastError(0);
    if (SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self)) == 0 &&
        GetLastError() != 0) {
      fatal_error(L"SetWindowLongPtr");
    }
  }
  auto* self = reinterpret_cast<ZumiWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  return self->handle_message(message, wparam, lparam);
}

LRESULT ZumiWindow::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate();
    case WM_ERASEBKGND:
      return OnEraseBackground(reinterpret_cast<HDC>(wparam));
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
      return OnCtlColor(message, reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
    case WM_COMMAND:
      return OnCommand(LOWORD(wparam), HIWORD(wparam));
    case kCombo1PickedMessage:
      return OnCombo1Picked();
    case WM_TIMER:
      return OnTimer(wparam);
    case WM_DPICHANGED:
      return OnDpiChanged(HIWORD(wparam), *reinterpret_cast<RECT*>(lparam));
    case WM_CLOSE:
      return OnClose();
    case WM_DESTROY:
      return OnDestroy();
    case WM_NCDESTROY:
      return OnNcDestroy(wparam, lparam);
    default:
      return DefWindowProcW(window_, message, wparam, lparam);
  }
}

LRESULT ZumiWindow::OnCreate() {
  window_brush_ = checked(CreateSolidBrush(colorref(kWindow.background)), L"CreateSolidBrush");
  for (const ControlSpec& spec : kControls) {
    if (spec.background) {
      brushes_[index(spec.id)] =
          checked(CreateSolidBrush(colorref(*spec.background)), L"CreateSolidBrush");
    }
  }
  create_controls();
  name_controls();
  const int dpi = checked(static_cast<int>(GetDpiForWindow(window_)), L"GetDpiForWindow");
  apply_dpi(dpi);
  centre_on_work_area(dpi);
  main_window_.on_load();
  start_timer1();
  return 0;
}

// The background is the table's colour, not a system brush of the class.
LRESULT ZumiWindow::OnEraseBackground(HDC dc) {
  RECT client{};
  checked(GetClientRect(window_, &client), L"GetClientRect");
  checked(FillRect(dc, &client, window_brush_), L"FillRect");
  return TRUE;
}

// Each control's colours from the table. Labels and the image draw on the
// window's own black, their text without a background of its own.
LRESULT ZumiWindow::OnCtlColor(UINT message, HDC dc, HWND control) {
  const ControlSpec* spec = spec_of(control);
  if (spec == nullptr)
    return DefWindowProcW(window_, message, reinterpret_cast<WPARAM>(dc),
                          reinterpret_cast<LPARAM>(control));
  if (spec->text) checked(SetTextColor(dc, colorref(*spec->text)) != CLR_INVALID, L"SetTextColor");
  if (!takes_focus(spec->kind)) {
    checked(SetBkMode(dc, TRANSPARENT), L"SetBkMode");
    return reinterpret_cast<LRESULT>(window_brush_);
  }
  if (!spec->background)
    return DefWindowProcW(window_, message, reinterpret_cast<WPARAM>(dc),
                          reinterpret_cast<LPARAM>(control));
  checked(SetBkColor(dc, colorref(*spec->background)) != CLR_INVALID, L"SetBkColor");
  return reinterpret_cast<LRESULT>(brushes_[index(spec->id)]);
}

// The selector sends CBN_SELCHANGE before it writes the picked item into its
// edit part, and writing it there ourselves would make it drop the selection.
// So Combo1's Click runs from a message posted to ZUMI, once the selector has
// shown the pick: the handler then reads the picked item as the current text.
// Typing (CBN_EDITCHANGE) is no pick. Only Command1's own click presses
// "Salir": the IDOK and IDCANCEL of Enter and Esc match no control.
LRESULT ZumiWindow::OnCommand(int id, int code) {
  if (id == command_id(ControlId::Combo1) && code == CBN_SELCHANGE) {
    checked(PostMessageW(window_, kCombo1PickedMessage, 0, 0), L"PostMessage");
  } else if (id == command_id(ControlId::Command1) && code == BN_CLICKED) {
    main_window_.on_command1_click();
  } else if (code == EN_CHANGE) {
    forget_text(id);
  }
  return 0;
}

// A single-line text box reports every change of its text with EN_CHANGE:
// typing, pasting, undoing, and WM_SETTEXT from this or any other program.
void ZumiWindow::forget_text(int command) {
  const auto i = static_cast<std::size_t>(command - command_id(ControlId::Combo1));
  if (i < known_texts_.size()) known_texts_[i].reset();
}

LRESULT ZumiWindow::OnCombo1Picked() {
  main_window_.on_combo1_click();
  return 0;
}

LRESULT ZumiWindow::OnTimer(UINT_PTR timer) {
  if (timer == kTimer1Id) main_window_.on_timer1_tick();
  return 0;
}

// Moved to a monitor of another scale: the same layout in that monitor's pixels.
LRESULT ZumiWindow::OnDpiChanged(int dpi, const RECT& suggested) {
  apply_dpi(dpi);
  checked(SetWindowPos(window_, nullptr, suggested.left, suggested.top, width(suggested),
                       height(suggested), SWP_NOZORDER | SWP_NOACTIVATE),
          L"SetWindowPos");
  return 0;
}

LRESULT ZumiWindow::OnClose() {
  end_program();
  return 0;
}

LRESULT ZumiWindow::OnDestroy() {
  checked(KillTimer(window_, kTimer1Id), L"KillTimer");
  accessible_names_.clear();
  checked(DeleteObject(window_brush_), L"DeleteObject");
  for (HBRUSH brush : brushes_) {
    if (brush != nullptr) checked(DeleteObject(brush), L"DeleteObject");
  }
  delete_fonts(fonts_);
  checked(DestroyIcon(image_), L"DestroyIcon");
  PostQuitMessage(0);
  return 0;
}

LRESULT ZumiWindow::OnNcDestroy(WPARAM wparam, LPARAM lparam) {
  const LRESULT result = DefWindowProcW(window_, WM_NCDESTROY, wparam, lparam);
  checked(SetWindowLongPtrW(window_, GWLP_USERDATA, 0), L"SetWindowLongPtr");  // yields `this`
  window_ = nullptr;
  controls_ = {};
  return result;
}

// Created in the order Tab visits them, so that the z-order dialog navigation
// follows is the focus cycle; labels and the image come after, out of it.
void ZumiWindow::create_controls() {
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
}

void ZumiWindow::create_control(const ControlSpec& spec) {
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

// Fonts, positions and the image for `dpi` dots per inch; the fonts in use
// before are deleted once no control holds them any more.
void ZumiWindow::apply_dpi(int dpi) {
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
void ZumiWindow::size_combo_box(int dpi) {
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
void ZumiWindow::show_image(int dpi) {
  const int size = twips_to_pixels(control_spec(ControlId::Image1).rect.width, dpi);
  HICON icon = load_icon(size, LR_DEFAULTCOLOR);
  SendMessageW(control(ControlId::Image1), STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
  if (image_ != nullptr) checked(DestroyIcon(image_), L"DestroyIcon");
  image_ = icon;
}

void ZumiWindow::centre_on_work_area(int dpi) {
  RECT frame{0, 0, twips_to_pixels(kWindow.client_width, dpi),
             twips_to_pixels(kWindow.client_height, dpi)};
  checked(
      AdjustWindowRectExForDpi(&frame, kWindowStyle, FALSE, kWindowExStyle, static_cast<UINT>(dpi)),
      L"AdjustWindowRectExForDpi");
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  checked(GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY), &monitor),
          L"GetMonitorInfo");
  const RECT& work = monitor.rcWork;
  checked(SetWindowPos(window_, nullptr, work.left + (width(work) - width(frame)) / 2,
                       work.top + (height(work) - height(frame)) / 2, width(frame), height(frame),
                       SWP_NOZORDER | SWP_NOACTIVATE),
          L"SetWindowPos");
}

// Timer1 asks for 1 ms. WM_TIMER is the timer Windows itself delivers on the
// user-interface thread, and only when no other message waits, so ticks never
// crowd out the user's input. Windows raises any interval below
// USER_TIMER_MINIMUM to 10 ms, rounds it up to its clock tick, by default
// 15.6 ms, and may hold a tick back to deliver it with other timers' ticks;
// TIMERV_NO_COALESCING asks it not to. So a new second shows at most 15.6 ms
// after it begins. timeBeginPeriod(1) would cut that to 10 ms, 5.6 ms sooner,
// less than one frame of a 60 Hz screen, but makes the machine's timer
// interrupt fire every millisecond while the window runs, keeping the
// processor out of its power-saving states: not worth it. A thread-pool timer
// posting a message every millisecond would tick faster, but its posted
// messages go before input and would need throttling by hand.
void ZumiWindow::start_timer1() {
  checked(SetCoalescableTimer(window_, kTimer1Id, kTimer1IntervalMs, nullptr, TIMERV_NO_COALESCING),
          L"SetCoalescableTimer");
}

// What a screen reader calls each control whose text does not say what it
// is. The selector's edit part, which is what takes the focus, carries the
// selector's name too, for readers that announce only the focused window.
void ZumiWindow::name_controls() {
  for (const ControlSpec& spec : kControls) {
    if (!spec.accessible_name.empty()) {
      accessible_names_.annotate(control(spec.id), spec.accessible_name);
    }
  }
  accessible_names_.annotate(combo_edit_, control_spec(ControlId::Combo1).accessible_name);
}

const ControlSpec* ZumiWindow::spec_of(HWND control) const {
  if (control == combo_edit_ || control == combo_list_) return &control_spec(ControlId::Combo1);
  const auto found = std::ranges::find(controls_, control);
  if (found == controls_.end()) return nullptr;
  return &kControls[static_cast<std::size_t>(found - controls_.begin())];
}

void ZumiWindow::delete_fonts(const std::array<HFONT, kControls.size()>& fonts) {
  for (HFONT font : fonts) {
    if (font != nullptr) checked(DeleteObject(font), L"DeleteObject");
  }
}

void ZumiWindow::set_text(ControlId id, std::string_view text) {
  HWND control = this->control(id);
  checked(SetWindowTextW(control, utf16(text).c_str()), L"SetWindowText");
  // Read back once, after the EN_CHANGE of this very write.
  if (control_spec(id).kind == ControlKind::TextBox) known_texts_[index(id)] = read_text(control);
}

std::string ZumiWindow::text(ControlId id) const {
  const std::optional<std::string>& known = known_texts_[index(id)];
  return known ? *known : read_text(control(id));
}

// Every tick asks this of Fecha and Hora: a text box this program wrote
// answers from memory, with no copy, unless it has changed since.
bool ZumiWindow::shows(ControlId id, std::string_view text) const {
  if (const std::optional<std::string>& known = known_texts_[index(id)]) return *known == text;
  return Controls::shows(id, text);
}

// CB_ADDSTRING appends to an unsorted list and selects nothing: the edit text
// stays as it is.
void ZumiWindow::append_item(ControlId id, std::string_view item) {
  const LRESULT added =
      SendMessageW(control(id), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(utf16(item).c_str()));
  checked(added >= 0, L"CB_ADDSTRING");
}

// Destroying ZUMI ends the event loop (WM_DESTROY posts the quit message with
// status 0); no other message reaches the window after this.
void ZumiWindow::end_program() { checked(DestroyWindow(window_), L"DestroyWindow"); }

int run_message_loop(HWND window) {
  MSG message{};
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(message.wParam);
    if (got == -1) fatal_error(L"GetMessage");
    if (IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

}  // namespace zumiras
