#include "platform/qt/qt_startup.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace zumiras {
namespace {

constexpr int kStartFailureExitStatus = 1;

// Something said on standard error while Qt started: a Qt message, or a line a
// library wrote there itself. libxcb writes the X server's reason for refusing
// a connection, libwayland why it found no compositor; Qt repeats neither.
struct HeldMessage {
  bool from_qt = false;
  QtMsgType type = QtDebugMsg;
  QByteArray category;
  QString text;
};

// Messages can come from Qt's own threads (the X event reader starts early).
std::mutex held_mutex;
QList<HeldMessage> held_messages;
QtMessageHandler previous_handler = nullptr;
int real_stderr = -1;      // standard error itself while it is held
int captured_stderr = -1;  // where standard error goes meanwhile
off_t captured_read = 0;
QByteArray captured_partial_line;

bool is_set(const char* name) { return !qEnvironmentVariableIsEmpty(name); }

// The platforms to ask Qt for, best first; empty when there is none to ask for.
QByteArray platforms_to_try() {
  QByteArrayList platforms;
  // An X server keeps the window's fixed frame, its place and its close box;
  // native Wayland places and decorates windows the compositor's way.
  if (is_set("DISPLAY")) platforms.append("xcb");
  if (is_set("WAYLAND_DISPLAY")) platforms.append("wayland");
  return platforms.join(';');
}

[[noreturn]] void exit_failed_start(const QString& cause) {
  const QByteArray line = "zumiras: " + cause.toLocal8Bit() + '\n';
  const int fd = real_stderr >= 0 ? real_stderr : STDERR_FILENO;
  // Should the write fail there is nowhere left to say so; the status still does.
  [[maybe_unused]] const ssize_t written = write(fd, line.constData(), line.size());
  std::_Exit(kStartFailureExitStatus);  // nothing to save, nothing to clean up
}

void hold_stderr() {
  const int capture = memfd_create("zumiras-start-up", MFD_CLOEXEC);
  if (capture < 0) return;  // then the libraries' lines pass through unheld
  real_stderr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (real_stderr < 0 || dup2(capture, STDERR_FILENO) < 0) {
    if (real_stderr >= 0) close(real_stderr);
    real_stderr = -1;
    close(capture);
    return;
  }
  captured_stderr = capture;
}

// Called with held_mutex locked.
void hold_captured_lines() {
  if (captured_stderr < 0) return;
  char buffer[4096];
  ssize_t count;
  while ((count = pread(captured_stderr, buffer, sizeof buffer, captured_read)) > 0) {
    captured_read += count;
    captured_partial_line.append(buffer, count);
  }
  qsizetype end;
  while ((end = captured_partial_line.indexOf('\n')) >= 0) {
    const QByteArray line = captured_partial_line.left(end);
    captured_partial_line.remove(0, end + 1);
    if (!line.trimmed().isEmpty()) {
      held_messages.append({false, QtDebugMsg, {}, QString::fromLocal8Bit(line)});
    }
  }
}

void release_stderr() {
  if (captured_stderr < 0) return;
  while (dup2(real_stderr, STDERR_FILENO) < 0 && errno == EINTR) {
  }
  close(real_stderr);
  real_stderr = -1;
  captured_partial_line.append('\n');  // a last line without its end
  hold_captured_lines();
  close(captured_stderr);
  captured_stderr = -1;
}

// Qt closes its account of each platform it could not start with one of these.
std::optional<QString> failed_platform(const QString& text) {
  for (const auto& marker : {QStringLiteral("Could not find the Qt platform plugin \""),
                             QStringLiteral("Could not load the Qt platform plugin \"")}) {
    const qsizetype start = text.indexOf(marker);
    if (start < 0) continue;
    const qsizetype name = start + marker.size();
    return text.mid(name, text.indexOf(u'"', name) - name);
  }
  return std::nullopt;
}

qsizetype end_of_failed_platforms() {
  qsizetype end = 0;
  for (qsizetype i = 0; i < held_messages.size(); ++i) {
    if (held_messages[i].from_qt && failed_platform(held_messages[i].text)) end = i + 1;
  }
  return end;
}

// What went wrong on one platform: Qt's words first, then the library's.
QString platform_failure(const QString& platform, const QString& verdict, QStringList qt_reasons,
                         const QStringList& library_reasons) {
  QStringList reasons = qt_reasons << library_reasons;
  if (reasons.isEmpty()) {  // the plugin itself is missing; Qt's default folder has no name
    reasons.append(QString(verdict).remove(QStringLiteral(" in \"\"")));
  }
  if (platform == u"wayland" && verdict.contains(u"Could not find")) {
    reasons.append(QStringLiteral("the package qt6-wayland provides it"));
  }
  return QStringLiteral("Qt platform \"%1\": %2").arg(platform, reasons.join(QStringLiteral(": ")));
}

QString failure_line(const QString& fatal) {
  QStringList failures;
  QStringList qt_reasons;
  QStringList library_reasons;
  for (const HeldMessage& message : held_messages) {
    const QString text = message.text.simplified();
    if (!message.from_qt) {
      library_reasons.append(text);
    } else if (const auto platform = failed_platform(text)) {
      failures.append(platform_failure(*platform, text, qt_reasons, library_reasons));
      qt_reasons.clear();
      library_reasons.clear();
    } else {
      qt_reasons.append(text);
    }
  }
  if (failures.isEmpty()) return QStringLiteral("cannot start: ") + fatal.section(u'\n', 0, 0);
  return QStringLiteral("cannot start: ") + failures.join(QStringLiteral("; "));
}

void hold_message(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  const std::lock_guard lock(held_mutex);
  hold_captured_lines();
  if (type == QtFatalMsg) exit_failed_start(failure_line(message));
  held_messages.append({true, type, context.category, message});
}

void replay(const HeldMessage& message) {
  if (message.from_qt) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
    qt_message_output(message.type, context, message.text);
  } else {
    std::fprintf(stderr, "%s\n", message.text.toLocal8Bit().constData());
  }
}

}  // namespace

QtStartup::QtStartup() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    const QByteArray platforms = platforms_to_try();
    if (platforms.isEmpty()) {
      exit_failed_start(
          QStringLiteral("no graphical display available (neither DISPLAY nor WAYLAND_DISPLAY is "
                         "set); start it from a desktop"));
    }
    qputenv("QT_QPA_PLATFORM", platforms);  // read by the application object
  }
  hold_stderr();
  previous_handler = qInstallMessageHandler(hold_message);
}

QtStartup::~QtStartup() { finish(); }

void QtStartup::finish() {
  QList<HeldMessage> messages;
  {
    const std::lock_guard lock(held_mutex);
    if (qInstallMessageHandler(previous_handler) != hold_message) return;  // already finished
    release_stderr();
    // The platforms that failed before the one that started were only alternatives.
    messages = held_messages.mid(end_of_failed_platforms());
    held_messages.clear();
  }
  for (const HeldMessage& message : messages) replay(message);
}

}  // namespace zumiras
