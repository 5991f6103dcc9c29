// What every Qt benchmark window shares: its options, the keyboard focus it is
// asked to take, and the count of the ticks of its timer named Timer1.
//   PROGRAM [--focus-hora | --focus-selector] [--ticks SECONDS] [--quit-after-show]
//     --focus-hora, --focus-selector: the focus first, on Hora (a field the
//         clock writes) or on the selector (where it is at start on a
//         desktop); says "focus Hora" or "focus Combo1" once it is there
//     --ticks SECONDS: after 2 s of warm-up, counts Timer1's ticks over
//         SECONDS, prints the tick line (tick_line.h) and ends
//     --quit-after-show: ends once the first frame is shown, so that a
//         profile counts start-up alone
// Without --ticks or --quit-after-show it runs until killed, like the program.
#pragma once

#include <QApplication>
#include <QWidget>
#include <functional>

#include "window/controls.h"

namespace bench {

enum class Focus { kNone, kHora, kSelector };

struct Options {
  Focus focus = Focus::kNone;
  int tick_seconds = 0;  // 0: no count
  bool quit_after_show = false;
};

// Where the window's controls are, for a window that has them.
using FindControl = std::function<QWidget*(zumiras::ControlId)>;

// What a probe watches besides the ticks, over the same count.
class Watch {
 public:
  virtual ~Watch() = default;
  virtual void start() = 0;
  virtual void report() const = 0;  // after the tick line
};

// What every benchmark window's main() makes first: the application, then the
// options, read from what Qt left of the command line. Ends the program with
// status 2 and a usage line on anything else.
class Probe {
 public:
  Probe(int& argc, char* argv[]);

  // Shows `window`, does what the options ask and runs the event loop; yields
  // its status.
  int run(QWidget& window, const FindControl& find_control = nullptr, Watch* watch = nullptr);

 private:
  QApplication app_;
  Options options_;
};

// A plain window of the program's size, at 96 dots per inch, for the floors.
class PlainWindow : public QWidget {
 public:
  explicit PlainWindow(const char* title);
};

}  // namespace bench
