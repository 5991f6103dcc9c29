// The window's frame where the program has to draw it itself: native Wayland.
// Qt 6.4's own title bar there offers minimise and maximise whatever the window
// asks for; on a compositor without a task bar minimising loses the window for
// good, and maximising a fixed-size window is a protocol error that ends the
// program. This frame has what the window promises: caption, icon and a close
// box, a fixed single-line border, and a title bar that moves the window.
// Made only on native Wayland (desktop.h).
#pragma once

#include <QStyle>
#include <QWidget>
#include <memory>

class QToolButton;

namespace zumiras {

class WaylandFrame final : public QWidget {
 public:
  // Takes `content`, a window not yet shown, in as its client area; gives it
  // back, a window again, when destroyed.
  explicit WaylandFrame(QWidget& content);
  ~WaylandFrame() override;
  WaylandFrame(const WaylandFrame&) = delete;
  WaylandFrame& operator=(const WaylandFrame&) = delete;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QRect title_bar() const;

  QWidget& content_;
  std::unique_ptr<QStyle> style_;  // the close box in the window's classic look
  QToolButton* close_box_ = nullptr;
};

}  // namespace zumiras
