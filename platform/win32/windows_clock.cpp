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

LocalDateTime WindowsClock::now() const {
  FILETIME utc{};
  GetSystemTimePreciseAsFileTime(&utc);
  const unsigned long long second =
      ((static_cast<unsigned long long>(utc.dwHighDateTime) << 32) | utc.dwLowDateTime) /
      kFileTimeTicksPerSecond;
  if (!read_ || second != second_read_) {
    // Should the second turn between the two reads, the local time is a
    // moment ahead of the one read, and the next call converts again.
    SYSTEMTIME st{};
    GetLocalTime(&st);
    local_read_ = {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
    second_read_ = second;
    read_ = true;
  }
  return local_read_;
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
