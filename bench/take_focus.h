// Activates a benchmark's window and gives one control the keyboard focus,
// again every 20 ms until it has it (a window system can take a while to
// activate a new window, and a bare X server activates none by itself); then
// prints "focus NAME". The selector holds the focus at start on a desktop, with
// its caret blinking; Hora is the field the clock writes.
#pragma once

#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

class TakeFocus final : public QObject {
 public:
  TakeFocus(QWidget& window, QWidget& control, const char* name)
      : window_(window), control_(control), name_(name) {
    QObject::connect(&retry_, &QTimer::timeout, this, [this] { try_focus(); });
    retry_.start(kRetryMs);
  }

 private:
  static constexpr int kRetryMs = 20;
  static constexpr int kGiveUpMs = 10'000;

  void try_focus() {
    if (control_.hasFocus()) {
      std::printf("focus %s\n", name_);
      std::fflush(stdout);
      retry_.stop();
      return;
    }
    if ((waited_ms_ += kRetryMs) > kGiveUpMs) {
      std::fprintf(stderr, "%s never took the focus\n", name_);
      std::exit(1);
    }
    window_.activateWindow();
    control_.setFocus(Qt::OtherFocusReason);
  }

  QWidget& window_;
  QWidget& control_;
  const char* name_;
  QTimer retry_;
  int waited_ms_ = 0;
};
