// Controls that know what each text box shows, without asking the box, from
// the moment this program writes into it until the box reports a change of its
// text, of any origin: typing, pasting, undoing, a screen reader's edit,
// another program's write and this program's own. Every tick asks Fecha and
// Hora whether they show the clock's texts; a box the program wrote answers
// from here, with no copy of its text taken from the toolkit. Each front end
// writes and reads its controls in its toolkit's terms and reports each change
// of a text box's text; what is known is kept here, alike for both.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "window/controls.h"
#include "window/main_window.h"

namespace zumiras {

class KnownTextControls : public Controls {
 public:
  // Writes the text, then reads back once what a text box shows: after the box
  // has reported this very write as a change.
  void set_text(ControlId id, std::string_view text) final;
  std::string text(ControlId id) const final;
  bool shows(ControlId id, std::string_view text) const final;

 protected:
  // The text box reported a change of its text.
  void text_changed(ControlId id) { known_[index(id)].reset(); }

 private:
  // The toolkit's write and read of the control's whole text.
  virtual void write_text(ControlId id, std::string_view text) = 0;
  virtual std::string shown_text(ControlId id) const = 0;

  static std::size_t index(ControlId id) { return static_cast<std::size_t>(id); }

  std::array<std::optional<std::string>, kControls.size()> known_;
};

}  // namespace zumiras
