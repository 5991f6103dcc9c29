// The faithful floor: the program's own window (ZumiWindow: the same look, the
// same twelve controls, the same date, time and 29 keys written once, the same
// place and focus) with the same 1 ms precise timer, whose tick does nothing.
// What the program costs above it is what its ticks cost. The options of every
// benchmark window (probe.h).
#include "platform/qt/zumi_window.h"
#include "probe.h"

int main(int argc, char* argv[]) {
  bench::Probe probe(argc, argv);
  zumiras::ZumiWindow window(zumiras::Desktop::of_application(), [] {});
  return probe.run(window, [&](zumiras::ControlId id) { return window.control(id); });
}
