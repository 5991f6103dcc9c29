#include "platform/qt/x11_window.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace zumiras::x11 {
namespace {

template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
Owned<Reply> own(Reply* reply) {
  return Owned<Reply>(reply, &std::free);
}

constexpr xcb_atom_t kNoAtom = XCB_ATOM_NONE;
constexpr xcb_window_t kNoWindow = XCB_WINDOW_NONE;

// The names the window managers known here give their check windows.
constexpr std::string_view kWlrootsName = "wlroots wm";
constexpr std::string_view kWestonName = "Weston WM";

// Qt's connection to the X server, when the window is on one.
xcb_connection_t* connection_of_application() {
  // Qt's offscreen platform offers the interface too, without a connection.
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (QGuiApplication::platformName() != QLatin1String("xcb") || x11 == nullptr) return nullptr;
  return x11->connection();
}

xcb_window_t default_root(xcb_connection_t* connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// An atom by its name, if it exists: a window manager that knows it has made it.
xcb_atom_t existing_atom(xcb_connection_t* connection, std::string_view name) {
  const auto reply = own(xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.data()),
      nullptr));
  return reply ? reply->atom : kNoAtom;
}

// A property's values, each as wide as Value; nothing when the window or the
// property is missing, or is of another type. Errors are taken here, so that
// Qt does not report a window that went away.
template <typename Value>
std::vector<Value> property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                            xcb_atom_t type) {
  if (name == kNoAtom || type == kNoAtom) return {};
  xcb_generic_error_t* error = nullptr;
  const auto reply = own(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, name, type, 0, 1024), &error));
  std::free(error);
  if (!reply || reply->format != 8 * sizeof(Value) || reply->type != type) return {};
  const auto* values = static_cast<const Value*>(xcb_get_property_value(reply.get()));
  return {values, values + reply->value_len};
}

std::vector<std::uint32_t> values32(xcb_connection_t* connection, xcb_window_t window,
                                    xcb_atom_t name, xcb_atom_t type) {
  return property<std::uint32_t>(connection, window, name, type);
}

// What `check` gives, looked at every millisecond for at most a second: the
// window manager answers on its own time, and Qt reads the connection's events
// itself, so a property or a drawing is looked at until it is there.
template <typename Check>
auto poll_for_a_second(Check check) -> decltype(check()) {
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + 1s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto found = check()) return found;
    std::this_thread::sleep_for(1ms);
  }
  return {};
}

// _NET_FRAME_EXTENTS' four values (left, right, top, bottom) as margins.
std::optional<QMargins> margins_of_extents(const std::vector<std::uint32_t>& extents) {
  if (extents.size() != 4) return std::nullopt;
  return QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]),
                  static_cast<int>(extents[1]), static_cast<int>(extents[3]));
}

QRect logical(const QRect& pixels, qreal ratio) {
  return {qRound(pixels.x() / ratio), qRound(pixels.y() / ratio), qRound(pixels.width() / ratio),
          qRound(pixels.height() / ratio)};
}

QMargins logical(const QMargins& pixels, qreal ratio) {
  return {qRound(pixels.left() / ratio), qRound(pixels.top() / ratio),
          qRound(pixels.right() / ratio), qRound(pixels.bottom() / ratio)};
}

// The window manager's check window, when one runs: the window it names on the
// root names itself (one that has exited leaves a stale name).
std::optional<xcb_window_t> window_manager_check(xcb_connection_t* connection) {
  const xcb_atom_t check_atom = existing_atom(connection, "_NET_SUPPORTING_WM_CHECK");
  const auto check = values32(connection, default_root(connection), check_atom, XCB_ATOM_WINDOW);
  if (check.size() != 1 || values32(connection, check[0], check_atom, XCB_ATOM_WINDOW) != check) {
    return std::nullopt;
  }
  return check[0];
}

