// A bare window of the program's size with the program's 1 ms precise timer,
// whose tick does nothing: the idle cost any Qt window pays for ticking at 1 ms.
#include <QApplication>
#include <QWidget>
#include <chrono>

#include "platform/qt/tick_timer.h"
#include "quit_after_show.h"
#include "window/controls.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("tick floor");
  window.setFixedSize(337, 155);
  zumiras::TickTimer timer(zumiras::kTimer1Name, [] {});
  timer.start(std::chrono::milliseconds(zumiras::kTimer1IntervalMs));
  window.show();
  quit_after_show_if_asked(argc, argv);
  return app.exec();
}
