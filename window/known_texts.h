// What each text box shows, known without asking the box from the moment this
// program writes into it until the box reports a change of its text, of any
// origin: typing, pasting, undoing, a screen reader's edit, another program's
// write and this program's own. Every tick asks Fecha and Hora whether they
// show the clock's texts; a box the program wrote answers from here, with no
// copy of its text taken from the toolkit. Each front end tells it of its
// boxes' writes and changes, in its toolkit's terms.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "window/controls.h"

namespace zumiras {

class KnownTexts {
 public:
  // Right after this program's write, the text as the box then shows it: read
  // back once, after the box has reported this very write as a change.
  void remember(ControlId id, std::string shown) { texts_[index(id)] = std::move(shown); }
  // The box reported a change of its text.
  void forget(ControlId id) { texts_[index(id)].reset(); }
  // What the box shows, when known without asking it.
  const std::optional<std::string>& known(ControlId id) const { return texts_[index(id)]; }

 private:
  static std::size_t index(ControlId id) { return static_cast<std::size_t>(id); }

  std::array<std::optional<std::string>, kControls.size()> texts_;
};

}  // namespace zumiras
