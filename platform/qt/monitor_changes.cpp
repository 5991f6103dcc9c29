/*
 * Signals from the application and its screens restart one single-shot timer, so a burst of
 * changes ends in a single look. That look compares the window's frame with the monitors and,
 * where none holds it whole, hands one monitor's available area to FrameCentring, which makes the
 * move.
 */
#include "platform/qt/monitor_changes.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "platform/qt/frame_centring.h"

namespace zumiras {

MonitorChanges::MonitorChanges(QWidget& window, FrameCentring& centring)
    : window_(window), centring_(centring) {
  still_timer_.setSingleShot(true);
  still_timer_.setInterval(kStillMs);
  QObject::connect(&still_timer_, &QTimer::timeout, &still_timer_, [this] { on_monitors_still(); });
}

void MonitorChanges::watch() {
  for (QScreen* screen : QGuiApplication::screens()) watch(*screen);
  auto* app = qGuiApp;
  const auto restart = qOverload<>(&QTimer::start);
  QObject::connect(app, &QGuiApplication::screenAdded, &still_timer_, [this](QScreen* screen) {
    // A monitor added later has no connections yet; without this its own changes would go
    // unnoticed.
    watch(*screen);
    still_timer_.start();
  });
  QObject::connect(app, &QGuiApplication::screenRemoved, &still_timer_, restart);
  QObject::connect(app, &QGuiApplication::primaryScreenChanged, &still_timer_, restart);
}

void MonitorChanges::watch(QScreen& screen) {
  const auto restart = qOverload<>(&QTimer::start);
  QObject::connect(&screen, &QScreen::geometryChanged, &still_timer_, restart);
  QObject::connect(&screen, &QScreen::availableGeometryChanged, &still_timer_, restart);
}

void MonitorChanges::on_monitors_still() {
  // A centring under way is left alone, as centre_now would overwrite the area and the answer it
  // waits for.
  if (!window_.isVisible() || !centring_.done()) return;
  const auto framed = x11::framed_geometry(window_);
  if (!framed) return;
  const QScreen* most = nullptr;
  qint64 most_area = 0;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect monitor = screen->geometry();
    if (monitor.contains(framed->frame)) return;
    const QRect common = monitor.intersected(framed->frame);
    const qint64 area = qint64(common.width()) * common.height();
    // A 400 by 300 frame with 100 columns on one monitor and 300 on another compares 30000 with
    // 90000. A tie keeps the earlier screen; no overlap gives 0 and leaves `most` null.
    if (area > most_area) {
      most = screen;
      most_area = area;
    }
  }
  if (most == nullptr) most = QGuiApplication::primaryScreen();
  if (most == nullptr) return;
  centring_.centre_now(most->availableGeometry(), *framed);
}

}  // namespace zumiras
