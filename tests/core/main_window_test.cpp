/*
 * Runs MainWindow's handlers against fake controls, a clock the test sets and a fixed format, with
 * the real directory table behind them. What is compared is mostly the log of writes, so the tests
 * check the order of writes and the absence of needless ones, not just the final texts. The tick
 * and pick helpers empty the log before calling the handler, so each returns only that call's
 * writes. The clock and the format count their calls, which lets tests bound the work of a tick.
 */
#include "window/main_window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "directory/directory.h"

namespace zumiras {
namespace {

// Records every operation, in order, as "Name=text", "Name+item" or "end".
class FakeControls final : public Controls {
 public:
  // Stores the text as well as logging it, so a later read by the handlers sees what they wrote.
  void set_text(ControlId id, std::string_view text) override {
    texts_[id] = std::string(text);
    log.push_back(std::string(control_spec(id).name) + "=" + std::string(text));
  }
  // A control that was never written reads as empty.
  std::string text(ControlId id) const override {
    const auto found = texts_.find(id);
    return found == texts_.end() ? std::string() : found->second;
  }
  // Only logged: an appended item does not become the control's current text.
  void append_item(ControlId id, std::string_view item) override {
    log.push_back(std::string(control_spec(id).name) + "+" + std::string(item));
  }
  void end_program() override { log.push_back("end"); }

  // What the user typed into a control, unseen by the handlers.
  void type_into(ControlId id, std::string_view text) { texts_[id] = std::string(text); }

  std::vector<std::string> log;

 private:
  std::map<ControlId, std::string> texts_;
};

// A clock the test sets; each time it is set to is a second of its own. It
// fails as a system clock can: unreadable, or unable to convert what it read.
class SetClock final : public Clock {
 public:
  std::optional<std::int64_t> second() const override {
    // Counted before the failure check, so failed reads count too.
    ++reads;
    if (!readable) return std::nullopt;
    // Mixed-radix number: 13 exceeds any month and 32 any day, so different times give different
    // numbers, and later times larger ones. It has gaps, which is harmless, as only a change of
    // second matters. The LL widens the whole product: for 2026 it is about 72.9 billion, beyond
    // 32 bits.
    return ((((time.year * 13LL + time.month) * 32 + time.day) * 24 + time.hour) * 60 +
            time.minute) *
               60 +
           time.second;
  }
  // Ignores the second it is given and returns the time as set; the two agree as long as the test
  // does not change the time between the calls.
  std::optional<LocalDateTime> local_time(std::int64_t) const override {
    ++conversions;
    if (!convertible) return std::nullopt;
    return time;
  }
  LocalDateTime time{2026, 12, 22, 9, 30, 5};
  bool readable = true;
  bool convertible = true;
  mutable int reads = 0;
  mutable int conversions = 0;
};

// Formats independently of the machine's regional settings, so the expected texts can be written
// out, and counts both kinds of text together.
class CountingFormat final : public DateTimeFormat {
 public:
  std::string short_date(const LocalDateTime& t) const override {
    ++formatted;
    return print("%04d-%02d-%02d", t.year, t.month, t.day);
  }
  std::string long_time(const LocalDateTime& t) const override {
    ++formatted;
    return print("%02d:%02d:%02d", t.hour, t.minute, t.second);
  }
  mutable int formatted = 0;

 private:
  static std::string print(const char* pattern, int a, int b, int c) {
    char text[32];
    std::snprintf(text, sizeof text, pattern, a, b, c);
    return text;
  }
};

class MainWindowTest : public testing::Test {
 protected:
  std::vector<std::string> tick() {
    controls.log.clear();
    window.on_timer1_tick();
    return controls.log;
  }
  // The handler takes the pick from Combo1's current text, so the item is put there first, without
  // a log entry.
  std::vector<std::string> pick(std::string_view item) {
    controls.type_into(ControlId::Combo1, item);
    controls.log.clear();
    window.on_combo1_click();
    return controls.log;
  }

