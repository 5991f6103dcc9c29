// ZUMI with Qt Widgets: builds every control from the control table, forwards
// Qt's events to the handlers of MainWindow, and implements the few control
// operations the handlers use. Behaviour and layout live in the core.
#pragma once

#include <QElapsedTimer>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <array>
#include <memory>

#include "platform/posix/posix_clock.h"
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
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool nativeEvent(const QByteArray& event_type, void* message, qintptr* result) override;

 private:
  void set_text(ControlId id, std::string_view text) override;
  std::string text(ControlId id) const override;
  void append_item(ControlId id, std::string_view item) override;
  void end_program() override;

  QWidget* make_control(const ControlSpec& spec);
  QComboBox* make_combo();
  void name_for_screen_readers(QWidget* widget, std::string_view name);
  void chain_focus_cycle();
  void place_on_screen();
  void centre_on_screen(const QMargins& frame, QPoint shift);
  void move_itself(QPoint place);
  void set_own_geometry(const QRect& geometry);
  void settle_placement();
  void keep_normal_state();
  void keep_fixed_size();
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
  // Placing the window: until it is centred with its frame, each move the
  // window manager makes in answer to the program's own is looked at again.
  // A window manager may show the frame before it has given it its place and
  // size (KWin): the window is looked at once the X server has told of no
  // change to it for a moment.
  static constexpr int kSettleMs = 100;
  QTimer settle_timer_;
  bool painted_ = false;
  bool placing_ = true;
  bool moving_itself_ = false;
  bool awaiting_answer_ = false;
  int corrections_left_ = 3;
  QPoint asked_;         // where the window was last asked to be
  QPoint moved_from_;    // where it was then
  QPoint shift_;         // how far from where it is asked to the window manager puts it
  QPoint normal_place_;  // its place when neither maximised nor full screen
  // Putting the window back at its size after a window manager changed it.
  static constexpr int kInsistingMs = 1000;
  static constexpr int kInsistingRestores = 3;
  QElapsedTimer last_size_restore_;
  int size_restores_at_once_ = 0;
};

}  // namespace zumiras
