#include "platform/qt/wayland_frame.h"

#include <QCloseEvent>
#include <QFont>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleFactory>
#include <QToolButton>
#include <QWindow>

namespace zumiras {
namespace {

// A classic fixed single-line frame: a dark outline around a light border,
// and a caption bar in the active and inactive title colours.
constexpr int kBorder = 2;
constexpr int kTitleBarHeight = 18;
constexpr int kIconSize = 16;
constexpr int kCloseBoxWidth = 16;
constexpr int kCloseBoxHeight = 14;
const QColor kOutline(64, 64, 64);
const QColor kFrameFace(192, 192, 192);
const QColor kActiveTitle(0, 0, 128);
const QColor kInactiveTitle(128, 128, 128);
const QColor kTitleText(255, 255, 255);

QFont caption_font() {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSizeF(8.25);
  font.setBold(true);
  return font;
}

}  // namespace

WaylandFrame::WaylandFrame(QWidget& content)
    : content_(content), style_(QStyleFactory::create(QStringLiteral("Windows"))) {
  // Frameless: Qt draws no title bar of its own, and the compositor none either.
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  setWindowTitle(content.windowTitle());
  setWindowIcon(content.windowIcon());
  content.setParent(this);
  content.move(kBorder, kBorder + kTitleBarHeight);
  content.show();  // shown with the frame
  setFixedSize(content.width() + 2 * kBorder, content.height() + 2 * kBorder + kTitleBarHeight);

  close_box_ = new QToolButton(this);
  close_box_->setObjectName(QStringLiteral("close_box"));
  close_box_->setAccessibleName(QStringLiteral("Cerrar"));
  close_box_->setFocusPolicy(Qt::NoFocus);  // the focus cycle stays the window's
  if (style_) close_box_->setStyle(style_.get());
  close_box_->setIcon(close_box_->style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  const QRect bar = title_bar();
  close_box_->setGeometry(bar.right() - 1 - kCloseBoxWidth,
                          bar.top() + (bar.height() - kCloseBoxHeight) / 2, kCloseBoxWidth,
                          kCloseBoxHeight);
  connect(close_box_, &QToolButton::clicked, this, &QWidget::close);
}

WaylandFrame::~WaylandFrame() { content_.setParent(nullptr); }

QRect WaylandFrame::title_bar() const {
  return {kBorder, kBorder, width() - 2 * kBorder, kTitleBarHeight};
}

void WaylandFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kFrameFace);
  painter.setPen(kOutline);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));

  const QRect bar = title_bar();
  painter.fillRect(bar, isActiveWindow() ? kActiveTitle : kInactiveTitle);
  const int icon_margin = (bar.height() - kIconSize) / 2;
  const QRect icon(bar.left() + icon_margin, bar.top() + icon_margin, kIconSize, kIconSize);
  windowIcon().paint(&painter, icon);

  painter.setPen(kTitleText);
  painter.setFont(caption_font());
  const QRect caption(icon.right() + 4, bar.top(), close_box_->x() - icon.right() - 8,
                      bar.height());
  painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, windowTitle());
}

// The title bar moves the window; the compositor does the moving.
void WaylandFrame::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && title_bar().contains(event->position().toPoint())) {
    if (QWindow* window = windowHandle()) window->startSystemMove();
  }
  event->accept();
}

void WaylandFrame::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) update();  // the title colour follows
  QWidget::changeEvent(event);
}

// The close box, or the compositor's own way of closing a window.
void WaylandFrame::closeEvent(QCloseEvent* event) {
  event->accept();
  content_.close();
}

}  // namespace zumiras
