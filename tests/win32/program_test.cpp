// The built zumiras.exe, started as a program of its own and ended the ways
// the user ends it; its exit status is read back.
#include <gtest/gtest.h>
#include <windows.h>

#include <iterator>
#include <string>

#include "platform/win32/zumi_window.h"
#include "tests/win32/test_options.h"

namespace zumiras {
namespace {

struct Program {
  PROCESS_INFORMATION process{};
  HWND window = nullptr;
};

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
  return status;
}

struct EndRow {
  const char* name;
  void (*end)(HWND window);
};

TEST(Program, ShowsZumiAndEndsWithStatusZero) {
  const EndRow rows[] = {
      {"Salir",
       [](HWND window) {
         PostMessageW(GetDlgItem(window, ZumiWindow::command_id(ControlId::Command1)), BM_CLICK, 0,
                      0);
       }},
      {"close box", [](HWND window) { PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"WM_CLOSE", [](HWND window) { PostMessageW(window, WM_CLOSE, 0, 0); }},
  };
  for (const EndRow& row : rows) {
    SCOPED_TRACE(row.name);
    Program program = start_program();
    ASSERT_NE(program.window, nullptr);
    EXPECT_TRUE(IsWindowVisible(program.window));
    RECT client{};
    EXPECT_TRUE(GetClientRect(program.window, &client));
    EXPECT_EQ(client.right - client.left, 337);  // at Wine's 96 dots per inch
    EXPECT_EQ(client.bottom - client.top, 155);
    wchar_t caption[32]{};
    GetWindowTextW(program.window, caption, 32);
    EXPECT_STREQ(caption, L"Zumiras");
    row.end(program.window);
    EXPECT_EQ(wait_for_exit(program), 0u);
  }
}

// What a control of the program's window shows, asked across the processes.
std::wstring text_of(HWND window, ControlId id) {
  wchar_t text[64]{};
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(GetDlgItem(window, ZumiWindow::command_id(id)), WM_GETTEXT, std::size(text),
                      reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &copied);
  return text;
}

TEST(Program, KeepsTheTimeCurrent) {
  constexpr ULONGLONG kTimeoutMs = 20'000;  // a second passes within this on the slowest machine
  Program program = start_program();
  ASSERT_NE(program.window, nullptr);
  const std::wstring first = text_of(program.window, ControlId::Hora);
  EXPECT_FALSE(first.empty());
  const ULONGLONG give_up = GetTickCount64() + kTimeoutMs;
  while (text_of(program.window, ControlId::Hora) == first && GetTickCount64() < give_up) {
    Sleep(50);
  }
  EXPECT_NE(text_of(program.window, ControlId::Hora), first)
      << "Hora still shows " << testing::PrintToString(first);
  PostMessageW(program.window, WM_CLOSE, 0, 0);
  EXPECT_EQ(wait_for_exit(program), 0u);
}

}  // namespace
}  // namespace zumiras
