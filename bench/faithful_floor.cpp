// The faithful floor: the program's window as the user sees it at start (the
// same look, the same twelve controls built by the same code, the same date,
// time and 29 keys written once, the keyboard focus in the selector) with the
// same 1 ms precise timer, whose tick does nothing. What the program costs
// above it is what its ticks and its code beside them cost. It leaves out the
// placement, which is done once the window is framed.
//   bench_faithful_floor [--focus-hora|--focus-selector] [--ticks SECONDS]
//       the options as bench_zumiras_probe's: the focus first; after 2 s, count
//       the ticks over SECONDS, print "ticks N elapsed_ns E" and end
//   bench_faithful_floor --quit-after-show
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/posix/posix_clock.h"
#include "platform/qt/control_widgets.h"
#include "platform/qt/tick_timer.h"
#include "quit_after_show.h"
#include "take_focus.h"
#include "window/main_window.h"

namespace {

// Counts the timer events an object receives, from outside its tick.
class TickCount final : public QObject {
 public:
  long ticks = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Timer) ++ticks;
    return QObject::eventFilter(watched, event);
  }
};

class FaithfulFloor final : public QWidget, private zumiras::ControlWidgets {
 public:
  FaithfulFloor() : ControlWidgets(static_cast<QWidget&>(*this)) {
    setWindowTitle("faithful floor");
    main_window_.on_load();
    timer_.start(std::chrono::milliseconds(zumiras::kTimer1IntervalMs));
  }

  using ControlWidgets::control;

  // Counting is an event filter on the timer, installed only when asked: the
  // tick itself stays empty.
  void count_ticks(int seconds) {
    constexpr int kWarmUpMs = 2000;
    QTimer::singleShot(kWarmUpMs, Qt::PreciseTimer, this, [this] {
      timer_.installEventFilter(&count_);
      watch_.start();
    });
    QTimer::singleShot(kWarmUpMs + seconds * 1000, Qt::PreciseTimer, this, [this] {
      std::printf("ticks %ld elapsed_ns %" PRId64 "\n", count_.ticks,
                  static_cast<std::int64_t>(watch_.nsecsElapsed()));
      std::fflush(stdout);
      QCoreApplication::exit(0);
    });
  }

 private:
  void end_program() override { QCoreApplication::exit(0); }

  zumiras::SystemClock clock_;
  zumiras::LcTimeFormat format_;
  zumiras::ClockTexts clock_texts_{clock_, format_};
  zumiras::MainWindow main_window_{*this, clock_texts_};
  zumiras::TickTimer timer_{zumiras::kTimer1Name,
                            [] {}};  // the program's timer; its tick does nothing
  TickCount count_;
  QElapsedTimer watch_;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  FaithfulFloor window;
  window.show();
  quit_after_show_if_asked(argc, argv);
  std::optional<TakeFocus> focus;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--focus-hora") == 0) {
      focus.emplace(window, *window.control(zumiras::ControlId::Hora), "Hora");
    } else if (std::strcmp(argv[i], "--focus-selector") == 0) {
      focus.emplace(window, *window.control(zumiras::ControlId::Combo1), "Combo1");
    } else if (std::strcmp(argv[i], "--ticks") == 0 && i + 1 < argc) {
      const int seconds = std::atoi(argv[++i]);
      if (seconds <= 0) return 2;
      window.count_ticks(seconds);
    }
  }
  return app.exec();
}
