// A bare window of the program's size with a 1 ms precise timer that does
// nothing: the idle cost any Qt window pays for ticking at 1 ms.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "quit_after_show.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("tick floor");
  window.setFixedSize(337, 155);
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setInterval(1);
  QObject::connect(&timer, &QTimer::timeout, [] {});
  timer.start();
  window.show();
  quit_after_show_if_asked(argc, argv);
  return app.exec();
}
