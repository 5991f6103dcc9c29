#include "window/controls.h"

#include <gtest/gtest.h>

namespace zumiras {
namespace {

TEST(Controls, TabVisitsTheFocusableControlsInTabOrder) {
  // Labels hold tab positions 6 and 10 but never take the focus.
  const std::array<ControlId, 9> expected{ControlId::Combo1, ControlId::RX,   ControlId::Ind,
                                          ControlId::Fecha,  ControlId::Hora, ControlId::Command1,
                                          ControlId::Nom,    ControlId::Ciu,  ControlId::TX};
  EXPECT_EQ(focus_cycle(), expected);
}

TEST(Controls, LayoutIsWholePixelsInsideTheClientArea) {
  for (const ControlSpec& spec : kControls) {
    const TwipRect& r = spec.rect;
    for (int twips : {r.left, r.top, r.width, r.height}) {
      EXPECT_EQ(twips % kTwipsPerPixel, 0) << spec.name;
    }
    EXPECT_LE(r.left + r.width, kWindow.client_width) << spec.name;
    EXPECT_LE(r.top + r.height, kWindow.client_height) << spec.name;
  }
  EXPECT_EQ(twips_to_pixels(kWindow.client_width), 337);
  EXPECT_EQ(twips_to_pixels(kWindow.client_height), 155);
}

TEST(Controls, LookupByIdFindsTheNamedControl) {
  EXPECT_EQ(control_spec(ControlId::Combo1).name, "Combo1");
  EXPECT_EQ(control_spec(ControlId::Command1).initial_text, "Salir");
  EXPECT_EQ(control_spec(ControlId::TX).background, kRed);
}

}  // namespace
}  // namespace zumiras
