#include "window/controls.h"

namespace zumiras {
namespace {

constexpr bool table_is_indexed_by_id() {
  for (std::size_t i = 0; i < kControls.size(); ++i) {
    if (static_cast<std::size_t>(kControls[i].id) != i) return false;
  }
  return true;
}
static_assert(table_is_indexed_by_id(), "control_spec() looks controls up by their id");

}  // namespace

std::array<ControlId, 9> focus_cycle() {
  // Tab positions are unique and each below the number of controls: walking
  // them in order visits the focusable controls in their cycle's order.
  std::array<ControlId, 9> cycle{};
  std::size_t filled = 0;
  for (int position = 0; position < static_cast<int>(kControls.size()); ++position) {
    for (const ControlSpec& c : kControls) {
      if (c.tab_index == position && takes_focus(c.kind) && filled < cycle.size()) {
        cycle[filled++] = c.id;
      }
    }
  }
  return cycle;
}

}  // namespace zumiras
