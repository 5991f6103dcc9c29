#include "platform/qt/qt_startup.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace zumiras {
namespace {

constexpr int kNoDisplayExitStatus = 1;

QtMessageHandler previous_handler = nullptr;
QList<std::pair<QtMsgType, QString>> held_messages;

bool environment_names_a_display() {
  return !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
         !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

[[noreturn]] void exit_without_display(const char* detail) {
  std::fprintf(stderr, "zumiras: no graphical display available (%s); start it from a desktop\n",
               detail);
  std::_Exit(kNoDisplayExitStatus);  // nothing to save, nothing to clean up
}

void hold_message(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) {
    const QByteArray display = qgetenv("DISPLAY");
    exit_without_display(display.isEmpty() ? "the window system did not answer"
                                           : ("cannot open DISPLAY " + display).constData());
  }
  held_messages.append({type, message});
}

}  // namespace

QtStartup::QtStartup() {
  if (!environment_names_a_display()) exit_without_display("DISPLAY is not set");
  previous_handler = qInstallMessageHandler(hold_message);
}

QtStartup::~QtStartup() { finish(); }

void QtStartup::finish() {
  if (qInstallMessageHandler(previous_handler) != hold_message) return;  // already finished
  for (const auto& [type, message] : std::exchange(held_messages, {})) {
    qt_message_output(type, QMessageLogContext(), message);
  }
}

}  // namespace zumiras
