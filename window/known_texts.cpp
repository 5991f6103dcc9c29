#include "window/known_texts.h"

namespace zumiras {

void KnownTextControls::set_text(ControlId id, std::string_view text) {
  write_text(id, text);
  if (control_spec(id).kind == ControlKind::TextBox) known_[index(id)] = shown_text(id);
}

std::string KnownTextControls::text(ControlId id) const {
  const std::optional<std::string>& known = known_[index(id)];
  return known ? *known : shown_text(id);
}

// Every tick asks this of Fecha and Hora: a text box this program wrote
// answers from memory, with no copy, unless it has changed since.
bool KnownTextControls::shows(ControlId id, std::string_view text) const {
  if (const std::optional<std::string>& known = known_[index(id)]) return *known == text;
  return Controls::shows(id, text);
}

}  // namespace zumiras
