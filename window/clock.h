// Where the date and time texts come from: the clock, the user's regional
// formats, and a small cache so that a tick at 1 ms formats only when the second
// (for the time) or the day (for the date) has changed. The clock itself is read
// on every request, so a clock set backwards or a new day shows at once.
// A clock that cannot be read leaves the texts as they were.
#pragma once

#include <compare>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace zumiras {

// The local wall-clock time, as the clock reads it, to the second.
struct LocalDateTime {
  int year, month, day;  // month 1-12, day 1-31
  int hour, minute, second;
  friend constexpr bool operator==(const LocalDateTime&, const LocalDateTime&) = default;
};

// The current local time, in two steps: reading the clock, which every text
// does, and the local date and time of what was read, needed only once the
// second has changed. Each platform reads its own clock.
class Clock {
 public:
  virtual ~Clock() = default;
  // The second the clock is in, counted on the platform's own scale: what a
  // tick at 1 ms reads and compares, twice a millisecond. Nothing when the
  // clock cannot be read.
  virtual std::optional<std::int64_t> second() const = 0;
  // The local date and time at `second`, one the clock has just read, in the
  // time zone in force now; asked once a second. A platform that converts only
  // the present moment may give the next second's, should the second turn in
  // between. Nothing when the system cannot convert it.
  virtual std::optional<LocalDateTime> local_time(std::int64_t second) const = 0;

  std::optional<LocalDateTime> now() const {
    const std::optional<std::int64_t> read = second();
    return read ? local_time(*read) : std::nullopt;
  }
};

// The user's regional formats; each platform asks its own locale data.
class DateTimeFormat {
 public:
  virtual ~DateTimeFormat() = default;
  virtual std::string short_date(const LocalDateTime&) const = 0;  // the date alone
  virtual std::string long_time(const LocalDateTime&) const = 0;   // time of day, with seconds
};

// The two texts of the date and time fields, formatted only when they change.
// Each request reads the clock once; within the second last read, that read is
// all it costs. While the clock cannot be read, or cannot convert the second it
// reads, the texts stay the last date and time shown, empty before the first:
// the fields stop, as a stopped clock does, rather than show a time that is
// not the clock's, and go on at the first second it reads and converts again.
class ClockTexts {
 public:
  ClockTexts(const Clock& clock, const DateTimeFormat& format);

  const std::string& date_text() {
    const std::optional<std::int64_t> second = clock_.second();
    if (second && *second != date_second_) update_date(*second);
    return date_text_;
  }
  const std::string& time_text() {
    const std::optional<std::int64_t> second = clock_.second();
    if (second && *second != time_second_) update_time(*second);
    return time_text_;
  }

 private:
  struct Day {
    int year, month, day;
    friend constexpr bool operator==(const Day&, const Day&) = default;
  };
  struct TimeOfDay {
    int hour, minute, second;
    friend constexpr bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
  };

  // A second the clock has never read: nothing is cached before the first request.
  static constexpr std::int64_t kNoSecond = std::numeric_limits<std::int64_t>::min();

  void update_date(std::int64_t second);
  void update_time(std::int64_t second);
  // Both texts ask when the second changes; the clock converts it once, and
  // a second it cannot convert is not asked again.
  const std::optional<LocalDateTime>& local_time(std::int64_t second);

  const Clock& clock_;
  const DateTimeFormat& format_;
  std::int64_t converted_second_ = kNoSecond;
  std::optional<LocalDateTime> converted_;
  std::int64_t date_second_ = kNoSecond;
  Day date_shown_{};  // year 0 never comes from a clock
  std::string date_text_;
  std::int64_t time_second_ = kNoSecond;
  TimeOfDay time_shown_{-1, -1, -1};
  std::string time_text_;
};

}  // namespace zumiras
