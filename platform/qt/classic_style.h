// The classic Windows look the window is drawn in: Qt's own "Windows" style,
// with the text boxes' sunken frame painted as filled one-pixel rectangles.
// The pixels are Qt's; the time field is repainted once a second for as long
// as the program runs, and Qt's way, four stroked polylines, was half the cost
// of each repaint.
#pragma once

#include <QProxyStyle>

namespace zumiras {

class ClassicStyle final : public QProxyStyle {
 public:
  ClassicStyle();

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace zumiras
