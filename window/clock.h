// Where the date and time texts come from: the clock, the user's regional
// formats, and a small cache so that a tick at 1 ms formats only when the second
// (for the time) or the day (for the date) has changed. The clock itself is read
// on every request, so a clock set backwards or a new day shows at once.
#pragma once

#include <compare>
#include <string>

namespace zumiras {

// The local wall-clock time, as the clock reads it, to the second.
struct LocalDateTime {
  int year, month, day;  // month 1-12, day 1-31
  int hour, minute, second;
  friend constexpr bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// The current local time; each platform reads its own clock.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime now() const = 0;
};

// The user's regional formats; each platform asks its own locale data.
class DateTimeFormat {
 public:
  virtual ~DateTimeFormat() = default;
  virtual std::string short_date(const LocalDateTime&) const = 0;  // the date alone
  virtual std::string long_time(const LocalDateTime&) const = 0;   // time of day, with seconds
};

// The two texts of the date and time fields, formatted only when they change.
class ClockTexts {
 public:
  ClockTexts(const Clock& clock, const DateTimeFormat& format);

  const std::string& date_text();
  const std::string& time_text();

 private:
  struct Day {
    int year, month, day;
    friend constexpr bool operator==(const Day&, const Day&) = default;
  };
  struct TimeOfDay {
    int hour, minute, second;
    friend constexpr bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
  };

  const Clock& clock_;
  const DateTimeFormat& format_;
  // Nothing is cached before the first request: year 0 never comes from a clock.
  Day date_shown_{};
  std::string date_text_;
  TimeOfDay time_shown_{-1, -1, -1};
  std::string time_text_;
};

}  // namespace zumiras