bool window_manager_supports(xcb_connection_t* connection, std::string_view name) {
  const xcb_atom_t atom = existing_atom(connection, name);
  const auto supported = values32(connection, default_root(connection),
                                  existing_atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
  return atom != kNoAtom && std::find(supported.begin(), supported.end(), atom) != supported.end();
}

// A request about `window` to the window manager, as EWMH has them sent.
void ask_window_manager(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t request,
                        const std::array<std::uint32_t, 5>& data = {}) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = request;
  std::copy(data.begin(), data.end(), message.data.data32);
  xcb_send_event(connection, 0, default_root(connection),
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
}

// The window manager's window holding `window`: its ancestor just below the
// root; the window itself when it is not reparented.
xcb_window_t top_level_of(xcb_connection_t* connection, xcb_window_t window) {
  for (;;) {
    const auto tree =
        own(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!tree || tree->parent == tree->root || tree->parent == kNoWindow) return window;
    window = tree->parent;
  }
}

// A window's outer rectangle, border included, in the root's coordinates.
std::optional<QRect> rect_on_root(xcb_connection_t* connection, xcb_window_t window) {
  const auto geometry =
      own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
  if (!geometry) return std::nullopt;
  const auto place = own(xcb_translate_coordinates_reply(
      connection, xcb_translate_coordinates(connection, window, geometry->root, 0, 0), nullptr));
  if (!place) return std::nullopt;
  const int border = geometry->border_width;
  return QRect(place->dst_x - border, place->dst_y - border, geometry->width + 2 * border,
               geometry->height + 2 * border);
}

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
  poll_for_a_second([&]() -> std::optional<bool> {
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

std::string window_manager_name(xcb_connection_t* connection, xcb_window_t check) {
  const auto name = property<char>(connection, check, existing_atom(connection, "_NET_WM_NAME"),
                                   existing_atom(connection, "UTF8_STRING"));
  return {name.begin(), name.end()};
}

}  // namespace

WindowManager running_window_manager() {
  xcb_connection_t* connection = connection_of_application();
  if (connection == nullptr) return WindowManager::kNone;
  const auto check = window_manager_check(connection);
  if (!check) return WindowManager::kNone;
  const std::string name = window_manager_name(connection, *check);
  if (name == kWestonName) return WindowManager::kFramesUnseen;
  if (name == kWlrootsName) return WindowManager::kPlacesWindows;
  if (window_manager_supports(connection, "_NET_REQUEST_FRAME_EXTENTS")) {
    return WindowManager::kEstimatesFrames;
  }
  return WindowManager::kFramesWhenMapping;
}

std::optional<QMargins> estimated_frame(QWidget& window) {
  xcb_connection_t* connection = connection_of_application();
  if (connection == nullptr) return std::nullopt;
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_atom_t extents = existing_atom(connection, "_NET_FRAME_EXTENTS");
  ask_window_manager(connection, id, existing_atom(connection, "_NET_REQUEST_FRAME_EXTENTS"));
  const auto frame = poll_for_a_second(
      [&] { return margins_of_extents(values32(connection, id, extents, XCB_ATOM_CARDINAL)); });
  if (!frame) return std::nullopt;
  return logical(*frame, window.devicePixelRatioF());
}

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

void hold_server() {
  if (xcb_connection_t* connection = connection_of_application()) xcb_grab_server(connection);
}

void release_server() {
  xcb_connection_t* connection = connection_of_application();
  if (connection == nullptr) return;
  xcb_ungrab_server(connection);
  xcb_flush(connection);
}

void ask_for_centre_gravity(QWidget& window) {
  xcb_connection_t* connection = connection_of_application();
  if (connection == nullptr) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  // ICCCM's WM_SIZE_HINTS: flags first, the window's gravity last.
  constexpr std::size_t kHintsLength = 18;
  constexpr std::size_t kGravity = 17;
  constexpr std::uint32_t kGravityGiven = 1U << 9;
  auto hints = values32(connection, id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS);
  hints.resize(kHintsLength);
  hints[0] |= kGravityGiven;
  hints[kGravity] = XCB_GRAVITY_CENTER;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS,
                      XCB_ATOM_WM_SIZE_HINTS, 32, static_cast<std::uint32_t>(hints.size()),
                      hints.data());
  xcb_flush(connection);
}

void ask_to_leave_maximised_and_full_screen(QWidget& window) {
  xcb_connection_t* connection = connection_of_application();
  if (connection == nullptr) return;
  const xcb_atom_t state = existing_atom(connection, "_NET_WM_STATE");
  if (state == kNoAtom) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  // Remove, the two states, and who asks: an application.
  constexpr std::uint32_t kRemove = 0;
  constexpr std::uint32_t kApplication = 1;
  ask_window_manager(connection, id, state,
                     {kRemove, existing_atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ"),
                      existing_atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT"), kApplication});
  ask_window_manager(
      connection, id, state,
      {kRemove, existing_atom(connection, "_NET_WM_STATE_FULLSCREEN"), kNoAtom, kApplication});
}

std::optional<Framed> framed_geometry(QWidget& window) {
  xcb_connection_t* connection = connection_of_application();
  if (connection == nullptr) return std::nullopt;
  const auto id = static_cast<xcb_window_t>(window.winId());
  const auto client = rect_on_root(connection, id);
  if (!client) return std::nullopt;
  const auto extents = margins_of_extents(
      values32(connection, id, existing_atom(connection, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL));
  const auto frame = extents ? client->marginsAdded(*extents)
                             : rect_on_root(connection, top_level_of(connection, id));
  if (!frame) return std::nullopt;
  const qreal ratio = window.devicePixelRatioF();
  return Framed{logical(*client, ratio), logical(*frame, ratio)};
}

bool reports_destruction(const QByteArray& event_type, const void* message, WId window) {
  if (event_type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & ~0x80) != XCB_DESTROY_NOTIFY) return false;
  return static_cast<const xcb_destroy_notify_event_t*>(message)->window == window;
}

bool may_have_moved(const QByteArray& event_type, const void* message, WId window) {
  if (event_type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  switch (event->response_type & ~0x80) {
    case XCB_CONFIGURE_NOTIFY:
      return static_cast<const xcb_configure_notify_event_t*>(message)->window == window;
    case XCB_REPARENT_NOTIFY:
      return static_cast<const xcb_reparent_notify_event_t*>(message)->window == window;
    case XCB_MAP_NOTIFY:
      return static_cast<const xcb_map_notify_event_t*>(message)->window == window;
    case XCB_PROPERTY_NOTIFY:
      return static_cast<const xcb_property_notify_event_t*>(message)->window == window;
    default:
      return false;
  }
}

}  // namespace zumiras::x11
