// What following the system's time zone costs the clock once a second: one
// tzset(), which with TZ unset looks at /etc/localtime again. Timed over many
// calls on this machine's own file; prints "tzset_ns N", the mean per call.
#include <time.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main() {
  constexpr std::int64_t kCalls = 100'000;
  tzset();  // the first call reads the file; the clock's later ones only look
  timespec started{};
  timespec ended{};
  if (clock_gettime(CLOCK_MONOTONIC, &started) != 0) return EXIT_FAILURE;
  for (std::int64_t i = 0; i < kCalls; ++i) tzset();
  if (clock_gettime(CLOCK_MONOTONIC, &ended) != 0) return EXIT_FAILURE;
  // 64 bits where long has 32, as on armhf.
  const std::int64_t elapsed_ns = (ended.tv_sec - started.tv_sec) * std::int64_t{1'000'000'000} +
                                  (ended.tv_nsec - started.tv_nsec);
  std::printf("tzset_ns %" PRId64 "\n", elapsed_ns / kCalls);
  return EXIT_SUCCESS;
}
