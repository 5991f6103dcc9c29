// The built zumiras.exe, started as a program of its own and ended the ways
// the user ends it; its exit status is read back.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/win32/zumi_window.h"
#include "tests/win32/program_process.h"

namespace zumiras {
namespace {

using test::Program;
using test::start_program;
using test::text_of;
using test::wait_for_exit;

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
