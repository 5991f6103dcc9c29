/*
 * Checks the control table and its unit conversions without opening a window. The layout tests
 * walk the whole table, so a control added later is checked too, while the scaling test pins
 * expected pixels at four screen scales. Changing the client size or a font means updating those
 * rows as well.
 */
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
    // A remainder here would make the control's edge depend on rounding even at 96 dpi.
    for (int twips : {r.left, r.top, r.width, r.height}) {
      EXPECT_EQ(twips % kTwipsPerPixel, 0) << spec.name;
    }
    // Touching the right or bottom edge is allowed; passing it by one twip is not.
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

struct ScalingRow {
  const char* name;
  int dpi;
  int client_width, client_height;  // pixels
  int field_font, title_font, year_font;
};

TEST(Controls, ScalesTwipsAndPointsForTheScreensDpi) {
  // The expected values are rounded to the nearest pixel, halves upwards: the width of 337 becomes
  // 421.25 at 120 dpi, so 421, and 505.5 at 144 dpi, so 506. The height of 155 becomes 193.75 at
  // 120 dpi, so 194.
  const ScalingRow rows[] = {
      {"96 dpi (100 %)", 96, 337, 155, 11, 12, 19},
      {"120 dpi (125 %)", 120, 421, 194, 14, 15, 24},
      {"144 dpi (150 %)", 144, 506, 233, 17, 18, 29},
      {"192 dpi (200 %)", 192, 674, 310, 22, 24, 38},
  };
  for (const ScalingRow& row : rows) {
    // Names the row in a failure, since every row runs through the same expectations.
    SCOPED_TRACE(row.name);
    EXPECT_EQ(twips_to_pixels(kWindow.client_width, row.dpi), row.client_width);
    EXPECT_EQ(twips_to_pixels(kWindow.client_height, row.dpi), row.client_height);
    EXPECT_EQ(points_to_pixels(kFieldFont.points, row.dpi), row.field_font);
    EXPECT_EQ(points_to_pixels(control_spec(ControlId::Label1).font.points, row.dpi),
              row.title_font);
    EXPECT_EQ(points_to_pixels(control_spec(ControlId::Label2).font.points, row.dpi),
              row.year_font);
  }
}

// At 96 dots per inch every position and size of the table is a whole pixel,
// 15 twips each: nothing is rounded.
TEST(Controls, ScalingAt96DpiGivesTheTablesExactPixels) {
  for (const ControlSpec& spec : kControls) {
    for (int twips : {spec.rect.left, spec.rect.top, spec.rect.width, spec.rect.height}) {
      EXPECT_EQ(twips_to_pixels(twips) * kTwipsPerPixel, twips) << spec.name;
    }
  }
}

}  // namespace
}  // namespace zumiras
