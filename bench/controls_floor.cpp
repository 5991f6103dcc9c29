// A window of the program's size with the same twelve controls at the same
// places, with the same texts and keys, in Qt's own look and fonts, and no
// timer: what the toolkit charges for the controls the window must have.
// Deliberately plain: no style, palette, font or icon work beyond the
// defaults. The options of every benchmark window (probe.h).
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

#include "directory/directory.h"
#include "probe.h"

namespace {

using zumiras::ControlId;
using zumiras::ControlKind;

QString qt_text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The date and the time: fixed texts of the same length, written once.
QString fixed_text(const zumiras::ControlSpec& spec) {
  if (spec.id == ControlId::Fecha) return QStringLiteral("17/05/2025");
  if (spec.id == ControlId::Hora) return QStringLiteral("12:34:56");
  return qt_text(spec.initial_text);
}

QWidget* make_control(const zumiras::ControlSpec& spec, QWidget& window) {
  switch (spec.kind) {
    case ControlKind::DropDownCombo: {
      auto* combo = new QComboBox(&window);
      combo->setEditable(true);
      for (const zumiras::DirectoryEntry& entry : zumiras::directory_table()) {
        combo->addItem(qt_text(entry.key));
      }
      combo->setEditText(fixed_text(spec));
      return combo;
    }
    case ControlKind::TextBox:
      return new QLineEdit(fixed_text(spec), &window);
    case ControlKind::Image: {
      auto* image = new QLabel(&window);
      QPixmap picture(zumiras::twips_to_pixels(spec.rect.width),
                      zumiras::twips_to_pixels(spec.rect.height));
      picture.fill(Qt::gray);
      image->setPixmap(picture);
      return image;
    }
    case ControlKind::Label:
      return new QLabel(fixed_text(spec), &window);
    case ControlKind::PushButton:
      return new QPushButton(fixed_text(spec), &window);
  }
  return nullptr;
}

// Kept out of line so that the start-up profile can name its cost.
[[gnu::noinline]] void build_controls(QWidget& window) {
  for (const zumiras::ControlSpec& spec : zumiras::kControls) {
    const zumiras::TwipRect& r = spec.rect;
    make_control(spec, window)
        ->setGeometry(zumiras::twips_to_pixels(r.left), zumiras::twips_to_pixels(r.top),
                      zumiras::twips_to_pixels(r.width), zumiras::twips_to_pixels(r.height));
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  bench::Probe probe(argc, argv);
  bench::PlainWindow window("controls floor");
  build_controls(window);
  return probe.run(window);
}
