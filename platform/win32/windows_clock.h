// The Windows system clock and the user's regional date and time formats, as
// Control Panel sets them: the short-date format for the date and the
// long-time format for the time of day.
#pragma once

#include "window/clock.h"

namespace zumiras {

class WindowsClock final : public Clock {
 public:
  LocalDateTime now() const override;  // GetLocalTime
};

class WindowsDateTimeFormat final : public DateTimeFormat {
 public:
  std::string short_date(const LocalDateTime& time) const override;
  std::string long_time(const LocalDateTime& time) const override;
};

}  // namespace zumiras
