// Start-up without a display. Qt's own answer is several lines of platform
// plugin diagnostics and an abort with a core dump; an operator who started the
// program from a text console should get one clear line and a non-zero exit.
#pragma once

namespace zumiras {

class QtStartup {
 public:
  // Exits at once when the environment names no display at all; otherwise holds
  // Qt's start-up messages until finish(), and turns a fatal one into one line.
  QtStartup();
  ~QtStartup();
  QtStartup(const QtStartup&) = delete;
  QtStartup& operator=(const QtStartup&) = delete;

  // The application object exists: let Qt's messages through as usual again,
  // the held ones first.
  void finish();
};

}  // namespace zumiras
