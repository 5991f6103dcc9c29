// The things about ZUMI's life under X11 that Qt does not tell: the frame a
// window manager will put around it, before it is mapped, and where that frame
// is once it is; and its destruction by another X client. All answer "no" on
// every other platform.
#pragma once

#include <QByteArray>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <optional>

namespace zumiras::x11 {

// How the running window manager will frame and place `window` when it first
// maps it: the frame it will put around the window, and how far from where the
// window asks to be it will put the window itself. Asked for while the window
// is not yet mapped, so that it can be placed frame included before it is
// first seen:
//   - where the window manager offers an estimate of its frame
//     (_NET_REQUEST_FRAME_EXTENTS), the frame is its answer, and the window is
//     put where it asks. Creates the native window to ask.
//   - Weston's X window manager offers none, nor says anything of the frame
//     once it is there, puts the frame (not the window) where the window first
//     asks, and ignores the window's later moves. The frame is learnt from a
//     probe: a plain window of the same size, mapped out of every screen's
//     sight, and destroyed once Weston has drawn its frame around it. The
//     native window is not created: Weston would move it while unmapped.
// Nothing when not on X11, when no window manager runs, or when it offers
// neither or does not answer within a second.
struct Placement {
  QMargins frame;
  QPoint shift;
};
std::optional<Placement> placement_before_mapping(QWidget& window);

// Whether the X window manager is wlroots' own, which the compositors built on
// wlroots run for XWayland (labwc, Raspberry Pi OS's desktop; sway): it keeps
// no frame in X, the compositor drawing it on its own side, says nothing of it,
// and the compositor places new windows by its own policy (labwc's and sway's
// centre them, frame included). False when not on X11.
bool window_manager_places_unframed();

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
// window is moved or resized, which framing need not do. Nothing when not on
// X11.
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
