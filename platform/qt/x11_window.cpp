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

enum Atom : std::size_t {
  SupportingWmCheck,
  Supported,
  RequestFrameExtents,
  FrameExtents,
  WmName,
  Utf8String,
  kAtoms
};

constexpr std::array<std::string_view, kAtoms> kAtomNames = {
    "_NET_SUPPORTING_WM_CHECK", "_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS",
    "_NET_FRAME_EXTENTS",       "_NET_WM_NAME",   "UTF8_STRING"};

// An atom by its name, if it exists: a window manager that knows it has made it.
xcb_atom_t existing_atom(xcb_connection_t* connection, std::string_view name) {
  const auto reply = own(xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.data()),
      nullptr));
  return reply ? reply->atom : kNoAtom;
}

// Only atoms that exist: a window manager that knows one has made it.
std::optional<std::array<xcb_atom_t, kAtoms>> existing_atoms(xcb_connection_t* connection) {
  std::array<xcb_intern_atom_cookie_t, kAtoms> cookies{};
  for (std::size_t i = 0; i < kAtoms; ++i) {
    cookies[i] = xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(kAtomNames[i].size()),
                                 kAtomNames[i].data());
  }
  std::array<xcb_atom_t, kAtoms> atoms{};
  bool all_exist = true;
  for (std::size_t i = 0; i < kAtoms; ++i) {
    const auto reply = own(xcb_intern_atom_reply(connection, cookies[i], nullptr));
    atoms[i] = reply ? reply->atom : kNoAtom;
    all_exist = all_exist && atoms[i] != kNoAtom;
  }
  if (!all_exist) return std::nullopt;
  return atoms;
}

// A property of 32-bit values; empty when the window or the property is missing.
// Errors are taken here, so that Qt does not report a window that went away.
std::vector<std::uint32_t> property(xcb_connection_t* connection, xcb_window_t window,
                                    xcb_atom_t name, xcb_atom_t type) {
  xcb_generic_error_t* error = nullptr;
  const auto reply = own(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, name, type, 0, 1024), &error));
  std::free(error);
  if (!reply || reply->format != 32 || reply->type != type) return {};
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  return {values, values + reply->value_len};
}

// A text property; empty when the window or the property is missing.
std::string utf8_property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name,
                          xcb_atom_t type) {
  xcb_generic_error_t* error = nullptr;
  const auto reply = own(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, name, type, 0, 256), &error));
  std::free(error);
  if (!reply || reply->format != 8 || reply->type != type) return {};
  const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
  return std::string(text, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

xcb_window_t root_of(xcb_connection_t* connection, xcb_window_t window) {
  const auto reply =
      own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
  return reply ? reply->root : kNoWindow;
}

// A window manager runs, and says it estimates frames: the check window it
// names on the root names itself (one that has exited leaves a stale name).
bool window_manager_estimates_frames(xcb_connection_t* connection, xcb_window_t root,
                                     const std::array<xcb_atom_t, kAtoms>& atoms) {
  const auto check = property(connection, root, atoms[SupportingWmCheck], XCB_ATOM_WINDOW);
  if (check.size() != 1 ||
      property(connection, check[0], atoms[SupportingWmCheck], XCB_ATOM_WINDOW) != check) {
    return false;
  }
  const auto supported = property(connection, root, atoms[Supported], XCB_ATOM_ATOM);
  return std::find(supported.begin(), supported.end(), atoms[RequestFrameExtents]) !=
         supported.end();
}

void request_frame_extents(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                           xcb_atom_t request) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = request;
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
}

// The answer comes as a property of the window; Qt reads the connection's events
// itself, so the property is looked at until it is there.
std::vector<std::uint32_t> await_frame_extents(xcb_connection_t* connection, xcb_window_t window,
                                               xcb_atom_t extents) {
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + 1s;
  while (std::chrono::steady_clock::now() < deadline) {
    auto values = property(connection, window, extents, XCB_ATOM_CARDINAL);
    if (values.size() == 4) return values;
    std::this_thread::sleep_for(1ms);
  }
  return {};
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

// Qt's connection to the X server, when the window is on one.
xcb_connection_t* connection_of_application() {
  // Qt's offscreen platform offers the interface too, without a connection.
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (QGuiApplication::platformName() != QLatin1String("xcb") || x11 == nullptr) return nullptr;
  return x11->connection();
}

QRect logical(const QRect& pixels, qreal ratio) {
  return {qRound(pixels.x() / ratio), qRound(pixels.y() / ratio), qRound(pixels.width() / ratio),
          qRound(pixels.height() / ratio)};
}

}  // namespace

std::optional<QMargins> frame_margins_before_mapping(QWidget& window) {
  xcb_connection_t* connection = connection_of_application();
  if (connection == nullptr) return std::nullopt;
  const auto atoms = existing_atoms(connection);
  if (!atoms) return std::nullopt;
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_window_t root = root_of(connection, id);
  if (root == kNoWindow || !window_manager_estimates_frames(connection, root, *atoms)) {
    return std::nullopt;
  }
  request_frame_extents(connection, root, id, (*atoms)[RequestFrameExtents]);
  const auto extents = await_frame_extents(connection, id, (*atoms)[FrameExtents]);
  if (extents.empty()) return std::nullopt;
  // Left, right, top, bottom, in the screen's pixels.
  const qreal ratio = window.devicePixelRatioF();
  const auto logical = [ratio](std::uint32_t pixels) { return qRound(pixels / ratio); };
  return QMargins(logical(extents[0]), logical(extents[2]), logical(extents[1]),
                  logical(extents[3]));
}

bool window_manager_places_unframed() {
  xcb_connection_t* connection = connection_of_application();
  if (connection == nullptr) return false;
  const xcb_atom_t check_atom = existing_atom(connection, kAtomNames[SupportingWmCheck]);
  const xcb_atom_t name_atom = existing_atom(connection, kAtomNames[WmName]);
  const xcb_atom_t utf8 = existing_atom(connection, kAtomNames[Utf8String]);
  if (check_atom == kNoAtom || name_atom == kNoAtom || utf8 == kNoAtom) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const auto check = property(connection, root, check_atom, XCB_ATOM_WINDOW);
  if (check.size() != 1) return false;
  // The name wlroots gives its window manager's check window.
  constexpr std::string_view kWlrootsName = "wlroots wm";
  return utf8_property(connection, check[0], name_atom, utf8) == kWlrootsName;
}

std::optional<Framed> framed_geometry(QWidget& window) {
  xcb_connection_t* connection = connection_of_application();
  if (connection == nullptr) return std::nullopt;
  const auto id = static_cast<xcb_window_t>(window.winId());
  const auto client = rect_on_root(connection, id);
  if (!client) return std::nullopt;
  QRect frame;
  const xcb_atom_t extents_atom = existing_atom(connection, kAtomNames[FrameExtents]);
  const auto extents = extents_atom != kNoAtom
                           ? property(connection, id, extents_atom, XCB_ATOM_CARDINAL)
                           : std::vector<std::uint32_t>{};
  if (extents.size() == 4) {
    // Left, right, top, bottom.
    frame =
        client->marginsAdded(QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]),
                                      static_cast<int>(extents[1]), static_cast<int>(extents[3])));
  } else {
    const auto outer = rect_on_root(connection, top_level_of(connection, id));
    if (!outer) return std::nullopt;
    frame = *outer;
  }
  const qreal ratio = window.devicePixelRatioF();
  return Framed{logical(*client, ratio), logical(frame, ratio)};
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
