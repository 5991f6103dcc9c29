// An empty window of the program's size: what showing any Qt window costs.
#include <QApplication>
#include <QWidget>

#include "quit_after_show.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("empty window");
  window.setFixedSize(337, 155);
  window.show();
  quit_after_show_if_asked(argc, argv);
  return app.exec();
}
