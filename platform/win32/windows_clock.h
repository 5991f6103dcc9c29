// The Windows system clock and the user's regional date and time formats, as
// Control Panel sets them: the short-date format for the date and the
// long-time format for the time of day.
#pragma once

#include "window/clock.h"

namespace zumiras {

// Reads the system time for every text; the window asks for the local time
// only when the second has changed: the conversion costs several times the
// read, and a change of the time zone still shows within the second.
class WindowsClock final : public Clock {
 public:
  // Neither fails: Windows reads and converts the time without a failure status.
  std::optional<std::int64_t> second() const override;  // in seconds since 1601, UTC
  std::optional<LocalDateTime> local_time(std::int64_t second) const override;
};

class WindowsDateTimeFormat final : public DateTimeFormat {
 public:
  std::string short_date(const LocalDateTime& time) const override;
  std::string long_time(const LocalDateTime& time) const override;
};

}  // namespace zumiras
