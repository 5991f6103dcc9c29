// A bare window of the program's size with the program's 1 ms precise timer,
// whose tick does nothing: the idle cost any Qt window pays for ticking at 1 ms.
// The options of every benchmark window (probe.h) but the focus.
#include <QApplication>
#include <QWidget>
#include <chrono>

#include "platform/qt/tick_timer.h"
#include "probe.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const bench::Options options = bench::parse_options(argc, argv);
  QWidget window;
  window.setWindowTitle("tick floor");
  bench::give_program_size(window);
  zumiras::TickTimer timer(zumiras::kTimer1Name, [] {});
  timer.start(std::chrono::milliseconds(zumiras::kTimer1IntervalMs));
  return bench::run(app, window, options);
}
