// Starts a program on the X server in DISPLAY and reports when its window is
// mapped, then what it costs at given moments after that:
//   bench_launch [--sample SECONDS]... -- PROGRAM [ARGUMENTS]...
// prints "map_ms M" (from just before fork to the MapNotify of a top-level
// window of the child), then for each sample, counted from the map,
// "sample S cpu_ns C rss_kb R" (all threads' CPU time so far and VmRSS), and
// ends the program with SIGTERM.
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Nanoseconds of the monotonic clock: beyond a 32-bit long, so 64 bits on
// every architecture.
using Nanoseconds = std::int64_t;
constexpr Nanoseconds kNsPerSecond = 1'000'000'000;
constexpr Nanoseconds kMapTimeoutNs = 30 * kNsPerSecond;

Nanoseconds monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * kNsPerSecond + now.tv_nsec;
}

void sleep_until_ns(Nanoseconds deadline) {
  timespec until{};
  until.tv_sec = static_cast<time_t>(deadline / kNsPerSecond);
  until.tv_nsec = static_cast<long>(deadline % kNsPerSecond);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "bench_launch: %s\n", what);
  std::exit(1);
}

long rss_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// The kernel's per-process CPU clock counts every thread, to the nanosecond;
// /proc's utime and stime only to the scheduler tick.
Nanoseconds cpu_ns(pid_t pid) {
  clockid_t clock{};
  timespec used{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &used) != 0) return -1;
  return used.tv_sec * kNsPerSecond + used.tv_nsec;
}

xcb_atom_t intern(xcb_connection_t* x, const char* name) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(
          x, xcb_intern_atom(x, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Qt names the owning process on each top-level window before mapping it.
bool belongs_to(xcb_connection_t* x, xcb_window_t window, xcb_atom_t wm_pid, pid_t pid) {
  std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(x, xcb_get_property(x, 0, window, wm_pid, XCB_ATOM_CARDINAL, 0, 1),
                             nullptr),
      &std::free);
  if (!reply || xcb_get_property_value_length(reply.get()) != 4) return false;
  return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get())) ==
         static_cast<uint32_t>(pid);
}

void wait_for_map(xcb_connection_t* x, xcb_atom_t wm_pid, pid_t pid, Nanoseconds started) {
  for (;;) {
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(xcb_poll_for_event(x),
                                                                     &std::free);
    if (!event) {
      if (xcb_connection_has_error(x)) fail("lost the X server");
      if (monotonic_ns() - started > kMapTimeoutNs) fail("no window mapped in 30 s");
      if (waitpid(pid, nullptr, WNOHANG) == pid) fail("the program ended before mapping");
      // The descriptor wakes us as soon as the server sends anything.
      fd_set readable;
      FD_ZERO(&readable);
      const int fd = xcb_get_file_descriptor(x);
      FD_SET(fd, &readable);
      timeval tick{0, 100'000};
      select(fd + 1, &readable, nullptr, nullptr, &tick);
      continue;
    }
    if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY) continue;
    const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event.get());
    const Nanoseconds mapped = monotonic_ns();
    if (map->override_redirect) continue;
    if (belongs_to(x, map->window, wm_pid, pid)) {
      std::printf("map_ms %.3f\n", static_cast<double>(mapped - started) / 1e6);
      std::fflush(stdout);
      return;
    }
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  std::vector<double> samples;
  int first = 1;
  for (; first < argc && std::strcmp(argv[first], "--") != 0; ++first) {
    if (std::strcmp(argv[first], "--sample") == 0 && first + 1 < argc) {
      samples.push_back(std::atof(argv[++first]));
    } else {
      fail("usage: bench_launch [--sample SECONDS]... -- PROGRAM [ARGUMENTS]...");
    }
  }
  if (first + 1 >= argc) fail("no program given");

  xcb_connection_t* x = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(x)) fail("cannot open DISPLAY");
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
  const xcb_atom_t wm_pid = intern(x, "_NET_WM_PID");  // also waits for the mask to take

  const Nanoseconds started = monotonic_ns();
  const pid_t pid = fork();
  if (pid < 0) fail("fork failed");
  if (pid == 0) {
    execvp(argv[first + 1], argv + first + 1);
    std::perror(argv[first + 1]);
    std::_Exit(127);
  }

  wait_for_map(x, wm_pid, pid, started);
  const Nanoseconds mapped = monotonic_ns();
  for (double at : samples) {
    sleep_until_ns(mapped + static_cast<Nanoseconds>(at * 1e9));
    std::printf("sample %g cpu_ns %" PRId64 " rss_kb %ld\n", at, cpu_ns(pid), rss_kb(pid));
    std::fflush(stdout);
  }

  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  xcb_disconnect(x);
  return 0;
}
