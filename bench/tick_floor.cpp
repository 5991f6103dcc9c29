// A bare window of the program's size with the program's 1 ms precise timer,
// whose tick does nothing: the idle cost any Qt window pays for ticking at 1 ms.
// The options of every benchmark window (probe.h) but the focus.
#include <chrono>

#include "platform/qt/tick_timer.h"
#include "probe.h"

int main(int argc, char* argv[]) {
  bench::Probe probe(argc, argv);
  bench::PlainWindow window("tick floor");
  zumiras::TickTimer timer(zumiras::kTimer1Name, [] {});
  timer.start(std::chrono::milliseconds(zumiras::kTimer1IntervalMs));
  return probe.run(window);
}
