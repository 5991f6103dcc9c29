#include "platform/win32/zumi_window.h"

#include "platform/win32/fatal_error.h"
#include "platform/win32/window_placement.h"

namespace zumiras {
namespace {

// Sent to ourselves when the selector reports a pick; see OnCommand.
constexpr UINT kCombo1PickedMessage = WM_APP;

}  // namespace

ZumiWindow::ZumiWindow() : ZumiWindow([this] { main_window_.on_timer1_tick(); }) {}

ZumiWindow::ZumiWindow(std::function<void()> on_tick) : on_tick_(std::move(on_tick)) {
  create_top_level_window(owner_procedure<ZumiWindow>, this);
}

ZumiWindow::~ZumiWindow() {
  if (window_ != nullptr) checked(DestroyWindow(window_), L"DestroyWindow");
}

LRESULT ZumiWindow::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
  if (const auto handled = controls_.handle_message(window_, message, wparam, lparam)) {
    return *handled;
  }
  switch (message) {
    case WM_CREATE:
      return OnCreate();
    case WM_COMMAND:
      return OnCommand(LOWORD(wparam), HIWORD(wparam));
    case kCombo1PickedMessage:
      return OnCombo1Picked();
    case WM_TIMER:
      return OnTimer(wparam);
    case WM_DPICHANGED:
      return OnDpiChanged(*reinterpret_cast<RECT*>(lparam));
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
  centre_on_work_area(window_);
  main_window_.on_load();
  timer1_.start(window_, kTimer1IntervalMs);
  return 0;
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
  }
  return 0;
}

LRESULT ZumiWindow::OnCombo1Picked() {
  main_window_.on_combo1_click();
  return 0;
}

LRESULT ZumiWindow::OnTimer(UINT_PTR timer) {
  if (timer1_.ticked(timer)) on_tick_();
  return 0;
}

// Moved to a monitor of another scale: the controls have taken its pixels, and
// the window takes the place Windows suggests.
LRESULT ZumiWindow::OnDpiChanged(const RECT& suggested) {
  take_suggested_rect(window_, suggested);
  return 0;
}

LRESULT ZumiWindow::OnClose() {
  end_program();
  return 0;
}

LRESULT ZumiWindow::OnDestroy() {
  timer1_.stop();
  PostQuitMessage(0);
  return 0;
}

LRESULT ZumiWindow::OnNcDestroy(WPARAM wparam, LPARAM lparam) {
  const LRESULT result = DefWindowProcW(window_, WM_NCDESTROY, wparam, lparam);
  set_owner(window_, nullptr);
  window_ = nullptr;
  return result;
}

// Destroying ZUMI ends the event loop (WM_DESTROY posts the quit message with
// status 0); no other message reaches the window after this.
void ZumiWindow::end_program() { checked(DestroyWindow(window_), L"DestroyWindow"); }

}  // namespace zumiras
