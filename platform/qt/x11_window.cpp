/*
 * Asks the X server and the window manager about the program's window over Qt's own connection.
 * What the program calls to ask or request something takes that connection first, and gives
 * nothing or does nothing when there is none. Answers are mostly properties, read through
 * values32; sizes and positions stay in device pixels until they are returned, and are made
 * logical there. The last two functions send nothing: they only read an event handed to them.
 */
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

#include "platform/qt/x11_requests.h"

namespace zumiras::x11 {
// Null when Qt runs on a platform other than X11, which callers must check before any request.
xcb_connection_t* connection_of_application() {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

xcb_window_t default_root(xcb_connection_t* connection) {
  // The iterator starts at the connection's first screen, and its root is the one used throughout.
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The 1 asks for the atom only if it exists, so a look-up never makes one. An unknown name and a
// failed request both end as kNoAtom, for which property() gives an empty list without asking the
// server.
xcb_atom_t existing_atom(xcb_connection_t* connection, std::string_view name) {
  const auto reply = own(xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.data()),
      nullptr));
  return reply ? reply->atom : kNoAtom;
}

std::vector<std::uint32_t> values32(xcb_connection_t* connection, xcb_window_t window,
                                    xcb_atom_t name, xcb_atom_t type) {
  return property<std::uint32_t>(connection, window, name, type);
}

// Position and size are rounded apart, so the far edge can be a pixel off: at ratio 1.5, x 1 and
// width 1 become 1 and 1, ending at 2, while the edge itself, 2 / 1.5, would round to 1.
QRect logical(const QRect& pixels, qreal ratio) {
  return {qRound(pixels.x() / ratio), qRound(pixels.y() / ratio), qRound(pixels.width() / ratio),
          qRound(pixels.height() / ratio)};
}

QMargins logical(const QMargins& pixels, qreal ratio) {
  return {qRound(pixels.left() / ratio), qRound(pixels.top() / ratio),
          qRound(pixels.right() / ratio), qRound(pixels.bottom() / ratio)};
}

xcb_window_t top_level_of(xcb_connection_t* connection, xcb_window_t window) {
  for (;;) {
    const auto tree =
        own(xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    // A window that goes away during the climb ends it at the last one reached, so the result may
    // already be gone and callers must expect requests about it to fail.
    if (!tree || tree->parent == tree->root || tree->parent == kNoWindow) return window;
    window = tree->parent;
  }
}

std::optional<QRect> rect_on_root(xcb_connection_t* connection, xcb_window_t window) {
  const auto geometry =
      own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
  if (!geometry) return std::nullopt;
  // The point 0, 0 of a window lies inside its border, so the border is taken off the position and
  // added twice to the size: 100 by 20 at 50, 30 with a border of 1 gives 102 by 22 at 49, 29.
  const auto place = own(xcb_translate_coordinates_reply(
      connection, xcb_translate_coordinates(connection, window, geometry->root, 0, 0), nullptr));
  if (!place) return std::nullopt;
  const int border = geometry->border_width;
  return QRect(place->dst_x - border, place->dst_y - border, geometry->width + 2 * border,
               geometry->height + 2 * border);
}

namespace {

// _NET_FRAME_EXTENTS' four values (left, right, top, bottom) as margins.
std::optional<QMargins> margins_of_extents(const std::vector<std::uint32_t>& extents) {
  // The size test also catches a property not there yet, which reads as empty. QMargins takes
  // left, top, right, bottom, hence the crossed indices: 4, 4, 24, 5 means 24 at the top and 4 at
  // the right.
  if (extents.size() != 4) return std::nullopt;
  return QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]),
                  static_cast<int>(extents[1]), static_cast<int>(extents[3]));
}

