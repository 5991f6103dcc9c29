// The one way the Windows program reacts to a failure status from the system:
// it ends through the platform's own fatal-application report.
#pragma once

#include <windows.h>

namespace zumiras {

// Shows Windows' fatal-application message naming `operation` and the system's
// error code, then ends the process with a non-zero status. Never returns.
[[noreturn]] void fatal_error(const wchar_t* operation);

// `result` when the call succeeded; a failed call (a zero, null or FALSE
// result) ends the program through fatal_error.
template <typename Result>
Result checked(Result result, const wchar_t* operation) {
  if (!result) fatal_error(operation);
  return result;
}

}  // namespace zumiras
