#include "platform/qt/qt_values.h"

namespace zumiras {
namespace {

// Neither Windows family exists on Linux; these are their metric-compatible
// substitutes, installed with the program, so the layout holds on any machine.
// Asked for by name, they spare the font database a search for a family it
// cannot have.
QString linux_family(std::string_view windows_family) {
  if (windows_family == "MS Sans Serif") return QStringLiteral("Liberation Sans");
  if (windows_family == "Times New Roman") return QStringLiteral("Liberation Serif");
  return qt_text(windows_family);
}

}  // namespace

QString qt_text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QColor qt_color(Rgb rgb) { return QColor(rgb.red, rgb.green, rgb.blue); }

QRect pixels(const TwipRect& twips) {
  return {twips_to_pixels(twips.left), twips_to_pixels(twips.top), twips_to_pixels(twips.width),
          twips_to_pixels(twips.height)};
}

QFont qt_font(const FontSpec& spec) {
  QFont font(linux_family(spec.family));
  font.setPointSizeF(spec.points);
  font.setBold(spec.bold);
  font.setItalic(spec.italic);
  return font;
}

}  // namespace zumiras
