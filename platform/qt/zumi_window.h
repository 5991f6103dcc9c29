// ZUMI with Qt Widgets: the controls of the table (ControlWidgets), Qt's
// events forwarded to the handlers of MainWindow, the 1 ms timer, and where the
// window opens (WindowPlacement). Behaviour and layout live in the core.
#pragma once

#include <QWidget>

#include "platform/posix/posix_clock.h"
#include "platform/qt/control_widgets.h"
#include "platform/qt/desktop.h"
#include "platform/qt/tick_timer.h"
#include "platform/qt/window_placement.h"
#include "window/main_window.h"

namespace zumiras {

class ZumiWindow final : public QWidget, private ControlWidgets {
  Q_OBJECT

 public:
  // Placed as `desktop` has it (desktop.h).
  explicit ZumiWindow(const Desktop& desktop);
  ~ZumiWindow() override;

  // The Qt widget rendering a control of the table; for tests and tools.
  using ControlWidgets::control;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool nativeEvent(const QByteArray& event_type, void* message, qintptr* result) override;

 private:
  void end_program() override;
  void end_program_without_window();

  SystemClock clock_;
  LcTimeFormat format_;
  ClockTexts clock_texts_{clock_, format_};
  MainWindow main_window_{*this, clock_texts_};
  TickTimer timer1_{kTimer1Name, [this] { main_window_.on_timer1_tick(); }};
  WindowPlacement placement_;
};

}  // namespace zumiras
