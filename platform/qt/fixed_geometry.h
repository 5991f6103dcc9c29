// The window at its fixed size and in the normal state, at the place the
// program or a person last gave it: a window manager's maximising, filling
// the screen or resizing is undone, back at that place. The program's own
// moves of the window go through here, to be told apart from a window
// manager's or a person's.
#pragma once

#include <QElapsedTimer>
#include <QMargins>
#include <QPoint>
#include <QRect>

class QWidget;

namespace zumiras {

class FixedGeometry {
 public:
  // Keeps `window`, a top-level window of fixed size. On an X server
  // (`on_x_server`), the window manager is also asked to take it out of the
  // states.
  FixedGeometry(QWidget& window, bool on_x_server);

  QWidget& widget() const { return window_; }

  // Where the window opens, as the window's own place or as its frame's
  // corner (which Qt writes into the window's hints with north-west gravity);
  // that place is the window's until it is moved.
  void open_at(QPoint place);
  void open_with_frame_at(QPoint corner, const QMargins& frame);

  // A later move of the program's own, and where the window manager has put
  // the window since, which is then its place.
  void move_itself(QPoint place);
  void settled_at(QPoint place);

  // What the window manager or a person did to the window, as Qt tells it.
  void on_resize();
  void on_move();
  void on_state_change();

 private:
  void set_own_geometry(const QRect& geometry);
  void keep_fixed_size();

  QWidget& window_;
  bool on_x_server_;
  bool moving_itself_ = false;
  QPoint normal_place_;  // its place when neither maximised nor full screen

  // A window manager that sizes the window again at once, each time, insists.
  static constexpr int kInsistingMs = 1000;
  static constexpr int kInsistingRestores = 3;
  QElapsedTimer last_size_restore_;
  int size_restores_at_once_ = 0;
};

}  // namespace zumiras
