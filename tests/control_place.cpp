// Prints where a control of the window lies, from the client area's corner, in
// pixels at 96 dots per inch: "x y width height". The tests that click or read
// a control of the running program take its place from here, the control
// table, rather than writing it down again.
#include <cstdio>
#include <string_view>

#include "window/controls.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: control_place NAME\n", stderr);
    return 2;
  }
  for (const zumiras::ControlSpec& spec : zumiras::kControls) {
    if (spec.name == std::string_view(argv[1])) {
      using zumiras::twips_to_pixels;
      std::printf("%d %d %d %d\n", twips_to_pixels(spec.rect.left), twips_to_pixels(spec.rect.top),
                  twips_to_pixels(spec.rect.width), twips_to_pixels(spec.rect.height));
      return 0;
    }
  }
  std::fprintf(stderr, "control_place: the window has no control named %s\n", argv[1]);
  return 1;
}
