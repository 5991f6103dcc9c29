// The program's own window, started as main() starts it, with the options of
// every benchmark window (probe.h), watched from outside the class: with
// --ticks, besides the tick line, how late after each clock second Hora takes
// the new second, when the text is written and when the field is next
// painted, in nanoseconds:
//   written_ns W...
//   painted_ns P...
#include <QEvent>
#include <QLineEdit>
#include <cstdio>
#include <ctime>
#include <vector>

#include "platform/qt/zumi_window.h"
#include "probe.h"

namespace {

// Nanoseconds since the last second of the real-time clock, which is the clock
// the window reads; local time differs from it by whole minutes.
long since_second_ns() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now.tv_nsec;
}

class HoraWatch final : public QObject, public bench::Watch {
 public:
  explicit HoraWatch(QLineEdit& hora) : hora_(hora) {}

  // Only now: a window measured without a count runs as the program does.
  void start() override {
    QObject::connect(&hora_, &QLineEdit::textChanged, this, [this] {
      written_ns_.push_back(since_second_ns());
      paint_pending_ = true;
    });
    hora_.installEventFilter(this);
  }

  void report() const override {
    print("written_ns", written_ns_);
    print("painted_ns", painted_ns_);
    std::fflush(stdout);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched == &hora_ && paint_pending_) {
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

  QLineEdit& hora_;
  bool paint_pending_ = false;
  std::vector<long> written_ns_;
  std::vector<long> painted_ns_;
};

}  // namespace

int main(int argc, char* argv[]) {
  bench::Probe probe(argc, argv);
  zumiras::ZumiWindow window(zumiras::Desktop::of_application());
  HoraWatch watch(*static_cast<QLineEdit*>(window.control(zumiras::ControlId::Hora)));
  return probe.run(
      window, [&](zumiras::ControlId id) { return window.control(id); }, &watch);
}
