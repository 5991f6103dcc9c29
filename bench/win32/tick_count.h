// The ticks a Win32 benchmark window's timer had from its start to the
// window's end, printed as the tick line of every benchmark window
// (bench/tick_line.h).
#pragma once

#include <windows.h>

#include <cstdint>

#include "bench/tick_line.h"

class TickCount {
 public:
  // As the timer starts.
  void start() { QueryPerformanceCounter(&started_); }
  void tick() { ++ticks_; }

  void report() const {
    LARGE_INTEGER now{}, frequency{};
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    const std::int64_t counts = now.QuadPart - started_.QuadPart;
    // In two steps, so that neither overflows nor loses the nanoseconds.
    const std::int64_t seconds = counts / frequency.QuadPart;
    const std::int64_t rest = counts % frequency.QuadPart;
    print_tick_line(ticks_, seconds * 1'000'000'000 + rest * 1'000'000'000 / frequency.QuadPart);
  }

 private:
  LARGE_INTEGER started_{};
  long ticks_ = 0;
};
