#include "window/known_texts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace zumiras {
namespace {

// Controls as a toolkit has them: each box shows what it makes of a write (up
// to its first line break, as a single-line box would), reports every change
// of its text during the write itself, and counts how often it is read.
class FakeToolkit final : public KnownTextControls {
 public:
  void append_item(ControlId, std::string_view) override {}
  void end_program() override {}

  // Another program's write, or the user's typing: the box reports it.
  void change_from_outside(ControlId id, std::string_view text) {
    shown_[id] = std::string(text);
    text_changed(id);
  }

  mutable int reads = 0;

 private:
  void write_text(ControlId id, std::string_view text) override {
    shown_[id] = std::string(text.substr(0, text.find('\n')));
    text_changed(id);
  }
  std::string shown_text(ControlId id) const override {
    ++reads;
    const auto found = shown_.find(id);
    return found == shown_.end() ? std::string() : found->second;
  }

  std::map<ControlId, std::string> shown_;
};

TEST(KnownTextControls, ATextBoxReadsBackOnceWhatItShowsAfterAWriteAndAnswersFromMemory) {
  FakeToolkit controls;
  controls.set_text(ControlId::Hora, "09:30:05\nrest");
  EXPECT_EQ(controls.reads, 1) << "the read-back, after the write's own change";

  for (int tick = 0; tick < 3; ++tick) {
    EXPECT_TRUE(controls.shows(ControlId::Hora, "09:30:05"));
    EXPECT_FALSE(controls.shows(ControlId::Hora, "09:30:05\nrest"));
    EXPECT_EQ(controls.text(ControlId::Hora), "09:30:05");
  }
  EXPECT_EQ(controls.reads, 1) << "a box the program wrote answers without being read";
}

TEST(KnownTextControls, AChangeTheBoxReportsIsReadFromTheBox) {
  FakeToolkit controls;
  controls.set_text(ControlId::Fecha, "2026-12-22");
  controls.change_from_outside(ControlId::Fecha, "typed");
  const int reads_before = controls.reads;

  EXPECT_FALSE(controls.shows(ControlId::Fecha, "2026-12-22"));
  EXPECT_TRUE(controls.shows(ControlId::Fecha, "typed"));
  EXPECT_EQ(controls.text(ControlId::Fecha), "typed");
  EXPECT_EQ(controls.reads, reads_before + 3) << "each answer read the box again";

  controls.set_text(ControlId::Fecha, "2026-12-23");
  const int reads_after_write = controls.reads;
  EXPECT_TRUE(controls.shows(ControlId::Fecha, "2026-12-23"));
  EXPECT_EQ(controls.reads, reads_after_write) << "the next write is known again";
}

TEST(KnownTextControls, ControlsOtherThanTextBoxesAreAlwaysRead) {
  for (ControlId id : {ControlId::Combo1, ControlId::Label1, ControlId::Command1}) {
    FakeToolkit controls;
    controls.set_text(id, "146.760 Mhz");
    EXPECT_EQ(controls.reads, 0) << control_spec(id).name << ": no read-back";
    EXPECT_EQ(controls.text(id), "146.760 Mhz") << control_spec(id).name;
    EXPECT_TRUE(controls.shows(id, "146.760 Mhz")) << control_spec(id).name;
    EXPECT_EQ(controls.reads, 2) << control_spec(id).name;
  }
}

}  // namespace
}  // namespace zumiras
