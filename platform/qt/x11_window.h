// The two things about ZUMI's life under X11 that Qt does not tell: the frame a
// window manager will put around it, before it is mapped, and its destruction
// by another X client. Both answer "no" on every other platform.
#pragma once

#include <QByteArray>
#include <QMargins>
#include <QWidget>
#include <optional>

namespace zumiras::x11 {

// The frame the running window manager says it will put around `window`, asked
// for (_NET_REQUEST_FRAME_EXTENTS) while the window is not yet mapped, so that
// it can be placed frame included before it is first seen. Creates the native
// window to ask. Nothing when not on X11, when no window manager runs or offers
// the estimate, or when it does not answer within a second.
std::optional<QMargins> frame_margins_before_mapping(QWidget& window);

// Whether a native event, as Qt hands it to QWidget::nativeEvent, reports that
// the X window `window` was destroyed.
bool reports_destruction(const QByteArray& event_type, const void* message, WId window);

}  // namespace zumiras::x11
