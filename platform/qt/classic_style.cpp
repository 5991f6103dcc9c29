#include "platform/qt/classic_style.h"

#include <QPaintDevice>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace zumiras {
namespace {

// A text box's frame as Qt's Windows style draws it: two pixels, sunken, both
// rings whole (on a smaller box Qt draws the outer one alone).
bool is_sunken_line_edit_frame(QStyle::PrimitiveElement element, const QStyleOption* option) {
  const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
  return element == QStyle::PE_FrameLineEdit && frame != nullptr && frame->lineWidth == 2 &&
         frame->state.testFlag(QStyle::State_Sunken) && frame->rect.width() > 4 &&
         frame->rect.height() > 4;
}

// Where a pixel is a pixel: scaled or rotated, Qt's own drawing is kept.
bool paints_whole_pixels(const QPainter& painter) {
  return painter.device() != nullptr && painter.device()->devicePixelRatio() == 1.0 &&
         painter.transform().type() <= QTransform::TxTranslate;
}

// Qt's qDrawWinPanel, sunken: the outer ring dark at the top left and light at
// the bottom right, the inner ring shadow and the window's colour, each line
// one pixel wide, drawn in Qt's order so that the corners come out the same.
void fill_sunken_panel(QPainter& painter, const QRect& r, const QPalette& palette) {
  const int x = r.x(), y = r.y(), w = r.width(), h = r.height();
  const auto top_left = [&](int inset, const QColor& colour) {
    painter.fillRect(x + inset, y + inset, w - 1 - 2 * inset, 1, colour);
    painter.fillRect(x + inset, y + inset, 1, h - 1 - 2 * inset, colour);
  };
  const auto bottom_right = [&](int inset, const QColor& colour) {
    painter.fillRect(x + inset, y + h - 1 - inset, w - 2 * inset, 1, colour);
    painter.fillRect(x + w - 1 - inset, y + inset, 1, h - 2 * inset, colour);
  };
  top_left(0, palette.dark().color());
  bottom_right(0, palette.light().color());
  top_left(1, palette.shadow().color());
  bottom_right(1, palette.window().color());
}

}  // namespace

ClassicStyle::ClassicStyle() : QProxyStyle(QStyleFactory::create("Windows")) {}

void ClassicStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
  if (painter != nullptr && is_sunken_line_edit_frame(element, option) &&
      paints_whole_pixels(*painter)) {
    fill_sunken_panel(*painter, option->rect, option->palette);
    return;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

}  // namespace zumiras
