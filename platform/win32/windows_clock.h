// The Windows system clock and the user's regional date and time formats, as
// Control Panel sets them: the short-date format for the date and the
// long-time format for the time of day.
#pragma once

#include "window/clock.h"

namespace zumiras {

// Reads the system time on every call, and converts it to local time once a
// second: the conversion costs several times the read, and a change of the
// time zone still shows within the second.
class WindowsClock final : public Clock {
 public:
  std::int64_t second() const override;  // in seconds since 1601, UTC
  LocalDateTime local_time(std::int64_t second) const override;

 private:
  mutable bool converted_ = false;
  mutable std::int64_t second_converted_ = 0;
  mutable LocalDateTime local_converted_{};
};

class WindowsDateTimeFormat final : public DateTimeFormat {
 public:
  std::string short_date(const LocalDateTime& time) const override;
  std::string long_time(const LocalDateTime& time) const override;
};

}  // namespace zumiras
