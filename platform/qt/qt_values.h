// The control table's texts, colours, places and fonts in Qt's types, for the
// window and its controls alike.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <string_view>

#include "window/controls.h"

namespace zumiras {

QString qt_text(std::string_view text);
QColor qt_color(Rgb rgb);
// At 96 dots per inch: Qt scales further for the monitor itself.
QRect pixels(const TwipRect& twips);
QFont qt_font(const FontSpec& spec);

}  // namespace zumiras
