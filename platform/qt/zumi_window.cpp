#include "platform/qt/zumi_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>
#include <QPushButton>
#include <cstdio>

#include "platform/qt/qt_values.h"
#include "platform/qt/x11_window.h"

namespace zumiras {
namespace {

// The program's caption, icon, frame, size, look and font; before its controls
// are built, which take their colours from the window's and the image from its
// icon.
QWidget& dressed(QWidget& window, QStyle& style) {
  window.setObjectName(qt_text(kWindow.name));
  window.setWindowTitle(qt_text(kWindow.caption));
  window.setWindowIcon(QIcon(":/zumiras.ico"));
  window.setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                        Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  window.setFixedSize(twips_to_pixels(kWindow.client_width),
                      twips_to_pixels(kWindow.client_height));
  window.setStyle(&style);
  window.setFont(qt_font(kWindowFont));
  QPalette palette = window.palette();
  palette.setColor(QPalette::Window, qt_color(kWindow.background));
  window.setPalette(palette);
  window.setAutoFillBackground(true);
  return window;
}

}  // namespace

ZumiWindow::ZumiWindow(const Desktop& desktop)
    : ZumiWindow(desktop, [this] { main_window_.on_timer1_tick(); }) {}

ZumiWindow::ZumiWindow(const Desktop& desktop, std::function<void()> on_tick)
    : controls_(dressed(*this, style_), style_, [this] { end_program(); }),
      timer1_(kTimer1Name, std::move(on_tick)),
      placement_(*this, desktop) {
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
