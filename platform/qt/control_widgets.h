// ZUMI's twelve controls as Qt widgets, built from the control table on the
// window that holds them, with the control operations the handlers use. It has
// none of the program's behaviour: ZumiWindow gives itself its look, holds
// these, and adds the handlers, the timer and the placement.
#pragma once

#include <QStyle>
#include <QWidget>
#include <array>
#include <functional>
#include <string>

#include "window/known_texts.h"

class QComboBox;

namespace zumiras {

class ControlWidgets final : public KnownTextControls {
 public:
  // Builds every control on `window`, which already has the program's icon,
  // colours and font, in `style`, with its initial text; "Salir" runs
  // `end_program`.
  ControlWidgets(QWidget& window, QStyle& style, std::function<void()> end_program);
  ~ControlWidgets() override;
  ControlWidgets(const ControlWidgets&) = delete;
  ControlWidgets& operator=(const ControlWidgets&) = delete;

  // The Qt widget rendering a control of the table.
  QWidget* control(ControlId id) const;

  void append_item(ControlId id, std::string_view item) override;
  void end_program() override;

 private:
  void write_text(ControlId id, std::string_view text) override;
  std::string shown_text(ControlId id) const override;
  static std::size_t index(ControlId id) { return static_cast<std::size_t>(id); }
  QWidget* make_control(const ControlSpec& spec);
  QComboBox* make_combo();
  void name_for_screen_readers(QWidget* widget, std::string_view name);
  void chain_focus_cycle();

  QWidget& window_;
  QStyle& style_;
  std::function<void()> end_program_;
  std::array<QWidget*, kControls.size()> controls_{};
};

}  // namespace zumiras
