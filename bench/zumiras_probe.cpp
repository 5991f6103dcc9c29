// The program's own window, started as main() starts it, watched from outside
// the class: counts the ticks its timer delivers and how late after each clock
// second Hora takes the new second (when the text is written, and when the
// field is next painted).
//   bench_zumiras_probe --ticks SECONDS   after 2 s of warm-up, watch SECONDS
//   bench_zumiras_probe --quit-after-show  start up, show the first frame, end
//   bench_zumiras_probe --focus-hora|--focus-selector [--ticks SECONDS]
//       the keyboard focus on Hora (a field the clock writes) or on the
//       selector (where it is at start) first; says "focus Hora" or "focus
//       Combo1" once it is there, and without --ticks runs until killed
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

#include "platform/qt/zumi_window.h"
#include "take_focus.h"

namespace {

constexpr int kWarmUpMs = 2000;

// Nanoseconds since the last second of the real-time clock, which is the clock
// the window reads; local time differs from it by whole minutes.
long since_second_ns() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_nsec;
}

class TickWatch final : public QObject {
 public:
  explicit TickWatch(QLineEdit* hora) : hora_(hora) {
    QObject::connect(hora, &QLineEdit::textChanged, this, [this] {
      if (!watching_) return;
      written_ns_.push_back(since_second_ns());
      paint_pending_ = true;
    });
  }

  void start() {
    watching_ = true;
    ticks_ = 0;
  }

  // Integers only: Qt has set the C library to the user's locale, decimal comma and all.
  // The watch lasts seconds: its nanoseconds need 64 bits where long has 32.
  void report(std::int64_t elapsed_ns) const {
    std::printf("ticks %ld elapsed_ns %" PRId64 "\n", ticks_, elapsed_ns);
    print("written_ns", written_ns_);
    print("painted_ns", painted_ns_);
    std::fflush(stdout);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Timer) {
      if (watched->objectName() == QLatin1String(zumiras::kTimer1Name))
        ++ticks_;  // the window's timer
    } else if (event->type() == QEvent::Paint && watched == hora_ && paint_pending_ && watching_) {
      painted_ns_.push_back(since_second_ns());
      paint_pending_ = false;
    }
    return false;
  }

 private:
  static void print(const char* name, const std::vector<long>& values) {
    std::printf("%s", name);
    for (long value : values) std::printf(" %ld", value);
    std::printf("\n");
  }

  QLineEdit* hora_;
  bool watching_ = false;
  bool paint_pending_ = false;
  long ticks_ = 0;
  std::vector<long> written_ns_;
  std::vector<long> painted_ns_;
};

struct Options {
  bool quit_after_show = false;
  bool focus_hora = false;
  bool focus_selector = false;
  int watch_ms = 0;  // 0: no watch
};

bool parse(int argc, char* argv[], Options& options) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quit-after-show") == 0) {
      options.quit_after_show = true;
    } else if (std::strcmp(argv[i], "--focus-hora") == 0) {
      options.focus_hora = true;
    } else if (std::strcmp(argv[i], "--focus-selector") == 0) {
      options.focus_selector = true;
    } else if (std::strcmp(argv[i], "--ticks") == 0 && i + 1 < argc) {
      options.watch_ms = std::atoi(argv[++i]) * 1000;
      if (options.watch_ms <= 0) return false;
    } else {
      return false;
    }
  }
  if (options.focus_hora && options.focus_selector) return false;
  return options.quit_after_show || options.focus_hora || options.focus_selector ||
         options.watch_ms > 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: %s --ticks SECONDS | --quit-after-show |\n"
                 "       --focus-hora|--focus-selector [--ticks SECONDS]\n",
                 argv[0]);
    return 2;
  }
  zumiras::ZumiWindow window(zumiras::Desktop::of_application());
  window.show();
  QWidget* hora = window.control(zumiras::ControlId::Hora);

  if (options.quit_after_show) {
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
  }
  std::optional<TakeFocus> focus;
  if (options.focus_hora) focus.emplace(window, *hora, "Hora");
  if (options.focus_selector) {
    focus.emplace(window, *window.control(zumiras::ControlId::Combo1), "Combo1");
  }
  if (options.watch_ms == 0) return app.exec();
  const int watch_ms = options.watch_ms;

  TickWatch watch(static_cast<QLineEdit*>(hora));
  app.installEventFilter(&watch);
  timespec started{};
  QTimer::singleShot(kWarmUpMs, &app, [&] {
    clock_gettime(CLOCK_MONOTONIC, &started);
    watch.start();
  });
  QTimer::singleShot(kWarmUpMs + watch_ms, &app, [&] {
    timespec ended{};
    clock_gettime(CLOCK_MONOTONIC, &ended);
    watch.report((ended.tv_sec - started.tv_sec) * std::int64_t{1'000'000'000} +
                 (ended.tv_nsec - started.tv_nsec));
    QCoreApplication::quit();
  });
  return app.exec();
}