  // Members are constructed in this order and the later ones are built from the earlier, so
  // `texts` must follow `clock` and `format`, and `window` must come last. Each test gets a fresh
  // set.
  FakeControls controls;
  SetClock clock;
  CountingFormat format;
  ClockTexts texts{clock, format};
  MainWindow window{controls, texts};
};

using Log = std::vector<std::string>;

// Loading writes the date first; a tick, as tested further down, writes the time first.
TEST_F(MainWindowTest, LoadWritesDateThenTimeThenAppendsEveryKey) {
  window.on_load();

  Log expected{"Fecha=2026-12-22", "Hora=09:30:05"};
  for (const DirectoryEntry& entry : directory_table()) {
    expected.push_back("Combo1+" + std::string(entry.key));
  }
  EXPECT_EQ(controls.log, expected);
}

// The last two picks share both frequencies and differ in the other three fields, so a lookup that
// ignored the closing stop would show the wrong club.
TEST_F(MainWindowTest, PickWritesTheFiveFieldsInOrder) {
  EXPECT_EQ(pick("146.760 Mhz"), (Log{"RX=146.760 Mhz", "TX=146.160 Mhz", "Ind=C X 1 A X X",
                                      "Nom=RADIO CLUB URUGUAYO", "Ciu=MONTEVIDEO"}));
  EXPECT_EQ(pick("146.610 Mhz."), (Log{"RX=146.610 Mhz", "TX=146.010 Mhz", "Ind=C X 1 K X X",
                                       "Nom=RADIO CLUB ARTIGAS", "Ciu=ARTIGAS"}));
  EXPECT_EQ(pick("146.610 Mhz"), (Log{"RX=146.610 Mhz", "TX=146.010 Mhz", "Ind=C X 1 C X X",
                                      "Nom=CRAM", "Ciu=MONTEVIDEO"}));
}

TEST_F(MainWindowTest, CreditsAreReplacedWholeByTheNextPick) {
  const Log credits = pick("PRG");
  // Ends the test before front() could be called on an empty log.
  ASSERT_EQ(credits.size(), 5u);
  EXPECT_EQ(credits.front(), "RX=Gracias por los aportes de:");

  pick("CUV");
  for (ControlId field : {ControlId::RX, ControlId::TX}) {
    EXPECT_EQ(controls.text(field), "145.390 - 433.700");
  }
  EXPECT_EQ(controls.text(ControlId::Ind), "C X 5 B X X");
  EXPECT_EQ(controls.text(ControlId::Nom), "CLUB URUGUAYO DE VHF");
  EXPECT_EQ(controls.text(ControlId::Ciu), "MONTEVIDEO");
}

TEST_F(MainWindowTest, PickOfNoKeyChangesNothing) {
  pick("RCU");
  // Differs from what the RCU pick wrote, so a handler that cleared or rewrote the field on a miss
  // would be noticed.
  controls.set_text(ControlId::Nom, "typed by the user");
  const std::string pasted(10000, 'x');
  for (std::string_view text :
       {std::string_view("Frecuencias"), std::string_view(""), std::string_view("rcu"),
        std::string_view("146.760"), std::string_view("146.760 Mhz "), std::string_view(pasted)}) {
    // An empty log means not even an identical text was written again. The message is cut to 20
    // characters because of the 10000-character case.
    EXPECT_EQ(pick(text), Log{}) << text.substr(0, 20);
  }
  EXPECT_EQ(controls.text(ControlId::RX), "147.240 - 432.700");
  EXPECT_EQ(controls.text(ControlId::Nom), "typed by the user");
}

TEST_F(MainWindowTest, SalirEndsTheProgram) {
  window.on_command1_click();
  EXPECT_EQ(controls.log, Log{"end"});
}

TEST_F(MainWindowTest, TickWritesOnlyTheTextsThatChangedTimeFirst) {
  window.on_load();
  EXPECT_EQ(tick(), Log{}) << "the same second: both fields already show it";
  clock.time.second = 6;
  EXPECT_EQ(tick(), Log{"Hora=09:30:06"});
  EXPECT_EQ(tick(), Log{});
  // Both the day and the time change here, so both fields are written in one tick.
  clock.time = {2026, 12, 23, 0, 0, 0};
  EXPECT_EQ(tick(), (Log{"Hora=00:00:00", "Fecha=2026-12-23"}));
}

TEST_F(MainWindowTest, TickReadsTheClockForEachWriteButFormatsOnlyChanges) {
  window.on_load();
  // Loading has already used the clock and the format, so the test compares differences from these
  // starting counts.
  const int reads = clock.reads;
  const int conversions = clock.conversions;
  const int formatted = format.formatted;
  for (int i = 0; i < 1000; ++i) tick();
  // Two reads a tick, one for each text: 1000 ticks make 2000. The second stays the same, so
  // nothing is converted or formatted.
  EXPECT_EQ(clock.reads - reads, 2000);
  EXPECT_EQ(clock.conversions, conversions);
  EXPECT_EQ(format.formatted, formatted);

  clock.time.second = 6;
  tick();
  EXPECT_EQ(clock.conversions, conversions + 1) << "both texts, one conversion";
  // The new second is converted once for both texts, and as the day is the same the date is not
  // formatted again.
  EXPECT_EQ(format.formatted, formatted + 1) << "only the time changed";
}

TEST_F(MainWindowTest, NewDayShowsAtTheFirstTickAfterMidnight) {
  clock.time = {2026, 12, 31, 23, 59, 59};
  window.on_load();
  EXPECT_EQ(tick(), Log{});
  clock.time = {2027, 1, 1, 0, 0, 0};
  EXPECT_EQ(tick(), (Log{"Hora=00:00:00", "Fecha=2027-01-01"}));
}

// Any different second counts as a change, not just a later one; a comparison for "greater than"
// would leave the fields standing here.
TEST_F(MainWindowTest, ClockSetBackwardsShowsAtTheNextTick) {
  window.on_load();
  clock.time = {2026, 12, 21, 9, 30, 4};
  EXPECT_EQ(tick(), (Log{"Hora=09:30:04", "Fecha=2026-12-21"}));
}

// The user's own text in a clock field, from a keystroke to a whole paste.
TEST_F(MainWindowTest, TextTypedIntoDateOrTimeIsReplacedAtTheNextTick) {
  // `writes` is what the next tick should log; it is empty where the typed text equals what the
  // field should show.
  struct Case {
    const char* name;
    ControlId field;
    std::string typed;
    Log writes;
  };
  const Case cases[] = {
      {"one more digit in Hora", ControlId::Hora, "09:30:055", {"Hora=09:30:05"}},
      {"Hora emptied", ControlId::Hora, "", {"Hora=09:30:05"}},
      {"a word in Fecha", ControlId::Fecha, "escrito", {"Fecha=2026-12-22"}},
      {"a long paste in Fecha", ControlId::Fecha, std::string(10000, 'x'), {"Fecha=2026-12-22"}},
      {"typed back as it was", ControlId::Hora, "09:30:05", {}},
  };
  window.on_load();
  // The cases share one window: each tick restores both fields, so the next case starts from the
  // same state.
  for (const Case& c : cases) {
    controls.type_into(c.field, c.typed);
    EXPECT_EQ(tick(), c.writes) << c.name;
    EXPECT_EQ(controls.text(ControlId::Hora), "09:30:05") << c.name;
    EXPECT_EQ(controls.text(ControlId::Fecha), "2026-12-22") << c.name;
  }
}

// A clock that fails, as glibc's 32-bit clock_gettime does from 2038 on.
struct FailingClockCase {
  const char* name;
  // A pointer to one of SetClock's flags, so a single test body can switch off either kind of
  // failure.
  bool SetClock::*works;  // what stops working
  int conversions;        // asked of the clock in a second of 1000 ticks
};
// Makes googletest print the case's name rather than its bytes.
void PrintTo(const FailingClockCase& c, std::ostream* out) { *out << c.name; }

// The fixture already derives from testing::Test, so the parameter comes from the interface class
// instead of TestWithParam, which would bring in a second Test base.
class FailingClockTest : public MainWindowTest,
                         public testing::WithParamInterface<FailingClockCase> {};

// The fields stop at the last date and time they showed, text typed into them
// is still replaced, and they go on at the next second the clock reads.
TEST_P(FailingClockTest, FieldsKeepTheLastTextsUntilTheClockWorksAgain) {
  window.on_load();
  clock.*GetParam().works = false;
  // Moves the stopped clock to another day and time, so that a new text leaking through would show
  // up as a write.
  clock.time = {2026, 12, 23, 0, 0, 1};
  const int conversions = clock.conversions;
  std::size_t writes = 0;
  for (int i = 0; i < 1000; ++i) writes += tick().size();
  EXPECT_EQ(writes, 0u);
  // An unreadable clock gives no second to convert, hence 0. An unconvertible one is asked once,
  // and the failure is remembered for the other ticks of that second, hence 1.
  EXPECT_EQ(clock.conversions - conversions, GetParam().conversions);
  controls.type_into(ControlId::Hora, "escrito");
  // The text restored is the last one shown, not 00:00:01, the time the clock now holds.
  EXPECT_EQ(tick(), Log{"Hora=09:30:05"});
  EXPECT_EQ(controls.text(ControlId::Fecha), "2026-12-22");

  clock.*GetParam().works = true;
  // A new second is needed: the failed conversion of second 1 is not tried again within that
  // second.
  clock.time.second = 2;
  EXPECT_EQ(tick(), (Log{"Hora=00:00:02", "Fecha=2026-12-23"}));
}

INSTANTIATE_TEST_SUITE_P(Clock, FailingClockTest,
                         testing::Values(FailingClockCase{"Unreadable", &SetClock::readable, 0},
                                         FailingClockCase{"Unconvertible", &SetClock::convertible,
                                                          1}),
                         [](const testing::TestParamInfo<FailingClockCase>& info) {
                           return std::string(info.param.name);
                         });

// A clock unreadable from the start has shown nothing to keep: the fields stay
// empty, rather than show a time that is not the clock's, until it reads.
TEST_F(MainWindowTest, ClockUnreadableFromTheStartLeavesTheFieldsEmptyUntilItReads) {
  clock.readable = false;
  window.on_load();
  EXPECT_EQ(controls.text(ControlId::Fecha), "");
  EXPECT_EQ(controls.text(ControlId::Hora), "");
  controls.type_into(ControlId::Fecha, "escrito");
  // The typed word is replaced by the empty text; Hora is empty already and is not written.
  EXPECT_EQ(tick(), Log{"Fecha="});

  clock.readable = true;
  // The time set has not changed since the start, yet both fields are written, because neither has
  // shown it so far.
  EXPECT_EQ(tick(), (Log{"Hora=09:30:05", "Fecha=2026-12-22"}));
}

}  // namespace
}  // namespace zumiras
