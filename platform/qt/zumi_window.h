// ZUMI with Qt Widgets: the window's look, the controls of the table it holds
// (ControlWidgets), Qt's events forwarded to the handlers of MainWindow, the
// 1 ms timer, and where the window opens (WindowPlacement). Behaviour and
// layout live in the core.
#pragma once

#include <QWidget>
#include <functional>

#include "platform/posix/posix_clock.h"
#include "platform/qt/classic_style.h"
#include "platform/qt/control_widgets.h"
#include "platform/qt/desktop.h"
#include "platform/qt/tick_timer.h"
#include "platform/qt/window_placement.h"
#include "window/main_window.h"

namespace zumiras {

class ZumiWindow final : public QWidget {
  Q_OBJECT

 public:
  // Placed as `desktop` has it (desktop.h).
  explicit ZumiWindow(const Desktop& desktop);
  // The same window whose every tick of Timer1 runs `on_tick` instead of the
  // handler: the benchmark's faithful floor, whose tick does nothing.
  ZumiWindow(const Desktop& desktop, std::function<void()> on_tick);
  ~ZumiWindow() override;

  // The Qt widget rendering a control of the table; for tests and tools.
  QWidget* control(ControlId id) const { return controls_.control(id); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool nativeEvent(const QByteArray& event_type, void* message, qintptr* result) override;

 private:
  void end_program();
  void end_program_without_window();

  // The classic look: its sunken 3D frames stay visible on black fields, where
  // a flat style would draw them in the window's own colour.
  ClassicStyle style_;
  ControlWidgets controls_;
  SystemClock clock_;
  LcTimeFormat format_;
  ClockTexts clock_texts_{clock_, format_};
  MainWindow main_window_{controls_, clock_texts_};
  TickTimer timer1_;
  WindowPlacement placement_;
};

}  // namespace zumiras
