// What Qt does not tell of ZUMI's life under X11: which window manager runs,
// the frame it will put around the window before it is mapped, where that
// frame is once it is, and the window's destruction by another X client.
// Every function answers "nothing" or does nothing where Qt has no X
// connection; the program asks them only on an X server (desktop.h).
#pragma once

#include <QByteArray>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>

namespace zumiras::x11 {

// The name the running window manager gives itself (_NET_WM_NAME of the
// window it names in _NET_SUPPORTING_WM_CHECK); nothing when none runs.
std::optional<std::string> running_window_manager_name();

// Whether the running window manager lists `hint` in _NET_SUPPORTED.
bool window_manager_supports(std::string_view hint);

// The frame the window manager says it will put around `window`, asked with
// _NET_REQUEST_FRAME_EXTENTS; nothing when it does not answer within two
// seconds. Creates the native window to ask.
std::optional<QMargins> estimated_frame(QWidget& window);

// Holds every other X client's requests back (a server grab) until
// release_server(): what a window manager reads of a window as it maps it is
// then what the program has written by the time it lets go. Held only within
// the one call that shows the window, never across a turn of the event loop.
void hold_server();
void release_server();

// Asks, in `window`'s WM_NORMAL_HINTS, for centre gravity: a window manager
// that follows ICCCM then centres the frame where the centre of the window's
// asked place is. Qt writes the hints as it maps the window, and again on each
// later move, with its own gravity, consistent with the move.
void ask_for_centre_gravity(QWidget& window);

// Asks the window manager to take `window` out of the maximised and full-screen
// states (_NET_WM_STATE), whether it says the window is in one or not: Weston's
// maximises a window on a double click on its title bar and says nothing of it.
void ask_to_leave_maximised_and_full_screen(QWidget& window);

// Where the window is on the screen and where its frame is, as the X server
// has them now. The frame is the one the window manager says it has put
// around the window (_NET_FRAME_EXTENTS); where it says nothing, the window
// manager's window that holds this one, the top-level child of the root
// (some draw a shadow there, as wide on every side). Qt's own frame margins
// are no substitute: it reads them once and learns of a change only when the
// window is moved or resized, which framing need not do.
struct Framed {
  QRect window;
  QRect frame;
};
std::optional<Framed> framed_geometry(QWidget& window);

// Whether a native event, as Qt hands it to QWidget::nativeEvent, reports that
// the X window `window` was destroyed.
bool reports_destruction(const QByteArray& event_type, const void* message, WId window);

// Whether a native event tells of something that may have moved the X window
// `window` or changed its frame: a window manager's moves of its frame reach
// the window only as such events, which Qt need not pass on as a move.
bool may_have_moved(const QByteArray& event_type, const void* message, WId window);

}  // namespace zumiras::x11
