// An empty window of the program's size: what showing any Qt window costs.
// The options of every benchmark window (probe.h) but the focus.

#include "probe.h"

int main(int argc, char* argv[]) {
  bench::Probe probe(argc, argv);
  bench::PlainWindow window("empty window");
  return probe.run(window);
}
