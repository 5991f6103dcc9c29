// The system's time zone changing under a running SystemClock, with real zone
// files. This process takes a mount namespace of its own and covers /etc with
// a scratch directory, where each case leaves what a zone change leaves: a
// replaced symbolic link or file, garbage, nothing. The machine's own zone is
// never touched.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/posix/posix_clock.h"

namespace zumiras {
namespace {

constexpr int kHour = 3600;
constexpr int kMontevideo = -3 * kHour;  // no daylight saving time since 2015
constexpr int kTokyo = 9 * kHour;
constexpr int kUtc = 0;
constexpr time_t kPatienceSeconds = 20;  // a loaded machine can stall a while

std::string read_whole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

time_t realtime_seconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_sec;
}

LocalDateTime at_offset(time_t utc, int offset_seconds) {
  const time_t shifted = utc + offset_seconds;
  tm broken_down{};
  gmtime_r(&shifted, &broken_down);
  return {broken_down.tm_year + 1900, broken_down.tm_mon + 1, broken_down.tm_mday,
          broken_down.tm_hour,        broken_down.tm_min,     broken_down.tm_sec};
}

bool reads_offset(const SystemClock& clock, int offset_seconds) {
  const time_t before = realtime_seconds();
  const std::optional<LocalDateTime> shown = clock.now();
  const time_t after = realtime_seconds();
  for (time_t t = before; t <= after; ++t) {
    if (at_offset(t, offset_seconds) == shown) return true;
  }
  return false;
}

// True once the clock reads the offset, false if it never does within the patience.
bool comes_to_read_offset(const SystemClock& clock, int offset_seconds) {
  const time_t give_up = realtime_seconds() + kPatienceSeconds;
  while (realtime_seconds() <= give_up) {
    if (reads_offset(clock, offset_seconds)) return true;
    usleep(10'000);
  }
  return false;
}

std::string utc_offset_text(int offset_seconds) {
  return "UTC" + std::string(offset_seconds < 0 ? "-" : "+") +
         std::to_string(std::abs(offset_seconds) / kHour);
}

std::string shown_text(const SystemClock& clock) {
  const LocalDateTime t = clock.now().value();
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

// The clock looks at the zone when a second begins; a change made now is
// bound to have been looked at once the next second has begun.
void let_a_second_begin() {
  const time_t started = realtime_seconds();
  while (realtime_seconds() == started) usleep(10'000);
}

// What /etc/localtime leads to at one step of a case.
enum class Zone { Montevideo, Tokyo, Garbage, HalfOfTokyo, Missing };
// How it got there, each time in one rename: /etc/localtime replaced as a
// symbolic link (as timedatectl sets it) or as a file, or the file it links to
// replaced (as a package update writes it).
enum class Put { Link, File, Target };

struct Step {
  Put put;
  Zone zone;
  int offset_seconds;  // what the clock must then read
};

struct ZoneCase {
  const char* name;
  const char* tz;  // nullptr: unset, as on a desktop
  Step first;
  Step then;
};

void PrintTo(const ZoneCase& c, std::ostream* out) { *out << c.name; }

bool write_proc(const char* path, const std::string& text) {
  std::ofstream out(path);
  return static_cast<bool>(out << text << std::flush);
}

// A mount namespace of this process's own: as root directly; otherwise inside
// a user namespace of its own, where the user is root over its own mounts.
bool take_mount_namespace() {
  if (unshare(CLONE_NEWNS) == 0) return true;
  if (errno != EPERM) return false;
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
  return write_proc("/proc/self/setgroups", "deny") &&
         write_proc("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
         write_proc("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

class SystemZoneTest : public testing::TestWithParam<ZoneCase> {
 protected:
  void SetUp() override {
    if (!take_mount_namespace()) {
      if (std::getenv("ZUMIRAS_REQUIRE_NAMESPACES") == nullptr) {
        GTEST_SKIP() << "needs a mount namespace of its own: " << std::strerror(errno);
      }
      FAIL() << "unshare(CLONE_NEWNS): " << std::strerror(errno);
    }
    // Private: nothing mounted here reaches the rest of the machine.
    ASSERT_EQ(mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0)
        << std::strerror(errno);
    char scratch[] = "/tmp/zumiras-zone-XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr) << std::strerror(errno);
    scratch_ = scratch;
    std::filesystem::create_directory(scratch_ / "etc");
    std::filesystem::create_directory(scratch_ / "zones");
    const std::string montevideo = read_whole("/usr/share/zoneinfo/America/Montevideo");
    const std::string tokyo = read_whole("/usr/share/zoneinfo/Asia/Tokyo");
    ASSERT_FALSE(montevideo.empty() || tokyo.empty()) << "tzdata is not installed";
    write_file(zone(Zone::Montevideo), montevideo);
    write_file(zone(Zone::Tokyo), tokyo);
    write_file(zone(Zone::Garbage), "not a zone file\n");
    write_file(zone(Zone::HalfOfTokyo), tokyo.substr(0, tokyo.size() / 2));
    // This process's /etc then holds nothing but what each step leaves there.
    ASSERT_EQ(mount((scratch_ / "etc").c_str(), "/etc", nullptr, MS_BIND, nullptr), 0)
        << std::strerror(errno);
    etc_covered_ = true;
  }

  void TearDown() override {
    if (etc_covered_) umount("/etc");
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_);
    unsetenv("TZ");
  }

  void put(const Step& step) const {
    const std::filesystem::path localtime = scratch_ / "etc" / "localtime";
    const std::filesystem::path current = scratch_ / "zones" / "current";
    switch (step.put) {
      case Put::Link:
        ASSERT_NO_FATAL_FAILURE(link_into_place(zone(step.zone), localtime));
        break;
      case Put::File:
        ASSERT_NO_FATAL_FAILURE(copy_into_place(step.zone, localtime));
        break;
      case Put::Target:
        if (!std::filesystem::is_symlink(localtime)) {
          ASSERT_NO_FATAL_FAILURE(link_into_place(current, localtime));
        }
        ASSERT_NO_FATAL_FAILURE(copy_into_place(step.zone, current));
        break;
    }
  }

 private:
  std::filesystem::path zone(Zone zone) const {
    // In the order of Zone; nothing is ever written at "Nowhere".
    static constexpr const char* kNames[] = {"Montevideo", "Tokyo", "Garbage", "HalfOfTokyo",
                                             "Nowhere"};
    return scratch_ / "zones" / kNames[static_cast<int>(zone)];
  }

  static void link_into_place(const std::filesystem::path& target,
                              const std::filesystem::path& link) {
    const std::filesystem::path next = link.parent_path() / "next";
    ASSERT_EQ(symlink(target.c_str(), next.c_str()), 0) << std::strerror(errno);
    ASSERT_EQ(rename(next.c_str(), link.c_str()), 0) << std::strerror(errno);
  }

  // A missing zone is a file removed.
  void copy_into_place(Zone from, const std::filesystem::path& to) const {
    if (from == Zone::Missing) {
      ASSERT_EQ(unlink(to.c_str()), 0) << to << ": " << std::strerror(errno);
      return;
    }
    const std::filesystem::path next = to.parent_path() / "next";
    ASSERT_NO_FATAL_FAILURE(write_file(next, read_whole(zone(from))));
    ASSERT_EQ(rename(next.c_str(), to.c_str()), 0) << std::strerror(errno);
  }

  static void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.close();
    ASSERT_TRUE(out) << "cannot write " << path;
  }

  std::filesystem::path scratch_;
  bool etc_covered_ = false;
};

TEST_P(SystemZoneTest, ReadsTheZoneItComesTo) {
  const ZoneCase& c = GetParam();
  // glibc knows the zone file it read by inode and modification time, and an
  // earlier test's file can leave the same ones: make it forget.
  setenv("TZ", "UTC0", 1);
  tzset();
  if (c.tz != nullptr) {
    setenv("TZ", c.tz, 1);
  } else {
    unsetenv("TZ");
  }
  ASSERT_NO_FATAL_FAILURE(put(c.first));
  tzset();  // the zone as a program starting now reads it
  const SystemClock clock;
  EXPECT_TRUE(comes_to_read_offset(clock, c.first.offset_seconds))
      << "before the change, expected " << utc_offset_text(c.first.offset_seconds) << ", read "
      << shown_text(clock);

  ASSERT_NO_FATAL_FAILURE(put(c.then));
  let_a_second_begin();
  EXPECT_TRUE(comes_to_read_offset(clock, c.then.offset_seconds))
      << "after the change, expected " << utc_offset_text(c.then.offset_seconds) << ", read "
      << shown_text(clock);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SystemZoneTest,
    testing::Values(ZoneCase{"FileReplaced",
                             nullptr,
                             {Put::File, Zone::Montevideo, kMontevideo},
                             {Put::File, Zone::Tokyo, kTokyo}},
                    ZoneCase{"LinkReplaced",
                             nullptr,
                             {Put::Link, Zone::Montevideo, kMontevideo},
                             {Put::Link, Zone::Tokyo, kTokyo}},
                    ZoneCase{"TargetReplaced",
                             nullptr,
                             {Put::Target, Zone::Montevideo, kMontevideo},
                             {Put::Target, Zone::Tokyo, kTokyo}},
                    ZoneCase{"LinkReplacedByFile",
                             nullptr,
                             {Put::Link, Zone::Tokyo, kTokyo},
                             {Put::File, Zone::Montevideo, kMontevideo}},
                    // glibc reads a zone it cannot use as UTC.
                    ZoneCase{"GarbageIsUtc",
                             nullptr,
                             {Put::File, Zone::Montevideo, kMontevideo},
                             {Put::File, Zone::Garbage, kUtc}},
                    ZoneCase{"TruncatedFileIsUtc",
                             nullptr,
                             {Put::File, Zone::Tokyo, kTokyo},
                             {Put::File, Zone::HalfOfTokyo, kUtc}},
                    ZoneCase{"DanglingLinkIsUtc",
                             nullptr,
                             {Put::Link, Zone::Tokyo, kTokyo},
                             {Put::Link, Zone::Missing, kUtc}},
                    ZoneCase{"RemovedIsUtc",
                             nullptr,
                             {Put::File, Zone::Tokyo, kTokyo},
                             {Put::File, Zone::Missing, kUtc}},
                    ZoneCase{"TargetRemovedIsUtc",
                             nullptr,
                             {Put::Target, Zone::Tokyo, kTokyo},
                             {Put::Target, Zone::Missing, kUtc}},
                    ZoneCase{"RepairedAfterGarbage",
                             nullptr,
                             {Put::File, Zone::Garbage, kUtc},
                             {Put::Link, Zone::Tokyo, kTokyo}},
                    // A zone of the user's own stays, whatever the system's does.
                    ZoneCase{"UserZoneStays",
                             "JST-9",
                             {Put::File, Zone::Montevideo, kTokyo},
                             {Put::File, Zone::Garbage, kTokyo}},
                    // Even when it names the system's file: it was read once, as asked.
                    ZoneCase{"TzNamingTheFileStays",
                             ":/etc/localtime",
                             {Put::File, Zone::Montevideo, kMontevideo},
                             {Put::Link, Zone::Tokyo, kMontevideo}},
                    // glibc takes an empty TZ as UTC, as date does; it is the user's choice too.
                    ZoneCase{"EmptyTzStaysUtc",
                             "",
                             {Put::File, Zone::Montevideo, kUtc},
                             {Put::File, Zone::Tokyo, kUtc}}),
    [](const testing::TestParamInfo<ZoneCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zumiras
