// What following the system's time zone costs the clock once a second: one
// tzset(), which with TZ unset looks at /etc/localtime again. Timed over many
// calls on this machine's own file; prints "tzset_ns N", the mean per call.
#include <time.h>

#include <cstdio>
#include <cstdlib>

int main() {
  constexpr long kCalls = 100'000;
  tzset();  // the first call reads the file; the clock's later ones only look
  timespec started{};
  timespec ended{};
  if (clock_gettime(CLOCK_MONOTONIC, &started) != 0) return EXIT_FAILURE;
  for (long i = 0; i < kCalls; ++i) tzset();
  if (clock_gettime(CLOCK_MONOTONIC, &ended) != 0) return EXIT_FAILURE;
  const long elapsed_ns =
      (ended.tv_sec - started.tv_sec) * 1'000'000'000L + (ended.tv_nsec - started.tv_nsec);
  std::printf("tzset_ns %ld\n", elapsed_ns / kCalls);
  return EXIT_SUCCESS;
}
