/*
 * Takes a window from its first place to its first paint. place() picks an area and has the window
 * placed in it; after that the event filter drives everything, moving showing_ one way through its
 * four states and passing resizes, moves and state changes to the geometry. The area is kept, as
 * the centring after the first paint uses it again.
 */
#include "platform/qt/window_placement.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/qt/first_placement.h"

namespace zumiras {
namespace {

// Where the person works: the monitor under the pointer, else the primary.
QRect free_area_of_working_monitor() {
  const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

}  // namespace

WindowPlacement::WindowPlacement(QWidget& window, const Desktop& desktop)
    : window_(window),
      first_placement_(desktop.first_placement()),
      geometry_(window, desktop.on_x_server()) {
  window_.installEventFilter(this);
}

void WindowPlacement::place() {
  area_ = free_area_of_working_monitor();
  first_placement_.place(geometry_, area_);
  if (first_placement_.follows_later_moves()) monitor_changes_.watch();
}

// Returns false on every path, so the window still handles each event itself.
bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) return false;
  switch (event->type()) {
    case QEvent::Show:
      on_show();
      break;
    case QEvent::ShowToParent:
      on_shown();
      break;
    case QEvent::Paint:
      if (showing_ == Showing::kAwaitingPaint) on_first_paint();
      break;
    case QEvent::Resize:
      geometry_.on_resize();
      break;
    case QEvent::Move:
      geometry_.on_move();
      break;
    case QEvent::WindowStateChange:
      geometry_.on_state_change();
      break;
    default:
      break;
  }
  return false;
}

// Qt writes the window's hints, with its own gravity, as it maps the window,
// within the call that shows it, between these two.
void WindowPlacement::on_show() {
  // A window hidden and shown again gets another Show; only the first prepares a mapping.
  if (showing_ != Showing::kUnshown) return;
  first_placement_.before_mapping(window_);
  showing_ = Showing::kMapping;
}

void WindowPlacement::on_shown() {
  if (showing_ != Showing::kMapping) return;
  first_placement_.after_mapping(window_);
  showing_ = Showing::kAwaitingPaint;
}

// The state moves on first, so later paints do not start the centring again.
void WindowPlacement::on_first_paint() {
  showing_ = Showing::kShown;
  if (first_placement_.follows_later_moves()) centring_.centre_once_quiet(area_);
}

}  // namespace zumiras
