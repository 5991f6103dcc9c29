#include "platform/win32/top_level_window.h"

#include <commctrl.h>

#include <string>

#include "platform/win32/fatal_error.h"
#include "platform/win32/resource_ids.h"
#include "platform/win32/wide_text.h"
#include "window/controls.h"

namespace zumiras {
namespace {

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

}  // namespace

HINSTANCE instance() { return GetModuleHandleW(nullptr); }

HICON load_icon(int size, UINT flags) {
  return static_cast<HICON>(checked(
      LoadImageW(instance(), MAKEINTRESOURCEW(ZUMIRAS_ICON_ID), IMAGE_ICON, size, size, flags),
      L"LoadImage"));
}

HWND create_top_level_window(WNDPROC procedure, void* owner) {
  // The manifest asks for version 6 of the common controls; loading them here
  // makes the edit, combo box, button and label classes theirs.
  const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
  checked(InitCommonControlsEx(&classes), L"InitCommonControlsEx");
  const std::wstring caption = utf16(kWindow.caption);
  return checked(
      CreateWindowExW(kWindowExStyle, window_class(procedure), caption.c_str(), kWindowStyle,
                      CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, nullptr, nullptr, instance(), owner),
      L"CreateWindowEx (ZUMI)");
}

// Zero is both a failure and the previous value of fresh user data: only the
// error code tells them apart.
void set_owner(HWND window, void* owner) {
  SetLastError(0);
  if (SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner)) == 0 &&
      GetLastError() != 0) {
    fatal_error(L"SetWindowLongPtr");
  }
}

void* owner_of(HWND window) {
  return reinterpret_cast<void*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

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
