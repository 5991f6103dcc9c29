// ZUMI's behaviour: the four handlers of the window, written against the small
// interface each platform implements over its real controls. Layout, colours and
// fonts live in window/controls.h; the platform renders them and forwards its
// events here. The only state is the text the controls themselves hold.
#pragma once

#include <string>
#include <string_view>

#include "window/clock.h"
#include "window/controls.h"

namespace zumiras {

// What the handlers need of the real controls.
class Controls {
 public:
  virtual ~Controls() = default;
  virtual void set_text(ControlId id, std::string_view text) = 0;  // replaces the whole text
  virtual std::string text(ControlId id) const = 0;
  // Whether the control shows exactly `text`: asked of Fecha and Hora on each
  // tick, so an adapter may answer without making a copy of the text.
  virtual bool shows(ControlId id, std::string_view text) const;
  virtual void append_item(ControlId id, std::string_view item) = 0;  // to the end of a list
  virtual void end_program() = 0;                                     // at once, exit status 0
};

class MainWindow {
 public:
  MainWindow(Controls& controls, ClockTexts& clock);

  // Before the window is first shown: date, time, then the 29 keys in list order.
  void on_load();
  // The user picked an item: show the entry whose key is the selector's text.
  void on_combo1_click();
  // "Salir".
  void on_command1_click();
  // Every 1 ms: time, then date, each written only where the field shows
  // something else, so text typed into either is still replaced at once.
  void on_timer1_tick();

 private:
  // Rewriting a field with the text it already shows changes nothing a user
  // sees, yet resets its caret and selection and announces a text change to
  // screen readers: a thousand such writes a second leave one speechless.
  void show_clock_text(ControlId field, const std::string& text);

  Controls& controls_;
  ClockTexts& clock_;
};

}  // namespace zumiras
