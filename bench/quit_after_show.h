// The reference windows run until killed, like the program; under callgrind
// they are asked to stop once the first frame is shown, so that start-up alone
// is counted.
#pragma once

#include <QCoreApplication>
#include <QTimer>
#include <cstring>

inline void quit_after_show_if_asked(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quit-after-show") == 0) {
      QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    }
  }
}
