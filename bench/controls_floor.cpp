// A window of the program's size with the same twelve controls in Qt's own
// look and fonts, at the same places, and no timer: what the toolkit charges
// for the controls the window must have. Deliberately plain: no style, palette,
// font or icon work beyond the defaults.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>
#include <iterator>

#include "quit_after_show.h"

namespace {

// Kept out of line so that the start-up profile can name its cost.
[[gnu::noinline]] void build_controls(QWidget& window) {
  auto* combo = new QComboBox(&window);
  combo->setEditable(true);
  combo->setGeometry(8, 8, 97, 21);
  for (int i = 0; i < 29; ++i) combo->addItem(QString("%1 Mhz").arg(145.0 + 0.03 * i, 0, 'f', 3));
  combo->setEditText("Frecuencias");

  const QRect fields[] = {{112, 8, 105, 19},  {224, 8, 105, 19},  {112, 32, 217, 19},
                          {112, 56, 217, 19}, {112, 80, 217, 19}, {112, 104, 217, 19},
                          {112, 128, 217, 19}};
  // The date and the time first: fixed texts of the same length, written once.
  const char* const texts[] = {"17/05/2025", "12:34:56"};
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    auto* edit = new QLineEdit(&window);
    edit->setGeometry(fields[i]);
    if (i < std::size(texts)) edit->setText(texts[i]);
  }

  auto* image = new QLabel(&window);
  image->setGeometry(40, 40, 32, 32);
  QPixmap picture(32, 32);
  picture.fill(Qt::gray);
  image->setPixmap(picture);
  auto* title = new QLabel("ZUMIRAS", &window);
  title->setGeometry(8, 80, 97, 17);
  auto* year = new QLabel("2004", &window);
  year->setGeometry(24, 104, 65, 25);

  auto* button = new QPushButton("Salir", &window);
  button->setGeometry(24, 128, 65, 17);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle("controls floor");
  window.setFixedSize(337, 155);
  build_controls(window);
  window.show();
  quit_after_show_if_asked(argc, argv);
  return app.exec();
}
