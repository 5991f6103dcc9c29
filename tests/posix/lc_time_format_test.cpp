/*
 * Checks the text LcTimeFormat produces and the local time SystemClock returns. Each locale case
 * clears the variables, sets its own, and only then constructs the formatter, which takes no
 * arguments and so depends on the environment at that point. The clock test has no fixed answer,
 * so it accepts a match with any second between two readings taken around the call.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>

#include "platform/posix/posix_clock.h"

namespace zumiras {
namespace {

// Against the system's real locale data (scripts/setup generates these).
struct LocaleCase {
  // Also the suffix of the generated test name, so it must be unique and hold only letters, digits
  // or underscores.
  const char* name;
  // In this and the next two fields, nullptr leaves the variable unset.
  const char* lc_all;
  const char* lc_time;
  const char* lang;
  const char* date;
  const char* time;
};

void PrintTo(const LocaleCase& c, std::ostream* out) { *out << c.name; }

class LcTimeFormatTest : public testing::TestWithParam<LocaleCase> {
 protected:
  void SetUp() override {
    // Nothing restores these after a case, so this also removes what the previous case set.
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) unsetenv(variable);
  }
  static void set(const char* variable, const char* value) {
    if (value != nullptr) setenv(variable, value, 1);
  }
};

TEST_P(LcTimeFormatTest, WritesTheShortDateAndLongTimeOfTheChosenLocale) {
  const LocaleCase& c = GetParam();
  set("LC_ALL", c.lc_all);
  set("LC_TIME", c.lc_time);
  set("LANG", c.lang);

  const LcTimeFormat format;
  // Day 22 cannot pass for a month, hour 21 separates 12-hour from 24-hour output (09 PM), and 5
  // and 7 reveal missing zero padding.
  const LocalDateTime evening{2026, 12, 22, 21, 5, 7};
  EXPECT_EQ(format.short_date(evening), c.date);
  EXPECT_EQ(format.long_time(evening), c.time);
}

INSTANTIATE_TEST_SUITE_P(
    Locales, LcTimeFormatTest,
    testing::Values(
        LocaleCase{"UruguayFromLang", nullptr, nullptr, "es_UY.UTF-8", "22/12/26", "21:05:07"},
        LocaleCase{"UnitedStatesFromLcTime", nullptr, "en_US.UTF-8", "de_DE.UTF-8", "12/22/2026",
                   "09:05:07 PM"},
        LocaleCase{"GermanyFromLcAllOverEverything", "de_DE.UTF-8", "en_US.UTF-8", "es_UY.UTF-8",
                   "22.12.2026", "21:05:07"},
        LocaleCase{"NothingSetMeansC", nullptr, nullptr, nullptr, "12/22/26", "21:05:07"},
        LocaleCase{"UnknownLangFallsBackToC", nullptr, nullptr, "xx_YY.UTF-8", "12/22/26",
                   "21:05:07"},
        // LC_ALL wins even when it names nothing the system has.
        LocaleCase{"UnknownLcAllFallsBackToC", "no_such_locale", nullptr, "de_DE.UTF-8", "12/22/26",
                   "21:05:07"},
        LocaleCase{"GarbageNameFallsBackToC", "../../etc/passwd", nullptr, nullptr, "12/22/26",
                   "21:05:07"}),
    [](const testing::TestParamInfo<LocaleCase>& info) { return std::string(info.param.name); });

TEST(LcTimeFormat, FormatsTheFirstSecondOfAYear) {
  // No fixture clears the environment here; LC_ALL overrides whatever LC_TIME or LANG hold.
  setenv("LC_ALL", "es_UY.UTF-8", 1);
  const LcTimeFormat format;
  EXPECT_EQ(format.short_date({2027, 1, 1, 0, 0, 0}), "01/01/27");
  EXPECT_EQ(format.long_time({2027, 1, 1, 0, 0, 0}), "00:00:00");
  unsetenv("LC_ALL");
}

// Brackets the read with the clock SystemClock reads: time() uses a coarser
// clock that can still show the previous second just after it ends.
time_t realtime_seconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

TEST(SystemClock, ReadsTheLocalTime) {
  const time_t before = realtime_seconds();
  const LocalDateTime now = SystemClock().now().value();
  const time_t after = realtime_seconds();

  tm expected{};
  bool matched = false;
  // If before is 100 and after is 101, the clock may have read either, so both are tried.
  for (time_t t = before; t <= after && !matched; ++t) {
    localtime_r(&t, &expected);
    // tm counts years from 1900 and months from 0.
    matched = LocalDateTime{expected.tm_year + 1900, expected.tm_mon + 1, expected.tm_mday,
                            expected.tm_hour,        expected.tm_min,     expected.tm_sec} == now;
  }
  EXPECT_TRUE(matched) << now.year << "-" << now.month << "-" << now.day << " " << now.hour << ":"
                       << now.minute << ":" << now.second;
}

}  // namespace
}  // namespace zumiras
