// Starts a program on the X server in DISPLAY and reports when its window is
// mapped, so that the benchmark can measure it from then on:
//   bench_launch PROGRAM [ARGUMENTS]...
// prints "map_ms M pid P" (from just before fork to the MapNotify of a
// top-level window of the child, and the child's process), then ends the
// program with SIGTERM once its own input ends.
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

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

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "bench_launch: %s\n", what);
  std::exit(1);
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
      std::printf("map_ms %.3f pid %ld\n", static_cast<double>(mapped - started) / 1e6,
                  static_cast<long>(pid));
      std::fflush(stdout);
      return;
    }
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) fail("usage: bench_launch PROGRAM [ARGUMENTS]...");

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
    execvp(argv[1], argv + 1);
    std::perror(argv[1]);
    std::_Exit(127);
  }

  wait_for_map(x, wm_pid, pid, started);
  for (;;) {
    char ignored[64];
    const ssize_t got = read(STDIN_FILENO, ignored, sizeof ignored);
    if (got == 0 || (got < 0 && errno != EINTR)) break;
  }
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  xcb_disconnect(x);
  return 0;
}
