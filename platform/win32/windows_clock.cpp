#include "platform/win32/windows_clock.h"

#include <windows.h>

#include "platform/win32/fatal_error.h"
#include "platform/win32/wide_text.h"

namespace zumiras {
namespace {

SYSTEMTIME system_time(const LocalDateTime& time) {
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(time.year);
  st.wMonth = static_cast<WORD>(time.month);
  st.wDay = static_cast<WORD>(time.day);
  st.wHour = static_cast<WORD>(time.hour);
  st.wMinute = static_cast<WORD>(time.minute);
  st.wSecond = static_cast<WORD>(time.second);
  return st;
}

// Room for any format Windows produces; GetDateFormatEx and GetTimeFormatEx
// fail rather than cut a longer text short.
constexpr int kFormattedLength = 128;

constexpr unsigned long long kFileTimeTicksPerSecond = 10'000'000;  // of 100 ns

}  // namespace

std::optional<std::int64_t> WindowsClock::second() const {
  FILETIME utc{};
  GetSystemTimePreciseAsFileTime(&utc);
  const unsigned long long ticks =
      (static_cast<unsigned long long>(utc.dwHighDateTime) << 32) | utc.dwLowDateTime;
  return static_cast<std::int64_t>(ticks / kFileTimeTicksPerSecond);
}

// Windows converts the present moment: should the second turn after it was
// read, the local time is a moment ahead of it, and the next second converts again.
std::optional<LocalDateTime> WindowsClock::local_time(std::int64_t) const {
  SYSTEMTIME st{};
  GetLocalTime(&st);
  return LocalDateTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

std::string WindowsDateTimeFormat::short_date(const LocalDateTime& time) const {
  const SYSTEMTIME st = system_time(time);
  wchar_t text[kFormattedLength];
  const int length = checked(GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr,
                                             text, kFormattedLength, nullptr),
                             L"GetDateFormatEx");
  return utf8({text, static_cast<std::size_t>(length - 1)});  // without the terminating null
}

std::string WindowsDateTimeFormat::long_time(const LocalDateTime& time) const {
  const SYSTEMTIME st = system_time(time);
  wchar_t text[kFormattedLength];
  const int length =
      checked(GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &st, nullptr, text, kFormattedLength),
              L"GetTimeFormatEx");
  return utf8({text, static_cast<std::size_t>(length - 1)});
}

}  // namespace zumiras
