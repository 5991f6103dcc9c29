#include "window/clock.h"

namespace zumiras {

ClockTexts::ClockTexts(const Clock& clock, const DateTimeFormat& format)
    : clock_(clock), format_(format) {}

// A new second is rarely a new day: the date is formatted only then.
void ClockTexts::update_date(std::int64_t second) {
  if (const std::optional<LocalDateTime>& now = local_time(second)) {
    const Day today{now->year, now->month, now->day};
    if (today != date_shown_) {
      date_text_ = format_.short_date(*now);
      date_shown_ = today;
    }
  }
  date_second_ = second;
}

void ClockTexts::update_time(std::int64_t second) {
  if (const std::optional<LocalDateTime>& now = local_time(second)) {
    const TimeOfDay time{now->hour, now->minute, now->second};
    if (time != time_shown_) {
      time_text_ = format_.long_time(*now);
      time_shown_ = time;
    }
  }
  time_second_ = second;
}

const std::optional<LocalDateTime>& ClockTexts::local_time(std::int64_t second) {
  if (second != converted_second_) {
    converted_ = clock_.local_time(second);
    converted_second_ = second;
  }
  return converted_;
}

}  // namespace zumiras
