#include "probe.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "tick_line.h"

namespace bench {
namespace {

constexpr int kWarmUpMs = 2000;

[[noreturn]] void usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s [--focus-hora | --focus-selector] [--ticks SECONDS] "
               "[--quit-after-show]\n",
               program);
  std::exit(2);
}

// Activates the window and gives one control the keyboard focus, again every
// 20 ms until it has it (a window system can take a while to activate a new
// window, and a bare X server activates none by itself); then says so.
class TakeFocus final : public QObject {
 public:
  TakeFocus(QWidget& window, QWidget& control) : window_(window), control_(control) {
    QObject::connect(&retry_, &QTimer::timeout, this, [this] { try_focus(); });
    retry_.start(kRetryMs);
  }

 private:
  static constexpr int kRetryMs = 20;
  static constexpr int kGiveUpMs = 10'000;

  void try_focus() {
    const QByteArray name = control_.objectName().toUtf8();
    if (control_.hasFocus()) {
      std::printf("focus %s\n", name.constData());
      std::fflush(stdout);
      retry_.stop();
      return;
    }
    if ((waited_ms_ += kRetryMs) > kGiveUpMs) {
      std::fprintf(stderr, "%s never took the focus\n", name.constData());
      std::exit(1);
    }
    window_.activateWindow();
    control_.setFocus(Qt::OtherFocusReason);
  }

  QWidget& window_;
  QWidget& control_;
  QTimer retry_;
  int waited_ms_ = 0;
};

// Counts the timer events of every object named Timer1 over `seconds` after
// the warm-up, from outside its tick: installed only for the count, as an
// event filter of the whole application; then prints the tick line and ends.
class TickCount final : public QObject {
 public:
  TickCount(QApplication& app, int seconds, Watch* watch) : watch_(watch) {
    QTimer::singleShot(kWarmUpMs, Qt::PreciseTimer, this, [this, &app] {
      app.installEventFilter(this);
      elapsed_.start();
      if (watch_ != nullptr) watch_->start();
    });
    QTimer::singleShot(kWarmUpMs + seconds * 1000, Qt::PreciseTimer, this, [this] {
      print_tick_line(ticks_, elapsed_.nsecsElapsed());
      if (watch_ != nullptr) watch_->report();
      QCoreApplication::exit(0);
    });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Timer &&
        watched->objectName() == QLatin1String(zumiras::kTimer1Name)) {
      ++ticks_;
    }
    return false;
  }

 private:
  Watch* watch_;
  QElapsedTimer elapsed_;
  long ticks_ = 0;
};

Options parse_options(int argc, char* argv[]) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--focus-hora") == 0 && options.focus == Focus::kNone) {
      options.focus = Focus::kHora;
    } else if (std::strcmp(argv[i], "--focus-selector") == 0 && options.focus == Focus::kNone) {
      options.focus = Focus::kSelector;
    } else if (std::strcmp(argv[i], "--ticks") == 0 && i + 1 < argc) {
      options.tick_seconds = std::atoi(argv[++i]);
      if (options.tick_seconds <= 0) usage(argv[0]);
    } else if (std::strcmp(argv[i], "--quit-after-show") == 0) {
      options.quit_after_show = true;
    } else {
      usage(argv[0]);
    }
  }
  return options;
}

}  // namespace

Probe::Probe(int& argc, char* argv[]) : app_(argc, argv), options_(parse_options(argc, argv)) {}

int Probe::run(QWidget& window, const FindControl& find_control, Watch* watch) {
  window.show();
  if (options_.quit_after_show) {
    QTimer::singleShot(0, &app_, &QCoreApplication::quit);
    return app_.exec();
  }
  std::unique_ptr<TakeFocus> focus;
  if (options_.focus != Focus::kNone) {
    if (!find_control) {
      std::fputs("this window has no controls to focus\n", stderr);
      return 2;
    }
    const auto id =
        options_.focus == Focus::kHora ? zumiras::ControlId::Hora : zumiras::ControlId::Combo1;
    focus = std::make_unique<TakeFocus>(window, *find_control(id));
  }
  std::unique_ptr<TickCount> count;
  if (options_.tick_seconds > 0)
    count = std::make_unique<TickCount>(app_, options_.tick_seconds, watch);
  return app_.exec();
}

PlainWindow::PlainWindow(const char* title) {
  setWindowTitle(title);
  setFixedSize(zumiras::twips_to_pixels(zumiras::kWindow.client_width),
               zumiras::twips_to_pixels(zumiras::kWindow.client_height));
}

}  // namespace bench
