#include "platform/win32/fatal_error.h"

#include <cwchar>
#include <iterator>

namespace zumiras {

// FatalAppExitW is Windows' standard report for an application that cannot go
// on: a system-modal message, then the process ends with a non-zero status
// without returning into half-built code or handling any further message. A
// message box of our own followed by ExitProcess would do the same in more
// code, and would have to guard against re-entering the window procedure.
void fatal_error(const wchar_t* operation) {
  const DWORD error = GetLastError();
  wchar_t message[256];
  std::swprintf(message, std::size(message), L"Zumiras: %ls failed (error %lu).", operation,
                static_cast<unsigned long>(error));
  FatalAppExitW(0, message);
  ExitProcess(EXIT_FAILURE);  // not reached: FatalAppExitW does not return
}

}  // namespace zumiras
