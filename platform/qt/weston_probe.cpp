#include "platform/qt/weston_probe.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/qt/x11_requests.h"

namespace zumiras::x11 {
namespace {

// Which pixels of a line of a window, one pixel wide or high, are opaque; empty
// when the window cannot be read. Only windows 32 bits deep have an alpha
// channel, the top byte of each pixel; in others, every pixel is opaque.
std::vector<bool> opaque_pixels(xcb_connection_t* connection, xcb_window_t window,
                                const QRect& line) {
  xcb_generic_error_t* error = nullptr;
  const auto image = own(xcb_get_image_reply(
      connection,
      xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window,
                    static_cast<std::int16_t>(line.x()), static_cast<std::int16_t>(line.y()),
                    static_cast<std::uint16_t>(line.width()),
                    static_cast<std::uint16_t>(line.height()), ~0U),
      &error));
  std::free(error);
  const auto count = static_cast<std::size_t>(line.width() * line.height());
  if (!image) return {};
  if (image->depth != 32) return std::vector<bool>(count, true);
  if (static_cast<std::size_t>(xcb_get_image_data_length(image.get())) != 4 * count) return {};
  const std::uint8_t* data = xcb_get_image_data(image.get());
  const bool alpha_first = xcb_get_setup(connection)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
  std::vector<bool> opaque(count);
  for (std::size_t i = 0; i < count; ++i) opaque[i] = data[4 * i + (alpha_first ? 0 : 3)] == 0xff;
  return opaque;
}

// How many opaque pixels of a line follow one another from `start` on, going
// `step` (1 or -1) at a time.
int opaque_run(const std::vector<bool>& opaque, int start, int step) {
  int length = 0;
  for (int i = start;
       i >= 0 && i < static_cast<int>(opaque.size()) && opaque[static_cast<std::size_t>(i)];
       i += step) {
    ++length;
  }
  return length;
}

// The frame as the window manager has drawn it in `holder` around `client`
// (in the holder's own coordinates): the opaque band that surrounds the
// client, read along the lines through the client's middle. Weston draws a
// translucent shadow around it. Nothing until it is drawn on every side.
std::optional<QMargins> drawn_frame(xcb_connection_t* connection, xcb_window_t holder, QSize size,
                                    const QRect& client) {
  const auto row =
      opaque_pixels(connection, holder, QRect(0, client.center().y(), size.width(), 1));
  const auto column =
      opaque_pixels(connection, holder, QRect(client.center().x(), 0, 1, size.height()));
  if (row.empty() || column.empty()) return std::nullopt;
  const QMargins band(
      opaque_run(row, client.left() - 1, -1), opaque_run(column, client.top() - 1, -1),
      opaque_run(row, client.right() + 1, 1), opaque_run(column, client.bottom() + 1, 1));
  if (band.left() == 0 || band.top() == 0 || band.right() == 0 || band.bottom() == 0) {
    return std::nullopt;
  }
  return band;
}

// The frame around the probe, once the window manager has framed it and drawn
// its frame. Nothing once the frame is where the probe asked to be, out of
// sight, where it cannot be read.
std::optional<QMargins> await_drawn_frame(xcb_connection_t* connection, xcb_window_t probe,
                                          QPoint asked) {
  std::optional<QMargins> frame;
  bool moved_out_of_sight = false;
  poll_for(std::chrono::seconds(1), [&]() -> std::optional<bool> {
    const xcb_window_t holder = top_level_of(connection, probe);
    const auto holder_rect = holder != probe ? rect_on_root(connection, holder) : std::nullopt;
    if (holder_rect && holder_rect->contains(asked)) return moved_out_of_sight = true;
    const auto client = holder_rect ? rect_on_root(connection, probe) : std::nullopt;
    if (!client) return std::nullopt;
    frame = drawn_frame(connection, holder, holder_rect->size(),
                        client->translated(-holder_rect->topLeft()));
    if (!frame) return std::nullopt;
    return true;
  });
  return moved_out_of_sight ? std::nullopt : frame;
}

}  // namespace

// Weston frames the probe at the root's origin, where the frame can be read,
// and shows it only where it asked to be: out of every screen's sight, as they
// all lie right of and below the root's origin.
std::optional<QMargins> probed_frame(const QWidget& window) {
  xcb_connection_t* connection = connection_of_application();
  if (connection == nullptr) return std::nullopt;
  const qreal ratio = window.devicePixelRatioF();
  const QSize size = window.size() * ratio;
  constexpr int kOutOfSight = 1000;  // more than any frame adds
  const QPoint asked(-size.width() - kOutOfSight, -size.height() - kOutOfSight);
  const xcb_window_t probe = xcb_generate_id(connection);
  const auto failed = own(xcb_request_check(
      connection,
      xcb_create_window_checked(
          connection, XCB_COPY_FROM_PARENT, probe, default_root(connection),
          static_cast<std::int16_t>(asked.x()), static_cast<std::int16_t>(asked.y()),
          static_cast<std::uint16_t>(size.width()), static_cast<std::uint16_t>(size.height()), 0,
          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr)));
  if (failed) return std::nullopt;
  xcb_map_window(connection, probe);
  xcb_flush(connection);
  const auto frame = await_drawn_frame(connection, probe, asked);
  xcb_destroy_window(connection, probe);
  xcb_flush(connection);
  if (!frame) return std::nullopt;
  return logical(*frame, ratio);
}

}  // namespace zumiras::x11
