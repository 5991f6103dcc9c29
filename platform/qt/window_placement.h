// Where ZUMI opens, and that it stays as it opened. It opens centred, frame
// included, on the free area of the monitor that holds the pointer as the
// program starts (where the desktops open new windows), or of the primary
// monitor where the pointer cannot be told; wholly on that one monitor, and in
// its place from the first time it is seen (first_placement.h, then
// frame_centring.h). When monitors come, go or change and the window is no
// longer wholly on one, it is centred again on the one that holds most of it
// (monitor_changes.h). It keeps its fixed size (fixed_geometry.h). Left to
// others: a person's moves; on wlroots' compositors and on native Wayland,
// where the compositor places new windows, the first place.
#pragma once

#include <QObject>
#include <QRect>

#include "platform/qt/desktop.h"
#include "platform/qt/fixed_geometry.h"
#include "platform/qt/frame_centring.h"
#include "platform/qt/monitor_changes.h"

class QWidget;

namespace zumiras {

class WindowPlacement final : public QObject {
 public:
  // Watches `window`, a top-level window of fixed size not yet shown, on
  // `desktop`.
  WindowPlacement(QWidget& window, const Desktop& desktop);

  // Gives the window its first place, before it is shown. Called once.
  void place();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void on_show();
  void on_shown();
  void on_first_paint();

  QWidget& window_;
  const FirstPlacement& first_placement_;
  FixedGeometry geometry_;
  FrameCentring centring_{geometry_};
  MonitorChanges monitor_changes_{window_, centring_};
  QRect area_;  // the free area of the monitor the window opens on

  // The call that shows the window maps it, and the first paint follows.
  enum class Showing { kUnshown, kMapping, kAwaitingPaint, kShown };
  Showing showing_ = Showing::kUnshown;
};

}  // namespace zumiras
