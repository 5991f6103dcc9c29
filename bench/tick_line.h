// The one line every benchmark window prints for the ticks its timer had,
// under Qt and under Windows alike, and the one bench/harness.py reads:
//   ticks N elapsed_ns E
// Integers only: Qt has set the C library to the user's locale, decimal comma
// and all; and nanoseconds over seconds need 64 bits where long has 32.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>

inline void print_tick_line(long ticks, std::int64_t elapsed_ns) {
  std::printf("ticks %ld elapsed_ns %" PRId64 "\n", ticks, elapsed_ns);
  std::fflush(stdout);
}
