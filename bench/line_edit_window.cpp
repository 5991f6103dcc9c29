// A plain window with one Qt line edit where the program has RX, to set what
// the program's field keeps after pastes beside what Qt's own keeps. Its length
// is unlimited, as the program's fields are, so that a paste goes in whole;
// Return writes the first entry's RX text into it, as picking that entry
// writes the program's RX. The options of every benchmark window (probe.h) but
// the focus.
#include <QLineEdit>
#include <limits>

#include "directory/directory.h"
#include "probe.h"

int main(int argc, char* argv[]) {
  bench::Probe probe(argc, argv);
  bench::PlainWindow window("line edit window");
  const zumiras::TwipRect& rx = zumiras::control_spec(zumiras::ControlId::RX).rect;
  QLineEdit field(&window);
  field.setGeometry(zumiras::twips_to_pixels(rx.left), zumiras::twips_to_pixels(rx.top),
                    zumiras::twips_to_pixels(rx.width), zumiras::twips_to_pixels(rx.height));
  field.setMaxLength(std::numeric_limits<int>::max());
  const std::string_view picked = zumiras::directory_table().front().RX;
  QObject::connect(&field, &QLineEdit::returnPressed, &field, [&] {
    field.setText(QString::fromUtf8(picked.data(), static_cast<qsizetype>(picked.size())));
  });
  return probe.run(window);
}
