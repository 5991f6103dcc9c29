// An empty window of the program's size: what showing any Qt window costs.
// The options of every benchmark window (probe.h) but the focus.
#include <QApplication>
#include <QWidget>

#include "probe.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const bench::Options options = bench::parse_options(argc, argv);
  QWidget window;
  window.setWindowTitle("empty window");
  bench::give_program_size(window);
  return bench::run(app, window, options);
}
