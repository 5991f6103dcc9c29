#include "window/clock.h"

namespace zumiras {

ClockTexts::ClockTexts(const Clock& clock, const DateTimeFormat& format)
    : clock_(clock), format_(format) {}

const std::string& ClockTexts::date_text() {
  const LocalDateTime now = clock_.now();
  const Day today{now.year, now.month, now.day};
  if (today != date_shown_) {
    date_text_ = format_.short_date(now);
    date_shown_ = today;
  }
  return date_text_;
}

const std::string& ClockTexts::time_text() {
  const LocalDateTime now = clock_.now();
  const TimeOfDay time{now.hour, now.minute, now.second};
  if (time != time_shown_) {
    time_text_ = format_.long_time(now);
    time_shown_ = time;
  }
  return time_text_;
}

}  // namespace zumiras
