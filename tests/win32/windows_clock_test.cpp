// The date and time texts through the Windows locale API, in the user locale
// Wine takes from LC_ALL; the test program is run once per locale.
#include "platform/win32/windows_clock.h"

#include <gtest/gtest.h>
#include <windows.h>

#include "tests/win32/test_options.h"

namespace zumiras {
namespace {

struct FormattedRow {
  const char* locale;
  LocalDateTime time;
  const char* date;
  const char* time_of_day;
};

// Two-digit days, months and hours: Wine writes 3.1.2027 where Windows writes
// 03.01.2027 for the same short-date format name, so single digits would test
// the locale data rather than the program.
const FormattedRow kRows[] = {
    {"de-DE", {2026, 12, 22, 21, 5, 7}, "22.12.2026", "21:05:07"},
    {"de-DE", {2027, 10, 15, 10, 30, 0}, "15.10.2027", "10:30:00"},
    {"en-US", {2026, 12, 22, 21, 5, 7}, "12/22/2026", "9:05:07 PM"},
    {"en-US", {2027, 10, 15, 10, 30, 0}, "10/15/2027", "10:30:00 AM"},
    {"es-UY", {2026, 12, 22, 21, 5, 7}, "22/12/2026", "21:05:07"},
    {"es-UY", {2027, 10, 15, 10, 30, 0}, "15/10/2027", "10:30:00"},
};

std::string user_locale() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH];
  const int length = GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH);
  return length > 0 ? std::string(name, name + length - 1) : std::string();
}

TEST(WindowsDateTimeFormat, WritesTheUsersShortDateAndLongTime) {
  const std::string locale = test::option("locale");
  ASSERT_EQ(user_locale(), locale) << "the locale Wine took from LC_ALL";
  const WindowsDateTimeFormat format;
  int checked_rows = 0;
  for (const FormattedRow& row : kRows) {
    if (row.locale != locale) continue;
    SCOPED_TRACE(row.date);
    EXPECT_EQ(format.short_date(row.time), row.date);
    EXPECT_EQ(format.long_time(row.time), row.time_of_day);
    ++checked_rows;
  }
  EXPECT_EQ(checked_rows, 2) << "rows for " << locale;
}

TEST(WindowsClock, ReadsTheLocalTime) {
  SYSTEMTIME before{}, after{};
  GetLocalTime(&before);
  const LocalDateTime now = WindowsClock().now().value();
  GetLocalTime(&after);
  const auto seconds = [](int h, int m, int s) { return (h * 60 + m) * 60 + s; };
  const int read = seconds(now.hour, now.minute, now.second);
  // Around midnight the two reads may lie on two days: then only the date is checked.
  if (before.wDay == after.wDay) {
    EXPECT_GE(read, seconds(before.wHour, before.wMinute, before.wSecond));
    EXPECT_LE(read, seconds(after.wHour, after.wMinute, after.wSecond));
  }
  EXPECT_TRUE((now.year == before.wYear && now.month == before.wMonth && now.day == before.wDay) ||
              (now.year == after.wYear && now.month == after.wMonth && now.day == after.wDay));
}

}  // namespace
}  // namespace zumiras
