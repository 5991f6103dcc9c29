// The frame Weston's X window manager draws, which it tells no X client of.
#pragma once

#include <QMargins>
#include <QWidget>
#include <optional>

namespace zumiras::x11 {

// The frame Weston's window manager puts around a window of `window`'s size:
// learnt from a probe, a plain window of that size mapped out of every
// screen's sight and destroyed once Weston has drawn its frame around it. Does
// not create `window`'s native window: Weston would move it while unmapped.
// Nothing when the frame is not drawn within a second.
std::optional<QMargins> probed_frame(const QWidget& window);

}  // namespace zumiras::x11
