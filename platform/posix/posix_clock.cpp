#include "platform/posix/posix_clock.h"

#include <time.h>
#include <wchar.h>

#include <array>
#include <cstdlib>

namespace zumiras {
namespace {

// Appends one Unicode code point as UTF-8; glibc's wide characters are UTF-32.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

locale_t environment_lc_time() {
  // An empty name resolves LC_ALL, then LC_TIME, then LANG, as setlocale does.
  if (locale_t chosen = newlocale(LC_TIME_MASK, "", nullptr)) return chosen;
  if (locale_t fallback = newlocale(LC_TIME_MASK, "C", nullptr)) return fallback;
  std::abort();  // the C locale always exists
}

}  // namespace

// With a 32-bit time_t, glibc cannot read the clock from 2038-01-19 03:14:08
// UTC on (EOVERFLOW); the build gives every 32-bit program a 64-bit one, with
// which reading fails at no time a system clock can be set to, and converting
// only once the year outgrows an int.
std::optional<std::int64_t> SystemClock::second() const {
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return std::nullopt;
  return now.tv_sec;
}

std::optional<LocalDateTime> SystemClock::local_time(std::int64_t second) const {
  // localtime_r reads the zone once per process. With TZ unset, tzset() looks
  // at /etc/localtime again (one stat, about a microsecond) and reads it anew
  // when it is another file or was modified, as when the system's zone is set
  // or updated; a TZ of the user's own, empty included, is left as it is.
  // Once a second, so a new zone shows from the next second.
  tzset();
  const time_t utc = static_cast<time_t>(second);
  tm local{};
  if (localtime_r(&utc, &local) == nullptr) return std::nullopt;
  return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                       local.tm_hour,        local.tm_min,     local.tm_sec};
}

LcTimeFormat::LcTimeFormat() : locale_(environment_lc_time()) {}

LcTimeFormat::~LcTimeFormat() { freelocale(locale_); }

std::string LcTimeFormat::short_date(const LocalDateTime& time) const {
  return format(L"%x", time);
}

std::string LcTimeFormat::long_time(const LocalDateTime& time) const { return format(L"%X", time); }

std::string LcTimeFormat::format(const wchar_t* conversion, const LocalDateTime& time) const {
  tm broken_down{};
  broken_down.tm_year = time.year - 1900;
  broken_down.tm_mon = time.month - 1;
  broken_down.tm_mday = time.day;
  broken_down.tm_hour = time.hour;
  broken_down.tm_min = time.minute;
  broken_down.tm_sec = time.second;
  broken_down.tm_isdst = -1;
  // Fills tm_wday and tm_yday, which some locales' %x uses.
  tm normalised = broken_down;
  if (timegm(&normalised) != -1) {
    broken_down.tm_wday = normalised.tm_wday;
    broken_down.tm_yday = normalised.tm_yday;
  }

  std::array<wchar_t, 128> buffer{};
  const std::size_t length =
      wcsftime_l(buffer.data(), buffer.size(), conversion, &broken_down, locale_);
  std::string text;
  for (std::size_t i = 0; i < length; ++i) append_utf8(text, static_cast<char32_t>(buffer[i]));
  return text;
}

}  // namespace zumiras
