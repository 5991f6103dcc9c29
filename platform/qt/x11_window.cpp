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

// A request about `window` to the window manager, as EWMH has them sent.
void ask_window_manager(xcb_connection_t* connection, xcb_window_t root, xcb_window_t window,
                        xcb_atom_t request, const std::array<std::uint32_t, 5>& data = {}) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = request;
  std::copy(data.begin(), data.end(), message.data.data32);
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

// The names the window managers known here give their check windows.
constexpr std::string_view kWlrootsName = "wlroots wm";
constexpr std::string_view kWestonName = "Weston WM";

xcb_window_t default_root(xcb_connection_t* connection) {
  return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The name the running window manager gives its check window; empty when none
// runs or it gives none.
std::string window_manager_name(xcb_connection_t* connection) {
  const xcb_atom_t check_atom = existing_atom(connection, kAtomNames[SupportingWmCheck]);
  const xcb_atom_t name_atom = existing_atom(connection, kAtomNames[WmName]);
  const xcb_atom_t utf8 = existing_atom(connection, kAtomNames[Utf8String]);
  if (check_atom == kNoAtom || name_atom == kNoAtom || utf8 == kNoAtom) return {};
  const auto check = property(connection, default_root(connection), check_atom, XCB_ATOM_WINDOW);
  if (check.size() != 1) return {};
  return utf8_property(connection, check[0], name_atom, utf8);
}

QMargins logical(const QMargins& pixels, qreal ratio) {
  return {qRound(pixels.left() / ratio), qRound(pixels.top() / ratio),
          qRound(pixels.right() / ratio), qRound(pixels.bottom() / ratio)};
}

// The frame the window manager estimates it will put around `window`, asked
// for with _NET_REQUEST_FRAME_EXTENTS.
std::optional<QMargins> estimated_frame(xcb_connection_t* connection, QWidget& window) {
  const auto atoms = existing_atoms(connection);
  if (!atoms) return std::nullopt;
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_window_t root = root_of(connection, id);
  if (root == kNoWindow || !window_manager_estimates_frames(connection, root, *atoms)) {
    return std::nullopt;
  }
  ask_window_manager(connection, root, id, (*atoms)[RequestFrameExtents]);
  const auto extents = await_frame_extents(connection, id, (*atoms)[FrameExtents]);
  if (extents.empty()) return std::nullopt;
  // Left, right, top, bottom.
  return logical(QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]),
                          static_cast<int>(extents[1]), static_cast<int>(extents[3])),
                 window.devicePixelRatioF());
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
// (both in the holder's own coordinates): the opaque band that surrounds the
// client, read along the lines through the client's middle. Weston draws a
// translucent shadow around it. Nothing until it is drawn on every side.
std::optional<QRect> drawn_frame(xcb_connection_t* connection, xcb_window_t holder, QSize size,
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
  return client.marginsAdded(band);
}

// The probe, once the window manager has framed it and drawn its frame: the
// probe and the frame, in the coordinates of the window holding the probe.
// Nothing once the frame is where the probe asked to be, out of sight, where
// it cannot be read.
std::optional<Framed> await_drawn_frame(xcb_connection_t* connection, xcb_window_t probe,
                                        QPoint asked) {
  using namespace std::chrono_literals;
  const auto deadline = std::chrono::steady_clock::now() + 1s;
  while (std::chrono::steady_clock::now() < deadline) {
    const xcb_window_t holder = top_level_of(connection, probe);
    const auto holder_rect = holder != probe ? rect_on_root(connection, holder) : std::nullopt;
    if (holder_rect && holder_rect->contains(asked)) return std::nullopt;
    const auto client = holder_rect ? rect_on_root(connection, probe) : std::nullopt;
    if (client) {
      const QRect inside = client->translated(-holder_rect->topLeft());
      if (const auto frame = drawn_frame(connection, holder, holder_rect->size(), inside)) {
        return Framed{inside, *frame};
      }
    }
    std::this_thread::sleep_for(1ms);
  }
  return std::nullopt;
}

// Learns what frame Weston puts around a window from a probe: a plain window of
// `window`'s size, asking to be out of every screen's sight (they all lie right
// of and below the root's origin). Weston frames it at the root's origin, where
// the frame can be read, and shows it only where it asked to be. It puts the
// frame, not the window, where a window asks to be.
std::optional<Placement> probe_placement(xcb_connection_t* connection, QWidget& window) {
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
  const auto framed = await_drawn_frame(connection, probe, asked);
  xcb_destroy_window(connection, probe);
  xcb_flush(connection);
  if (!framed) return std::nullopt;
  const QRect& client = framed->window;
  const QRect& frame = framed->frame;
  const QMargins pixels(client.left() - frame.left(), client.top() - frame.top(),
                        frame.right() - client.right(), frame.bottom() - client.bottom());
  const QMargins margins = logical(pixels, ratio);
  return Placement{margins, QPoint(margins.left(), margins.top())};
}

}  // namespace

std::optional<Placement> placement_before_mapping(QWidget& window) {
  xcb_connection_t* connection = connection_of_application();
  if (connection == nullptr) return std::nullopt;
  if (window_manager_name(connection) == kWestonName) return probe_placement(connection, window);
  if (const auto frame = estimated_frame(connection, window)) return Placement{*frame, QPoint()};
  return std::nullopt;
}

bool window_manager_places_unframed() {
  xcb_connection_t* connection = connection_of_application();
  return connection != nullptr && window_manager_name(connection) == kWlrootsName;
}

void ask_to_leave_maximised_and_full_screen(QWidget& window) {
  xcb_connection_t* connection = connection_of_application();
  if (connection == nullptr) return;
  const xcb_atom_t state = existing_atom(connection, "_NET_WM_STATE");
  if (state == kNoAtom) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_window_t root = root_of(connection, id);
  if (root == kNoWindow) return;
  // Remove, the two states, and who asks: an application.
  constexpr std::uint32_t kRemove = 0;
  constexpr std::uint32_t kApplication = 1;
  ask_window_manager(connection, root, id, state,
                     {kRemove, existing_atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ"),
                      existing_atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT"), kApplication});
  ask_window_manager(
      connection, root, id, state,
      {kRemove, existing_atom(connection, "_NET_WM_STATE_FULLSCREEN"), kNoAtom, kApplication});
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
