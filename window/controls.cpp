#include "window/controls.h"

#include <algorithm>
#include <ranges>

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
  std::array<const ControlSpec*, kControls.size()> by_tab{};
  std::ranges::transform(kControls, by_tab.begin(), [](const ControlSpec& c) { return &c; });
  auto focusable = std::ranges::partition(by_tab, [](const ControlSpec* c) {
    return c->tab_index.has_value() && takes_focus(c->kind);
  });
  std::ranges::sort(by_tab.begin(), focusable.begin(), {},
                    [](const ControlSpec* c) { return *c->tab_index; });

  std::array<ControlId, 9> cycle{};
  std::ranges::transform(by_tab.begin(), by_tab.begin() + cycle.size(), cycle.begin(),
                         &ControlSpec::id);
  return cycle;
}

}  // namespace zumiras
