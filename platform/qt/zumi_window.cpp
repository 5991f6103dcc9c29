#include "platform/qt/zumi_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <cstdio>

#include "platform/qt/x11_window.h"

namespace zumiras {

ZumiWindow::ZumiWindow(const Desktop& desktop)
    : ControlWidgets(static_cast<QWidget&>(*this)), placement_(*this, desktop) {
  auto* combo = static_cast<QComboBox*>(control(ControlId::Combo1));
  connect(combo, &QComboBox::activated, this, [this] { main_window_.on_combo1_click(); });
  connect(static_cast<QPushButton*>(control(ControlId::Command1)), &QPushButton::clicked, this,
          [this] { main_window_.on_command1_click(); });

  main_window_.on_load();
  timer1_.start(std::chrono::milliseconds(kTimer1IntervalMs));
  placement_.place();
}

ZumiWindow::~ZumiWindow() = default;

void ZumiWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  end_program();
}

// Another X client can destroy the window (XDestroyWindow, as `xdotool
// windowclose` does). Qt then carries on without it, and so would the clock.
bool ZumiWindow::nativeEvent(const QByteArray& event_type, void* message, qintptr* result) {
  if (x11::reports_destruction(event_type, message, internalWinId())) end_program_without_window();
  return QWidget::nativeEvent(event_type, message, result);
}

void ZumiWindow::end_program() {
  timer1_.stop();
  QCoreApplication::exit(0);
}

// Not a close the user asked for: a failure, like losing the X server.
void ZumiWindow::end_program_without_window() {
  std::fputs("zumiras: the window was destroyed by another X client; ending\n", stderr);
  timer1_.stop();
  QCoreApplication::exit(1);
}

}  // namespace zumiras
