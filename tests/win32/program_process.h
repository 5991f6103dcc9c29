// The built zumiras.exe as a process of its own, started as the shell starts
// it, its window found, its controls read across the processes, its end
// waited for.
#pragma once

#include <windows.h>

#include <string>

#include "window/controls.h"

namespace zumiras::test {

struct Program {
  PROCESS_INFORMATION process{};
  HWND window = nullptr;
};

// Starts the program named by --program and waits for its window, shown.
Program start_program();
// Waits for the program's end and returns its exit status.
DWORD wait_for_exit(Program& program);
// What a control of the program's window shows (its first 63 characters).
std::wstring text_of(HWND window, ControlId id);

}  // namespace zumiras::test
