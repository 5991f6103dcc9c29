// The faithful floor: the program's window as the user sees it at start (the
// same look, the same twelve controls built by the same code, the same date,
// time and 29 keys written once, the keyboard focus in the selector) with the
// same 1 ms precise timer, whose tick does nothing. What the program costs
// above it is what its ticks and its code beside them cost. It leaves out the
// placement, which is done once the window is framed. The options of every
// benchmark window (probe.h).
#include <QApplication>
#include <QWidget>
#include <chrono>

#include "platform/posix/posix_clock.h"
#include "platform/qt/control_widgets.h"
#include "platform/qt/tick_timer.h"
#include "probe.h"
#include "window/main_window.h"

namespace {

class FaithfulFloor final : public QWidget, private zumiras::ControlWidgets {
 public:
  FaithfulFloor() : ControlWidgets(static_cast<QWidget&>(*this)) {
    setWindowTitle("faithful floor");
    main_window_.on_load();
    timer_.start(std::chrono::milliseconds(zumiras::kTimer1IntervalMs));
  }

  using ControlWidgets::control;

 private:
  void end_program() override { QCoreApplication::exit(0); }

  zumiras::SystemClock clock_;
  zumiras::LcTimeFormat format_;
  zumiras::ClockTexts clock_texts_{clock_, format_};
  zumiras::MainWindow main_window_{*this, clock_texts_};
  zumiras::TickTimer timer_{zumiras::kTimer1Name,
                            [] {}};  // the program's timer; its tick does nothing
};

}  // namespace

int main(int argc, char* argv[]) {
  bench::Probe probe(argc, argv);
  FaithfulFloor window;
  return probe.run(window, [&](zumiras::ControlId id) { return window.control(id); });
}
