// The window's look and its twelve controls as Qt widgets, built from the
// control table, with the control operations the handlers use. It has none of
// the program's behaviour: ZumiWindow adds the handlers, the timer and the
// placement, and the benchmark's faithful floor a timer whose tick does nothing,
// so that both pay the same for what the window shows.
#pragma once

#include <QStyle>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "window/known_texts.h"
#include "window/main_window.h"

class QComboBox;

namespace zumiras {

class ControlWidgets : public Controls {
 public:
  // Gives `window` the program's caption, icon, size, colours and font, and
  // builds every control on it with its initial text.
  explicit ControlWidgets(QWidget& window);
  ~ControlWidgets() override;
  ControlWidgets(const ControlWidgets&) = delete;
  ControlWidgets& operator=(const ControlWidgets&) = delete;

  // The Qt widget rendering a control of the table.
  QWidget* control(ControlId id) const;

  void set_text(ControlId id, std::string_view text) override;
  std::string text(ControlId id) const override;
  bool shows(ControlId id, std::string_view text) const override;
  void append_item(ControlId id, std::string_view item) override;

 private:
  static std::size_t index(ControlId id) { return static_cast<std::size_t>(id); }
  QWidget* make_control(const ControlSpec& spec);
  QComboBox* make_combo();
  void name_for_screen_readers(QWidget* widget, std::string_view name);
  void chain_focus_cycle();

  QWidget& window_;
  // The classic look: its sunken 3D frames stay visible on black fields, where
  // a flat style would draw them in the window's own colour.
  std::unique_ptr<QStyle> style_;
  std::array<QWidget*, kControls.size()> controls_{};
  KnownTexts known_texts_;
};

}  // namespace zumiras
