// ZUMI with Qt Widgets: builds every control from the control table, forwards
// Qt's events to the handlers of MainWindow, and implements the few control
// operations the handlers use. Behaviour and layout live in the core.
#pragma once

#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

#include "platform/posix/posix_clock.h"
#include "platform/qt/window_placement.h"
#include "window/main_window.h"

class QComboBox;

namespace zumiras {

class ZumiWindow final : public QWidget, private Controls {
  Q_OBJECT

 public:
  ZumiWindow();
  ~ZumiWindow() override;

  // The Qt widget rendering a control of the table; for tests and tools.
  QWidget* control(ControlId id) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool nativeEvent(const QByteArray& event_type, void* message, qintptr* result) override;

 private:
  void set_text(ControlId id, std::string_view text) override;
  std::string text(ControlId id) const override;
  bool shows(ControlId id, std::string_view text) const override;
  void append_item(ControlId id, std::string_view item) override;
  void end_program() override;

  QWidget* make_control(const ControlSpec& spec);
  QComboBox* make_combo();
  void name_for_screen_readers(QWidget* widget, std::string_view name);
  void chain_focus_cycle();
  void end_program_without_window();

  // The classic look: its sunken 3D frames stay visible on black fields, where
  // a flat style would draw them in the window's own colour.
  std::unique_ptr<QStyle> style_;
  std::array<QWidget*, kControls.size()> controls_{};
  SystemClock clock_;
  LcTimeFormat format_;
  ClockTexts clock_texts_{clock_, format_};
  MainWindow main_window_{*this, clock_texts_};
  QTimer timer1_;
  WindowPlacement placement_{*this};
};

}  // namespace zumiras
