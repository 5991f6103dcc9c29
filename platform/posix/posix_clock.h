// The system clock and the C library's LC_TIME formats, for POSIX systems.
// The clock follows a change of the system's time zone within a second when TZ
// is unset; a zone the user chose with TZ stays as it is.
// The date is written with %x and the time with %X in the locale that LC_ALL,
// LC_TIME and LANG select; when they name a locale the system does not have,
// the C locale's formats are used. Texts come out as UTF-8 whatever the
// locale's character set.
#pragma once

#include <locale.h>
#include <time.h>

#include "window/clock.h"

namespace zumiras {

class SystemClock final : public Clock {
 public:
  std::optional<std::int64_t> second() const override;  // of CLOCK_REALTIME, since the epoch
  std::optional<LocalDateTime> local_time(std::int64_t second) const override;
};

class LcTimeFormat final : public DateTimeFormat {
 public:
  LcTimeFormat();  // resolves the locale from the environment, once
  ~LcTimeFormat() override;
  LcTimeFormat(const LcTimeFormat&) = delete;
  LcTimeFormat& operator=(const LcTimeFormat&) = delete;

  std::string short_date(const LocalDateTime& time) const override;
  std::string long_time(const LocalDateTime& time) const override;

 private:
  std::string format(const wchar_t* conversion, const LocalDateTime& time) const;

  locale_t locale_;
};

}  // namespace zumiras