// The window manager's check window, when one runs: the window it names on the
// root names itself (one that has exited leaves a stale name).
std::optional<xcb_window_t> window_manager_check(xcb_connection_t* connection) {
  const xcb_atom_t check_atom = existing_atom(connection, "_NET_SUPPORTING_WM_CHECK");
  const auto check = values32(connection, default_root(connection), check_atom, XCB_ATOM_WINDOW);
  // The size comes first, as check[0] needs an element to exist.
  if (check.size() != 1 || values32(connection, check[0], check_atom, XCB_ATOM_WINDOW) != check) {
    return std::nullopt;
  }
  return check[0];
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
  // Sent to the root under the substructure masks, because the window manager is the client that
  // listens there; sent to the window itself, it would not reach it.
  xcb_send_event(connection, 0, default_root(connection),
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
}

std::string window_manager_name(xcb_connection_t* connection, xcb_window_t check) {
  const auto name = property<char>(connection, check, existing_atom(connection, "_NET_WM_NAME"),
                                   existing_atom(connection, "UTF8_STRING"));
  return {name.begin(), name.end()};
}

}  // namespace

// Nothing means that no window manager was found; an empty string means that one runs but gives no
// readable name.
std::optional<std::string> running_window_manager_name() {
  xcb_connection_t* connection = connection_of_application();
  if (connection == nullptr) return std::nullopt;
  const auto check = window_manager_check(connection);
  if (!check) return std::nullopt;
  return window_manager_name(connection, *check);
}

bool window_manager_supports(std::string_view hint) {
  xcb_connection_t* connection = connection_of_application();
  if (connection == nullptr) return false;
  const xcb_atom_t atom = existing_atom(connection, hint);
  const auto supported = values32(connection, default_root(connection),
                                  existing_atom(connection, "_NET_SUPPORTED"), XCB_ATOM_ATOM);
  // An unknown hint has no atom, and must not match an empty entry in the list.
  return atom != kNoAtom && std::find(supported.begin(), supported.end(), atom) != supported.end();
}

// winId() makes the native window if there is none yet, since the request has to name one. The
// answer comes as a property on that window, so it can be had before the window is mapped.
std::optional<QMargins> estimated_frame(QWidget& window) {
  xcb_connection_t* connection = connection_of_application();
  if (connection == nullptr) return std::nullopt;
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_atom_t extents = existing_atom(connection, "_NET_FRAME_EXTENTS");
  ask_window_manager(connection, id, existing_atom(connection, "_NET_REQUEST_FRAME_EXTENTS"));
  // A busy machine's muffin has taken more than a second.
  const auto frame = poll_for(std::chrono::seconds(2), [&] {
    return margins_of_extents(values32(connection, id, extents, XCB_ATOM_CARDINAL));
  });
  if (!frame) return std::nullopt;
  return logical(*frame, window.devicePixelRatioF());
}

// Until release_server, the X server handles no other client's requests, the window manager's
// included. Each call needs its release, and nothing in between may wait for another client's
// answer.
void hold_server() {
  if (xcb_connection_t* connection = connection_of_application()) xcb_grab_server(connection);
}

void release_server() {
  xcb_connection_t* connection = connection_of_application();
  if (connection == nullptr) return;
  xcb_ungrab_server(connection);
  // Left in xcb's buffer, the release would keep all other clients waiting.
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
  // The hints already there are read first and written back whole, so that sizes set by Qt
  // survive. A missing or shorter property is filled up with zeros, and the flags tell which
  // fields count: 0x30 becomes 0x230. A later write of the whole property drops the gravity again.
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
  // One message has room for two states, so the two maximised ones go together and full screen
  // follows in a second. These are requests only: on return the window may still be in its old
  // state.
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
  // Without extents, the manager's holding window serves as the frame. A window that is not
  // reparented is its own holder, so its frame equals its client area. With extents 4, 4, 24, 5, a
  // client of 300 by 200 at 104, 124 has a frame of 308 by 229 at 100, 100.
  const auto frame = extents ? client->marginsAdded(*extents)
                             : rect_on_root(connection, top_level_of(connection, id));
  if (!frame) return std::nullopt;
  const qreal ratio = window.devicePixelRatioF();
  return Framed{logical(*client, ratio), logical(*frame, ratio)};
}

bool reports_destruction(const QByteArray& event_type, const void* message, WId window) {
  if (event_type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  // The top bit marks an event sent by another client and is masked off, so that both kinds match.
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
    // Any property of the window counts, whichever changed, as the frame's extents are one too.
    // True therefore means only that the geometry is worth reading again.
    case XCB_PROPERTY_NOTIFY:
      return static_cast<const xcb_property_notify_event_t*>(message)->window == window;
    default:
      return false;
  }
}

}  // namespace zumiras::x11
