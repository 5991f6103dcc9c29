#include "tests/win32/program_process.h"

#include <gtest/gtest.h>

#include <iterator>

#include "platform/win32/zumi_window.h"
#include "tests/win32/test_options.h"

namespace zumiras::test {
namespace {

// The top-level window of class ZUMI that belongs to `process_id`.
HWND zumi_of(DWORD process_id) {
  struct Search {
    DWORD process_id;
    HWND found;
  } search{process_id, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto& search = *reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        wchar_t class_name[16]{};
        GetClassNameW(window, class_name, 16);
        if (owner != search.process_id || std::wstring(class_name) != L"ZUMI") return TRUE;
        search.found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

Program start_program() {
  const std::string path = test::option("program");
  std::wstring command_line(path.begin(), path.end());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  Program program;
  EXPECT_TRUE(CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                             nullptr, &startup, &program.process))
      << "starting " << path;
  // Idle should mean the window exists, is shown and waits for input; but
  // Wine may answer before a program's first window exists when the program
  // is the first of a new prefix, while Wine's own processes still start. So
  // the window itself is waited for, shown, on a deadline a busy machine meets.
  EXPECT_EQ(WaitForInputIdle(program.process.hProcess, INFINITE), 0u);
  const ULONGLONG deadline = GetTickCount64() + 60'000;
  while (((program.window = zumi_of(program.process.dwProcessId)) == nullptr ||
          !IsWindowVisible(program.window)) &&
         GetTickCount64() < deadline &&
         WaitForSingleObject(program.process.hProcess, 50) == WAIT_TIMEOUT) {
  }
  return program;
}

DWORD wait_for_exit(Program& program) {
  WaitForSingleObject(program.process.hProcess, INFINITE);
  DWORD status = STILL_ACTIVE;
  GetExitCodeProcess(program.process.hProcess, &status);
  CloseHandle(program.process.hThread);
  CloseHandle(program.process.hProcess);
  program.process = {};
  return status;
}

// What a control of the program's window shows, asked across the processes.
std::wstring text_of(HWND window, ControlId id) {
  wchar_t text[64]{};
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(GetDlgItem(window, ZumiWindow::command_id(id)), WM_GETTEXT, std::size(text),
                      reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &copied);
  return text;
}

}  // namespace zumiras::test
